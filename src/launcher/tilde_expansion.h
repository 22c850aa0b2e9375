// Expands a leading "~" of a path to the home folder, as the platform's path expansion does.
#pragma once

#include <QString>

namespace quorvix {

// "~" and "~/rest" expand to the home folder; anything else, "~user" included, is returned unchanged.
QString expandingTildeInPath(const QString& path);

}  // namespace quorvix
