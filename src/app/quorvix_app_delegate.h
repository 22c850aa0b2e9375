// The application delegate: owns every long-lived service, runs the start-up of the launch mode, shows and
// hides the switcher, and ends the usage period when the application terminates.
#pragma once

#include "app/launch_configuration.h"
#include "app/onboarding_view.h"
#include "app/settings_window_manager.h"
#include "app/status_bar_controller.h"
#include "app/switcher_panel_hosting.h"
#include "app/system_permission_service.h"
#include "app/telemetry_service.h"
#include "app/update_service.h"
#include "app/usage_telemetry_aggregator.h"
#include "launcher/launcher_action_service.h"
#include "launcher/pro_settings_store.h"
#include "platform/application_object.h"
#include "platform/defaults/user_defaults.h"
#include "platform/dispatch/executor.h"
#include "platform/event_poster.h"
#include "platform/file_roots.h"
#include "platform/hot_key.h"
#include "platform/key_event_monitor.h"
#include "platform/log_sink.h"
#include "platform/panel_window.h"
#include "platform/screen_capture.h"
#include "platform/status_item.h"
#include "platform/volumes.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "settings_ui/settings_section.h"
#include "switcher/global_hotkey_manager.h"
#include "switcher/switcher_view_model.h"
#include "switcher/switcher_window_manager.h"
#include "windows/installed_application_providing.h"
#include "windows/window_activation_service.h"
#include "windows/window_querying.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvix {

class MockScenarioLab;

// Everything the shell talks to. Not owned; all of it outlives the delegate.
struct ShellPlatform {
  Executor& executor;
  UserDefaults& userDefaults;
  ApplicationObject& application;
  PanelApplication& panelApplication;
  SwitcherPanelHosting& panelHosting;
  HotKeyEventSystem& hotKeys;
  Workspace& workspace;
  Accessibility& accessibility;
  ScreenCaptureAccess& screenCapture;
  SymbolResolver& symbols;
  const Volumes& volumes;
  EventPoster& eventPoster;
  KeyEventMonitor* keyEventMonitor = nullptr;  // none: the switcher handles no keys
  // Application icons of the mock lab's and the screenshot export's made-up records; none: a plain symbol.
  const IconProviding* icons = nullptr;
  FileRoots fileRoots;
  std::shared_ptr<const WindowQuerying> windowQueryService;  // required
  // None: an InstalledApplicationService over `fileRoots`.
  std::shared_ptr<const InstalledApplicationProviding> installedApplications;
  TelemetryContext telemetry;
  std::shared_ptr<LogSink> logSink;  // hot-key registration errors and store diagnostics
  QStringList arguments;             // the program path first
  QProcessEnvironment environment;
  QString workingDirectory;
  std::function<void(const QString& line)> writeStandardOutput;
  std::function<void(const QString& line)> writeStandardError;
  // Ends the process at once with this status, without the termination path.
  std::function<void(int status)> exitImmediately;
  // Makes an item of this length in the system status bar; none: the normal mode shows no status item.
  std::function<std::shared_ptr<StatusItem>(double length)> makeStatusItem;
  // Makes the updater; none: the standard one, which checks over the network and shows the update window.
  UpdateService::ControllerFactory makeUpdaterController;
};

// One per process, on the main thread. Handlers it hands out hold it weakly.
class QuorvixAppDelegate final : public std::enable_shared_from_this<QuorvixAppDelegate> {
  struct Passkey {};

 public:
  static constexpr QSizeF kPanelContentSize{1160, 600};
  static constexpr QSizeF kPresentedPanelSize{1160, 648};
  static constexpr std::uint32_t kHotKeyNumber = 1;

  // Construction: the launch mode first, then the window manager and the settings store.
  static std::shared_ptr<QuorvixAppDelegate> create(ShellPlatform platform);
  QuorvixAppDelegate(Passkey, ShellPlatform platform);
  ~QuorvixAppDelegate();
  QuorvixAppDelegate(const QuorvixAppDelegate&) = delete;
  QuorvixAppDelegate& operator=(const QuorvixAppDelegate&) = delete;

