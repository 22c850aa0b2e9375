/*
 * Shows the checking text for a user's request, then replaces it with the checker's result.
 */
#include "app/updater_controller.h"

namespace quorvix {

UpdaterController::UpdaterController(Executor& exec, UpdaterDelegate& delegate, RunningVersion running,
                                     UpdateResultPresenting& presenter)
    : delegate_(delegate), running_(std::move(running)), presenter_(presenter), checker_(exec) {}

void UpdaterController::checkForUpdates() {
  if (!started_) return;
  presenter_.present(UpdateDialogModel::checking());
  // Calling check() again would discard the running fetch and restart its timeout, so repeated
  // requests wait for the first result.
  if (checker_.isChecking()) return;
  checker_.check(delegate_.feedURLStringForUpdater(), running_, [this](UpdateCheckResult result) {
    presenter_.present(UpdateDialogModel::forResult(result, running_));
  });
}

}  // namespace quorvix
