#include "windows/running_application_service.h"

namespace quorvix {

std::vector<RunningApplicationRef> RunningApplicationService::runningApplications(
    const std::optional<QString>& excludedBundleIdentifier) const {
  std::vector<RunningApplicationRef> kept;
  for (auto& app : workspace_.runningApplications()) {
    if (!app || app->activationPolicy() != ActivationPolicy::regular) continue;
    // Two optionals: no identifier equals an absent argument, so those are left out with it.
    if (app->bundleIdentifier() == excludedBundleIdentifier) continue;
    kept.push_back(std::move(app));
  }
  return kept;
}

}  // namespace quorvix
