// Role interface: the running applications the switcher lists.
#pragma once

#include "platform/workspace.h"

#include <QString>

#include <optional>
#include <vector>

namespace quorvix {

// Called on a background queue.
class RunningApplicationProviding {
 public:
  virtual ~RunningApplicationProviding() = default;
  // Regular applications in system order, leaving out those whose optional bundle identifier equals
  // `excludedBundleIdentifier` (so an absent argument leaves out applications without one).
  virtual std::vector<RunningApplicationRef> runningApplications(
      const std::optional<QString>& excludedBundleIdentifier) const = 0;
};

}  // namespace quorvix
