// Role interface: runs a launcher action and answers whether it succeeded, with a sentence for the user.
#pragma once

#include "launcher/launcher_action.h"

#include <QString>

namespace quorvix {

struct LauncherActionResult {
  bool succeeded = false;
  QString message;

  bool operator==(const LauncherActionResult&) const = default;
};

// Main thread only. Callers act on `succeeded`; the message is for display.
class LauncherPerforming {
 public:
  virtual ~LauncherPerforming() = default;
  virtual LauncherActionResult perform(const LauncherAction& action) = 0;
};

}  // namespace quorvix