  // Platform callbacks.
  void applicationWillFinishLaunching();
  void applicationDidFinishLaunching();
  void applicationWillTerminate();
  // Shows the switcher (in the lab mode brings the lab forward); always answers true.
  bool applicationShouldHandleReopen(bool hasVisibleWindows);
  // Ignored until the start-up registered the window notifications.
  void handleWindowDidBecomeKey(const std::shared_ptr<PanelWindow>& window);
  void handleWindowWillClose(const std::shared_ptr<PanelWindow>& window);

  // Presentation.
  void toggleSwitcher();
  void showSwitcher();
  void prepareSwitcherPanel();
  void restoreAccessoryPolicy();
  // Opens the settings window at `section`, centred at its size, in front and key; the activation policy
  // does not change.
  void openSettingsWindow(SettingsSection section);
  SettingsWindowManager& settingsWindowManager() const { return *settingsWindowManager_; }

  const AppLaunchMode& launchMode() const { return launchMode_; }
  const std::shared_ptr<SwitcherWindowManager>& windowManager() const { return windowManager_; }
  const std::shared_ptr<ProSettingsStore>& settingsStore() const { return settingsStore_; }
  // Made on first use.
  const std::shared_ptr<TelemetryService>& telemetryService();
  const std::shared_ptr<SystemPermissionService>& permissionService();
  const std::shared_ptr<UsageTelemetryAggregator>& usageTelemetry();
  const std::shared_ptr<WindowActivationService>& activationService();
  const std::shared_ptr<LauncherActionService>& launcherActionService();
  const std::shared_ptr<SwitcherViewModel>& viewModel();
  bool hasViewModel() const { return viewModel_ != nullptr; }
  bool hasUsageTelemetry() const { return usageTelemetry_ != nullptr; }
  const std::shared_ptr<UpdateService>& updateService();
  bool hasUpdateService() const { return updateService_ != nullptr; }

  const GlobalHotkeyManager* hotkeyManager() const { return hotkeyManager_.get(); }
  const OnboardingPresence* onboardingPresence() const { return onboardingPresence_.get(); }
  const StatusBarController* statusBarController() const { return statusBarController_.get(); }
  // The lab's root in the mock scenario lab mode; null in the other modes.
  MockScenarioLab* mockScenarioLab() const { return mockLab_.get(); }

 private:
  bool isSwitcherVisible() const;
  // The panel hosts the mock scenario lab: the shell neither makes the switcher model nor resizes or hides it.
  bool showsMockLab() const { return launchMode_.isMockScenarioLabEnabled; }
  static void fixPresentedSize(PanelWindow& window);
  QString switcherState() const;
  // Steps of the start-up that belong to other parts of the shell.
  void createStatusItem();
  void startUpdaterIfNeeded();
  std::shared_ptr<HostedRootView> makeMockLabRootView();
  void runThemeScreenshotExport(const QString& directory);

  ShellPlatform platform_;
  AppLaunchMode launchMode_;
  std::shared_ptr<SwitcherWindowManager> windowManager_;
  std::shared_ptr<ProSettingsStore> settingsStore_;
  std::shared_ptr<TelemetryService> telemetryService_;
  std::shared_ptr<SystemPermissionService> permissionService_;
  std::shared_ptr<UsageTelemetryAggregator> usageTelemetry_;
  std::shared_ptr<WindowActivationService> activationService_;
  std::shared_ptr<LauncherActionService> launcherActionService_;
  std::shared_ptr<SwitcherViewModel> viewModel_;
  std::shared_ptr<UpdateService> updateService_;
  std::unique_ptr<GlobalHotkeyManager> hotkeyManager_;
  std::unique_ptr<StatusBarController> statusBarController_;
  std::shared_ptr<MockScenarioLab> mockLab_;
  std::optional<Subscription> switcherColorModeCancellable_;
  std::unique_ptr<OnboardingPresence> onboardingPresence_;
  std::optional<Subscription> onboardingSubscription_;
  bool observesWindowNotifications_ = false;
  bool didTerminate_ = false;
  // Last: its view holds the store and the services above, and commits to the store when it goes.
  std::unique_ptr<SettingsWindowManager> settingsWindowManager_;
};

}  // namespace quorvix
