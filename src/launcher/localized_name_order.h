// The order in which offered names are listed: the user's locale, case ignored.
#pragma once

#include <QString>

namespace quorvix {

// A strict order for a stable sort.
bool localizedCaseInsensitiveLess(const QString& a, const QString& b);

}  // namespace quorvix
