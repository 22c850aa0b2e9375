// The switcher's single observable object: the listed applications with their codes and windows, pages,
// selection and typed input, and every request the panel, the keyboard and the upkeep make of it.
#pragma once

#include "launcher/launcher_item.h"
#include "launcher/launcher_performing.h"
#include "launcher/pro_settings_store.h"
#include "platform/dispatch/executor.h"
#include "platform/dispatch/published.h"
#include "platform/key_event_monitor.h"
#include "platform/workspace.h"
#include "switcher/app_edition.h"
#include "switcher/application_ordering.h"
#include "switcher/displayed_rows.h"
#include "switcher/permission_service.h"
#include "switcher/shortcut_resolver.h"
#include "switcher/usage_telemetry_recording.h"
#include "windows/running_application_providing.h"
#include "windows/switcher_window_controlling.h"
#include "windows/window_activating.h"
#include "windows/window_querying.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvix {

// Main thread only. Held in a shared_ptr: handlers hold it weakly, background work strongly until it
// has delivered its result.
class SwitcherViewModel final : public std::enable_shared_from_this<SwitcherViewModel> {
  struct Passkey {};

 public:
  static constexpr Duration kLaunchRefreshDelay = std::chrono::milliseconds(300);
  static constexpr Duration kTerminationRefreshDelay = std::chrono::milliseconds(200);
  static constexpr Duration kActivationWindowRefreshDelay = std::chrono::milliseconds(200);
  static constexpr Duration kPollInterval = std::chrono::seconds(1);

  // The platform the model runs on. Executor, workspace and monitor must outlive the model.
  struct Environment {
    Executor* executor = nullptr;
    Workspace* workspace = nullptr;
    KeyEventMonitor* keyEventMonitor = nullptr;  // none: no key handling is installed
    // Null: a RunningApplicationService over the workspace.
    std::shared_ptr<const RunningApplicationProviding> runningApplicationService;
    std::shared_ptr<const WindowQuerying> windowQueryService;  // required
    std::optional<QString> mainBundleIdentifier;  // this application's own, left out of every list
  };

  // Installs the settings and permission subscriptions; starts no refresh.
  static std::shared_ptr<SwitcherViewModel> create(std::shared_ptr<ProSettingsStore> settingsStore,
                                                   std::shared_ptr<PermissionService> permissionService,
                                                   std::shared_ptr<WindowActivating> windowActivationService,
                                                   std::shared_ptr<LauncherPerforming> launcherActionService,
                                                   std::shared_ptr<UsageTelemetryRecording> usageTelemetry,
                                                   std::shared_ptr<SwitcherWindowControlling> windowManager,
                                                   Environment environment);
  SwitcherViewModel(Passkey, std::shared_ptr<ProSettingsStore> settingsStore,
                    std::shared_ptr<PermissionService> permissionService,
                    std::shared_ptr<WindowActivating> windowActivationService,
                    std::shared_ptr<LauncherPerforming> launcherActionService,
                    std::shared_ptr<UsageTelemetryRecording> usageTelemetry,
                    std::shared_ptr<SwitcherWindowControlling> windowManager, Environment environment);
  // Ends what it owns: subscriptions, the key monitor, the workspace observers and the poll.
  ~SwitcherViewModel();
  SwitcherViewModel(const SwitcherViewModel&) = delete;
  SwitcherViewModel& operator=(const SwitcherViewModel&) = delete;

  template <class T>
  using Handler = std::function<void(const T&)>;
  using Applications = std::vector<SwitcherApplicationRef>;

  // Published state: the current value, and a subscription that gets it at once and every assignment.
  const Applications& applications() const { return applications_.get(); }
  [[nodiscard]] Subscription subscribeApplications(Handler<Applications> h) { return applications_.subscribe(std::move(h)); }
  const QList<LauncherItem>& launchers() const { return launchers_.get(); }
  [[nodiscard]] Subscription subscribeLaunchers(Handler<QList<LauncherItem>> h) { return launchers_.subscribe(std::move(h)); }
  const std::optional<QUuid>& selectedApplicationID() const { return selectedApplicationID_.get(); }
  [[nodiscard]] Subscription subscribeSelectedApplicationID(Handler<std::optional<QUuid>> h) {
    return selectedApplicationID_.subscribe(std::move(h));
  }
  const std::optional<QString>& selectedLauncherID() const { return selectedLauncherID_.get(); }
  [[nodiscard]] Subscription subscribeSelectedLauncherID(Handler<std::optional<QString>> h) {
    return selectedLauncherID_.subscribe(std::move(h));
  }
  int applicationPage() const { return applicationPage_.get(); }
  [[nodiscard]] Subscription subscribeApplicationPage(Handler<int> h) { return applicationPage_.subscribe(std::move(h)); }
  int windowPage() const { return windowPage_.get(); }
  [[nodiscard]] Subscription subscribeWindowPage(Handler<int> h) { return windowPage_.subscribe(std::move(h)); }
  const QString& inputBuffer() const { return inputBuffer_.get(); }
  [[nodiscard]] Subscription subscribeInputBuffer(Handler<QString> h) { return inputBuffer_.subscribe(std::move(h)); }
  bool shouldShowOnboarding() const { return shouldShowOnboarding_.get(); }
  [[nodiscard]] Subscription subscribeShouldShowOnboarding(Handler<bool> h) {
    return shouldShowOnboarding_.subscribe(std::move(h));
  }

