// The updater: created without starting, started once, and asked for user-initiated checks.
#pragma once

#include "app/update_checker.h"
#include "app/update_dialog.h"

#include <QString>

namespace quorvix {

// The updater's question to its owner: the feed address, asked afresh for every check.
class UpdaterDelegate {
 public:
  virtual ~UpdaterDelegate() = default;
  virtual QString feedURLStringForUpdater() = 0;
};

class UpdaterControlling {
 public:
  virtual ~UpdaterControlling() = default;
  virtual void startUpdater() = 0;
  virtual void checkForUpdates() = 0;
};

// Checks only when the user asks: it schedules nothing, and shows what it found without downloading,
// installing or running anything from the feed.
class UpdaterController final : public UpdaterControlling {
 public:
  UpdaterController(Executor& exec, UpdaterDelegate& delegate, RunningVersion running,
                    UpdateResultPresenting& presenter);

  void startUpdater() override { started_ = true; }
  // Before the updater is started this does nothing. While a check runs, the dialog is only brought
  // forward again.
  void checkForUpdates() override;

  bool isChecking() const { return checker_.isChecking(); }

 private:
  UpdaterDelegate& delegate_;
  RunningVersion running_;
  UpdateResultPresenting& presenter_;
  UpdateChecker checker_;
  bool started_ = false;
};

}  // namespace quorvix
