// The running applications the switcher lists: regular ones, optionally without one bundle identifier.
#pragma once

#include "windows/running_application_providing.h"

namespace quorvix {

// Holds nothing but the workspace; safe to call from any thread.
class RunningApplicationService final : public RunningApplicationProviding {
 public:
  explicit RunningApplicationService(const Workspace& workspace) : workspace_(workspace) {}
  std::vector<RunningApplicationRef> runningApplications(
      const std::optional<QString>& excludedBundleIdentifier) const override;

 private:
  const Workspace& workspace_;
};

}  // namespace quorvix