  const std::shared_ptr<PermissionService>& permissionService() const { return permissionService_; }
  AppEdition edition() const { return edition_; }
  const std::shared_ptr<ProSettingsStore>& settingsStore() const { return settingsStore_; }
  bool isStarted() const { return isStarted_; }
  const RecentActivationDates& recentActivationDates() const { return recentActivationDates_; }

  // Presentation and selection.
  void prepareForPresentation();
  void resetSelection();

  // The two refresh pipelines. Each drops a result older than one it already applied; at most one window
  // query runs at a time, and a request made meanwhile runs once after it.
  void refreshApplications();
  void refreshWindows();

  // Rows and counts, computed on demand from the published state.
  std::vector<DisplayedApplication> displayedApplications() const;
  SwitcherApplicationRef selectedApplication() const;
  std::vector<DisplayedWindow> displayedWindows() const;
  bool showsWindowTitlePermissionNotice() const;
  int applicationPageCount() const;
  int windowPageCount() const;

  // Gestures of the panel.
  void handleApplicationTap(const SwitcherApplication& application);
  void activateWindow(const SwitcherWindow& window);
  void activateApplication(const QUuid& applicationID);
  void changeApplicationPage(int page);
  void changeWindowPage(int page);
  void showNextApplicationPage();
  void showPreviousApplicationPage();
  void showNextWindowPage();
  void showPreviousWindowPage();
  void selectLauncher(const LauncherItem& launcher);
  void performLauncherAction(const LauncherAction& action);

  // Keyboard (switcher_view_model_keys.cpp).
  void installKeyboardMonitor();
  // The monitor's handler: true swallows the event.
  bool handleKeyEvent(const KeyEvent& event);
  void handleKeyDown(const KeyEvent& event);
  void handleEscape();
  bool handleArrowKey(const KeyEvent& event);
  bool handleLauncherKey(const QString& text);
  ShortcutAction resolveInput();
  void retryInputAfterNoMatch(const QString& text);
  QList<ShortcutApplicationSnapshot> makeShortcutSnapshots() const;
  bool hasWindowCodeWithPrefix(const QString& text) const;
  std::optional<LauncherItem> selectedLauncher() const;

  // Keeping current (switcher_view_model_upkeep.cpp).
  void start();
  void recordActivation(const RunningApplication& application);
  void handleApplicationActivated(const WorkspaceNotification& notification);
  void pollRunningApplications();

 private:
  struct ApplicationsResult {
    std::uint64_t serial = 0;
    std::vector<RunningApplicationRef> ordered;
    CustomApplicationShortcuts letters;
  };

  void installSubscriptions();
  void installWorkspaceObservers();
  void applyApplications(ApplicationsResult result);
  void applyWindows(WindowsByProcess result);
  void scheduleOnMain(Duration delay, std::function<void()> fn);
  SwitcherApplicationRef applicationWithID(const QUuid& id) const;
  // The selected record's row code on the current page, or none when it is not on it.
  std::optional<QString> selectedRowCode() const;
  std::vector<DisplayedWindow> displayedWindowsOf(const SwitcherApplication& application,
                                                  const QString& applicationCode) const;
  void clearApplicationSelection();
  void selectApplication(const QUuid& id);

  Executor& executor_;
  Workspace& workspace_;
  KeyEventMonitor* const keyEventMonitor_;
  const std::optional<QString> mainBundleIdentifier_;

  Published<Applications> applications_;
  Published<QList<LauncherItem>> launchers_;
  Published<std::optional<QUuid>> selectedApplicationID_;
  Published<std::optional<QString>> selectedLauncherID_;
  Published<int> applicationPage_{0};
  Published<int> windowPage_{0};
  Published<QString> inputBuffer_;
  Published<bool> shouldShowOnboarding_;
  const std::shared_ptr<PermissionService> permissionService_;
  const AppEdition edition_ = AppEdition::pro;
  const std::shared_ptr<ProSettingsStore> settingsStore_;
  const std::shared_ptr<const RunningApplicationProviding> runningApplicationService_;
  const std::shared_ptr<const WindowQuerying> windowQueryService_;
  const std::shared_ptr<WindowActivating> windowActivationService_;
  const std::shared_ptr<LauncherPerforming> launcherActionService_;
  const std::shared_ptr<UsageTelemetryRecording> usageTelemetry_;
  const std::shared_ptr<SwitcherWindowControlling> windowManager_;
  std::vector<Subscription> cancellables_;
  std::optional<KeyEventMonitorToken> keyboardMonitor_;
  std::vector<WorkspaceObserverToken> workspaceObservers_;
  std::optional<TimerHandle> refreshTimer_;
  bool isStarted_ = false;
  RecentActivationDates recentActivationDates_;

  // Pipeline bookkeeping.
  std::uint64_t applicationRefreshesRequested_ = 0;
  std::uint64_t lastAppliedApplicationRefresh_ = 0;
  bool windowQueryInFlight_ = false;
  bool windowQueryRequestedAgain_ = false;
};

}  // namespace quorvix
