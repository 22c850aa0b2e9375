// Role interface: the applications installed on the machine.
#pragma once

#include "windows/installed_application_choice.h"

#include <vector>

namespace quorvix {

// Called on a global queue.
class InstalledApplicationProviding {
 public:
  virtual ~InstalledApplicationProviding() = default;
  // One row per bundle identifier, ordered by name.
  virtual std::vector<InstalledApplicationChoice> installedApplications() const = 0;
};

}  // namespace quorvix
