// Keeping the switcher model current: settings and permission subscriptions, start, workspace
// notifications with their delays, and the one-second poll.
#include "switcher/switcher_view_model.h"

#include <QSet>

namespace quorvix {

// Must run once a shared_ptr owns the model: in the constructor weak_from_this() is still empty,
// and every handler would find no model.
void SwitcherViewModel::installSubscriptions() {
  std::weak_ptr<SwitcherViewModel> weak = weak_from_this();
  // Handlers hold the executor itself: it outlives the model, which they touch only once locked.
  Executor* const executor = &executor_;

  // Onboarding follows at once, on the publishing thread (the service publishes on the main thread).
  cancellables_.push_back(permissionService_->subscribeState([weak](const PermissionState& state) {
    const auto self = weak.lock();
    if (!self) return;
    const bool value = !state.hasAccessibilityPermission;
    // Assigned only on a difference, because every assignment reaches the subscribers, even one of
    // an equal value.
    if (value != self->shouldShowOnboarding_.get()) self->shouldShowOnboarding_.set(value);
  }));
  // Screen Recording decides the window source: a change, not the current value, queries the windows again.
  const auto requeryWindows = changesAfterCurrent<bool>([executor, weak](const bool&) {
    postToOwner(*executor, weak, [](SwitcherViewModel& model) {
      // Tested when the posted step runs, not when the permission changed, so a change handled
      // before start() queries nothing.
      if (model.isStarted_) model.refreshWindows();
    });
  });
  // A second subscription to the same state passes on this one flag, so a change of the
  // accessibility permission alone does not query the windows.
  cancellables_.push_back(permissionService_->subscribeState(
      [requeryWindows](const PermissionState& state) { requeryWindows(state.hasScreenRecordingPermission); }));

  // The current value is not skipped here, unlike in the two subscriptions below, and isStarted_
  // is not asked: the launchers are filled in before start(). The items are copied into the step,
  // which runs after the handler has returned.
  cancellables_.push_back(settingsStore_->subscribeLauncherItems([executor, weak](const QList<LauncherItem>& items) {
    postToOwner(*executor, weak, [items](SwitcherViewModel& model) { model.launchers_.set(items); });
  }));

  // Every later publish of either setting refreshes, equal values too.
  const auto refreshWhenStarted = [executor, weak](const auto&) {
    postToOwner(*executor, weak, [](SwitcherViewModel& model) {
      if (model.isStarted_) model.refreshApplications();
    });
  };
  cancellables_.push_back(
      settingsStore_->subscribeApplicationSortMode(skippingCurrent<ApplicationSortMode>(refreshWhenStarted)));
  cancellables_.push_back(settingsStore_->subscribeCustomApplicationShortcuts(
      skippingCurrent<CustomApplicationShortcuts>(refreshWhenStarted)));
}

void SwitcherViewModel::start() {
  if (isStarted_) return;
  // Set before the calls below, since steps posted by the subscriptions do nothing while it is
  // false.
  isStarted_ = true;
  // The application already in front was activated before the observers exist, so no notification
  // will date it; it is recorded here, ahead of the first refresh.
  if (const RunningApplicationRef frontmost = workspace_.frontmostApplication()) recordActivation(*frontmost);
  permissionService_->refresh(false, false);
  refreshApplications();
  installKeyboardMonitor();
  installWorkspaceObservers();
}

void SwitcherViewModel::recordActivation(const RunningApplication& application) {
  quorvix::recordActivation(recentActivationDates_, application, mainBundleIdentifier_, executor_.wallNow());
}

void SwitcherViewModel::scheduleOnMain(Duration delay, std::function<void()> fn) {
  executor_.postAfter(delay, std::move(fn));
}

// Every launch or termination schedules its own refresh, and they are not merged: launches at 0
// and 100 ms refresh at 300 and 400 ms. An application's end is followed after 200 ms.
void SwitcherViewModel::installWorkspaceObservers() {
  std::weak_ptr<SwitcherViewModel> weak = weak_from_this();
  Executor* const executor = &executor_;
  const auto refreshAfter = [executor, weak](Duration delay) {
    return [executor, weak, delay](const WorkspaceNotification&) {
      postToOwnerAfter(*executor, delay, weak, [](SwitcherViewModel& model) { model.refreshApplications(); });
    };
  };
  workspaceObservers_.push_back(
      workspace_.addObserver(WorkspaceNotificationName::didLaunchApplication, refreshAfter(kLaunchRefreshDelay)));
  workspaceObservers_.push_back(workspace_.addObserver(WorkspaceNotificationName::didTerminateApplication,
                                                       refreshAfter(kTerminationRefreshDelay)));
  // The notification is copied into the posted step, which runs after the observer has returned.
  workspaceObservers_.push_back(workspace_.addObserver(
      WorkspaceNotificationName::didActivateApplication, [executor, weak](const WorkspaceNotification& notification) {
        postToOwner(*executor, weak,
                    [notification](SwitcherViewModel& model) { model.handleApplicationActivated(notification); });
      }));

  // The timer holds the model weakly, so polling does not prolong its life, and each tick is
  // posted to the model's thread before it touches any state.
  refreshTimer_ = executor_.repeating(kPollInterval, [executor, weak] {
    postToOwner(*executor, weak, [](SwitcherViewModel& model) { model.pollRunningApplications(); });
  });
}

// The date is recorded before the refresh, so that a list in recent order can take it into
// account. In the other sort modes an activation leaves the list alone, but the windows are
// queried again 200 ms later in each mode.
void SwitcherViewModel::handleApplicationActivated(const WorkspaceNotification& notification) {
  if (!notification.application) return;
  recordActivation(*notification.application);
  if (settingsStore_->applicationSortMode() == ApplicationSortMode::recent) refreshApplications();
  scheduleOnMain(kActivationWindowRefreshDelay, [self = shared_from_this()] { self->refreshWindows(); });
}

// Compares the listed bundle identifiers with the running ones. Listed {a, b} against running {a,
// b, c} refreshes the applications; equal sets refresh just the windows, so each completed poll
// ends in one of the two. Applications without an identifier are left out on both sides.
void SwitcherViewModel::pollRunningApplications() {
  QSet<QString> listed;
  for (const SwitcherApplicationRef& record : applications_.get()) {
    if (record->storedBundleIdentifier) listed.insert(*record->storedBundleIdentifier);
  }
  // Runs on a background queue, so it takes copies and not the model, whose state belongs to the
  // main thread. It must exclude the same identifier as the list does, or this application would
  // make the sets differ on every poll.
  auto check = [service = runningApplicationService_, excluded = mainBundleIdentifier_, listed = std::move(listed)] {
    QSet<QString> running;
    for (const RunningApplicationRef& application : service->runningApplications(excluded)) {
      if (auto identifier = application->bundleIdentifier()) running.insert(std::move(*identifier));
    }
    return running != listed;
  };
  // The strong capture keeps the model alive until the comparison has been delivered.
  executor_.submitThenPost(QueueQoS::background, std::move(check), [self = shared_from_this()](bool differ) {
    if (differ)
      self->refreshApplications();
    else
      self->refreshWindows();
  });
}

}  // namespace quorvix
