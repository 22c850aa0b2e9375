/*
 * Makes the updater through a factory on first use, starts it once and forwards checks to it. The
 * updater asks back through the delegate for the feed address, and the standard factory pairs it
 * with its own window.
 */
#include "app/update_service.h"

#include "app/update_dialog.h"

namespace quorvix {
namespace {

class DialogUpdaterController final : public UpdaterControlling {
 public:
  DialogUpdaterController(Executor& exec, UpdaterDelegate& delegate, RunningVersion running)
      : controller_(exec, delegate, std::move(running), dialog_) {}

  void startUpdater() override { controller_.startUpdater(); }
  void checkForUpdates() override { controller_.checkForUpdates(); }

 private:
  // Destruction runs in reverse, so the controller drops a running check while the window still
  // exists.
  UpdateDialog dialog_;  // declared first: the controller presents into it
  UpdaterController controller_;
};

}  // namespace

UpdateService::UpdateService(AppEnvironment environment, ControllerFactory makeController)
    : environment_(environment), makeController_(std::move(makeController)) {}

UpdateService::~UpdateService() = default;

UpdaterControlling& UpdateService::updaterController() {
  if (!updaterController_) updaterController_ = makeController_(*this);
  return *updaterController_;
}

void UpdateService::startUpdaterIfNeeded() {
  if (hasStarted_) return;
  updaterController().startUpdater();
  // Set only after the start returns, so an exception from the factory or the start leaves the
  // next call free to retry.
  hasStarted_ = true;
}

void UpdateService::checkForUpdates() {
  startUpdaterIfNeeded();
  updaterController().checkForUpdates();
}

QString UpdateService::feedURLStringForUpdater() { return updateFeedURL(environment_).toString(); }

UpdateService::ControllerFactory standardUpdaterController(Executor& exec, RunningVersion running) {
  // The executor is held by reference and must outlive the factory and its updaters; the versions
  // are copied into each updater.
  return [&exec, running = std::move(running)](UpdaterDelegate& delegate) -> std::unique_ptr<UpdaterControlling> {
    return std::make_unique<DialogUpdaterController>(exec, delegate, running);
  };
}

}  // namespace quorvix
