// Letter codes: the one generator that turns a zero-based position into the code typed to reach it.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvix {

// The 25 one-letter codes "a" to "y"; "z" is kept as the prefix of longer codes.
const QStringList& shortcutLetters();

// Position 0 is "a", 24 is "y", 25 is "za", 50 is "zza": a run of "z" then one letter, so no code is the
// prefix of another. A negative position gives an empty code.
QString shortcutCodeForIndex(int index);

}  // namespace quorvix
