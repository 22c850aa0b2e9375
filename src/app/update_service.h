// The owner of the updater behind the status menu's update entry: starts it once, runs checks.
#pragma once

#include "app/launch_configuration.h"
#include "app/updater_controller.h"

#include <functional>
#include <memory>

namespace quorvix {

class Executor;

class UpdateService final : public UpdaterDelegate {
 public:
  // Makes the updater, not yet started, with the service as its delegate.
  using ControllerFactory = std::function<std::unique_ptr<UpdaterControlling>(UpdaterDelegate&)>;

  UpdateService(AppEnvironment environment, ControllerFactory makeController);
  ~UpdateService() override;

  // Created on first use and kept.
  UpdaterControlling& updaterController();
  bool hasStarted() const { return hasStarted_; }

  void startUpdaterIfNeeded();
  // Starts the updater if needed, then runs a user-initiated check.
  void checkForUpdates();

  // The environment's feed, computed afresh at every question.
  QString feedURLStringForUpdater() override;

 private:
  AppEnvironment environment_;
  ControllerFactory makeController_;
  std::unique_ptr<UpdaterControlling> updaterController_;
  bool hasStarted_ = false;
};

// The updater the application uses: checks over the network and shows each result in the update window.
UpdateService::ControllerFactory standardUpdaterController(Executor& exec, RunningVersion running);

}  // namespace quorvix
