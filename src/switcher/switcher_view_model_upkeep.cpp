// Keeping the switcher model current: settings and permission subscriptions, start, workspace
// notifications with their delays, and the one-second poll.
#include "switcher/switcher_view_model.h"

#include <QSet>

namespace quorvix {

void SwitcherViewModel::installSubscriptions() {
  std::weak_ptr<SwitcherViewModel> weak = weak_from_this();

  // Onboarding follows at once, on the publishing thread (the service publishes on the main thread).
  lastOnboardingValue_ = shouldShowOnboarding_.get();
  cancellables_.push_back(permissionService_->subscribeState([weak](const PermissionState& state) {
    const auto self = weak.lock();
    if (!self) return;
    const bool value = !state.hasAccessibilityPermission;
    if (value == self->lastOnboardingValue_) return;
    self->lastOnboardingValue_ = value;
    self->shouldShowOnboarding_.set(value);
  }));
  // The current value is the baseline for dropping repeats, and is not delivered itself.
  lastScreenRecordingValue_ = permissionService_->state().hasScreenRecordingPermission;
  cancellables_.push_back(permissionService_->subscribeState([weak, this](const PermissionState& state) {
    const auto self = weak.lock();
    if (!self) return;
    if (state.hasScreenRecordingPermission == lastScreenRecordingValue_) return;
    lastScreenRecordingValue_ = state.hasScreenRecordingPermission;
    executor_.post([weak] {
      if (const auto model = weak.lock(); model && model->isStarted_) model->refreshWindows();
    });
  }));

  cancellables_.push_back(settingsStore_->subscribeLauncherItems([weak, this](const QList<LauncherItem>& items) {
    if (weak.expired()) return;
    executor_.post([weak, items] {
      if (const auto model = weak.lock()) model->launchers_.set(items);
    });
  }));

  // Every later publish of either setting refreshes, equal values too.
  auto refreshWhenStarted = [weak] {
    if (const auto model = weak.lock(); model && model->isStarted_) model->refreshApplications();
  };
  auto first = std::make_shared<bool>(true);
  cancellables_.push_back(settingsStore_->subscribeApplicationSortMode(
      [weak, this, first, refreshWhenStarted](const ApplicationSortMode&) {
        if (std::exchange(*first, false) || weak.expired()) return;
        executor_.post(refreshWhenStarted);
      }));
  auto firstShortcuts = std::make_shared<bool>(true);
  cancellables_.push_back(settingsStore_->subscribeCustomApplicationShortcuts(
      [weak, this, firstShortcuts, refreshWhenStarted](const CustomApplicationShortcuts&) {
        if (std::exchange(*firstShortcuts, false) || weak.expired()) return;
        executor_.post(refreshWhenStarted);
      }));
}

void SwitcherViewModel::start() {
  if (isStarted_) return;
  isStarted_ = true;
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

void SwitcherViewModel::installWorkspaceObservers() {
  std::weak_ptr<SwitcherViewModel> weak = weak_from_this();
  workspaceObservers_.push_back(workspace_.addObserver(
      WorkspaceNotificationName::didLaunchApplication, [weak](const WorkspaceNotification&) {
        const auto self = weak.lock();
        if (!self) return;
        self->scheduleOnMain(kLaunchRefreshDelay, [weak] {
          if (const auto model = weak.lock()) model->refreshApplications();
        });
      }));
  workspaceObservers_.push_back(workspace_.addObserver(
      WorkspaceNotificationName::didTerminateApplication, [weak](const WorkspaceNotification&) {
        const auto self = weak.lock();
        if (!self) return;
        self->scheduleOnMain(kTerminationRefreshDelay, [weak] {
          if (const auto model = weak.lock()) model->refreshApplications();
        });
      }));
  workspaceObservers_.push_back(workspace_.addObserver(
      WorkspaceNotificationName::didActivateApplication, [weak, this](const WorkspaceNotification& notification) {
        if (weak.expired()) return;
        executor_.post([weak, notification] {
          if (const auto model = weak.lock()) model->handleApplicationActivated(notification);
        });
      }));

  refreshTimer_ = executor_.repeating(kPollInterval, [weak, this] {
    if (weak.expired()) return;
    executor_.post([weak] {
      if (const auto model = weak.lock()) model->pollRunningApplications();
    });
  });
}

void SwitcherViewModel::handleApplicationActivated(const WorkspaceNotification& notification) {
  if (!notification.application) return;
  recordActivation(*notification.application);
  if (settingsStore_->applicationSortMode() == ApplicationSortMode::recent) refreshApplications();
  scheduleOnMain(kActivationWindowRefreshDelay, [self = shared_from_this()] { self->refreshWindows(); });
}

void SwitcherViewModel::pollRunningApplications() {
  QSet<QString> listed;
  for (const SwitcherApplicationRef& record : applications_.get()) {
    if (record->storedBundleIdentifier) listed.insert(*record->storedBundleIdentifier);
  }
  auto check = [service = runningApplicationService_, excluded = mainBundleIdentifier_, listed = std::move(listed)] {
    QSet<QString> running;
    for (const RunningApplicationRef& application : service->runningApplications(excluded)) {
      if (auto identifier = application->bundleIdentifier()) running.insert(std::move(*identifier));
    }
    return running != listed;
  };
  executor_.submitThenPost(QueueQoS::background, std::move(check), [self = shared_from_this()](bool differ) {
    if (differ)
      self->refreshApplications();
    else
      self->refreshWindows();
  });
}

}  // namespace quorvix
