// The ten built-in launcher slots, "1" to "9" and then "0".
#pragma once

#include "launcher/launcher_item.h"

#include <QList>

namespace quorvix {

// Built once, on first use (safe under concurrent first use), and never changed.
const QList<LauncherItem>& defaultLauncherItems();

}  // namespace quorvix
