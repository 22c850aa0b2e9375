/*
 * Builds the application's services around one platform description and wires them together at
 * launch. Services are created on first use and shared from then on, so asking for the view model
 * also brings up those it depends on. Launch takes one of three routes: a screenshot export that
 * ends the process, a mock scenario lab, or the normal switcher with status item, onboarding,
 * hotkey and updater. The last two share one panel, which gets its content before the window
 * manager takes it over. Callbacks hold the delegate weakly, so none of them keeps it alive.
 */
#include "app/quorvix_app_delegate.h"

#include "app/themed_switcher_content_view.h"
#include "devtools/mock_scenario_lab.h"
#include "devtools/theme_screenshot_exporter.h"
#include "switcher/switcher_panel.h"
#include "windows/installed_application_service.h"
#include "windows/switcher_lifecycle_log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quorvix {
namespace {

// The panel's root view while a mode has none of its own: draws nothing.
class EmptyRootView final : public HostedRootView {
 public:
  View body(const SwitcherViewEnvironment&) const override { return View(); }
  std::vector<Subscription> observe(std::function<void()>) override { return {}; }
};

// No bundle reads as an empty information dictionary: the version shows as unknown.
QVariantMap infoDictionary(const MainBundle* bundle) { return bundle ? bundle->info : QVariantMap(); }

// Lets the lab serve as a panel's root view. It shares ownership, so the lab lives at least as
// long as the view that draws it.
class MockScenarioLabRootView final : public HostedRootView {
 public:
  explicit MockScenarioLabRootView(std::shared_ptr<MockScenarioLab> lab) : lab_(std::move(lab)) {}
  View body(const SwitcherViewEnvironment& env) const override { return lab_->body(env); }
  std::vector<Subscription> observe(std::function<void()> changed) override { return lab_->observe(std::move(changed)); }

 private:
  std::shared_ptr<MockScenarioLab> lab_;
};

// Only the light mode maps to the light name; every other mode gets the dark one.
QString appearanceName(SwitcherColorMode mode) {
  return QString::fromLatin1(mode == SwitcherColorMode::light ? kLightAppearanceName : kDarkAppearanceName);
}

}  // namespace

// The delegate has to be owned by a shared_ptr, because the launch callbacks are built from
// weak_from_this(), which is empty without one.
std::shared_ptr<QuorvixAppDelegate> QuorvixAppDelegate::create(ShellPlatform platform) {
  return std::make_shared<QuorvixAppDelegate>(Passkey{}, std::move(platform));
}

// The launch mode and window manager are built from platform_, not from the moved-from parameter,
// so platform_ must be declared before them in the class.
QuorvixAppDelegate::QuorvixAppDelegate(Passkey, ShellPlatform platform)
    : platform_(std::move(platform)),
      launchMode_(AppLaunchMode::make(platform_.arguments, platform_.environment, platform_.userDefaults,
                                      platform_.workingDirectory)),
      windowManager_(SwitcherWindowManager::create(platform_.executor, platform_.panelApplication)) {
  // A provider supplied by the platform wins; otherwise the installed applications are looked up
  // under the platform's file roots.
  std::shared_ptr<const InstalledApplicationProviding> installed = platform_.installedApplications;
  if (!installed) installed = std::make_shared<InstalledApplicationService>(platform_.fileRoots);
  ProSettingsStoreEnvironment storeEnvironment;
  storeEnvironment.locateApplication = workspaceApplicationLocator(platform_.workspace);
  storeEnvironment.volumes = &platform_.volumes;
  storeEnvironment.fileRoots = platform_.fileRoots;
  // Without a sink the store's log callback stays empty. The logger is captured by copy because
  // the local one ends with this block.
  if (platform_.logSink) {
    Logger log(platform_.logSink, QString::fromLatin1(kDefaultLogSubsystem), QStringLiteral("Settings"));
    storeEnvironment.log = [log](const QString& message) { log.log(LogLevel::error, message); };
  }
  settingsStore_ = std::make_shared<ProSettingsStore>(platform_.userDefaults, std::move(installed),
                                                      platform_.executor, std::move(storeEnvironment));
  settingsWindowManager_ = std::make_unique<SettingsWindowManager>(platform_.application);
}

QuorvixAppDelegate::~QuorvixAppDelegate() = default;

// Created on the first call and the same object afterwards, like the other services below. No lock
// guards the check, so calls must stay on one thread.
const std::shared_ptr<TelemetryService>& QuorvixAppDelegate::telemetryService() {
  if (!telemetryService_) telemetryService_ = std::make_shared<TelemetryService>(launchMode_.appEnvironment, platform_.telemetry);
  return telemetryService_;
}

const std::shared_ptr<SystemPermissionService>& QuorvixAppDelegate::permissionService() {
  if (!permissionService_)
    permissionService_ = SystemPermissionService::create(
        {platform_.executor, platform_.accessibility, platform_.screenCapture, platform_.workspace});
  return permissionService_;
}

const std::shared_ptr<UsageTelemetryAggregator>& QuorvixAppDelegate::usageTelemetry() {
  if (!usageTelemetry_) usageTelemetry_ = std::make_shared<UsageTelemetryAggregator>(platform_.executor, telemetryService());
  return usageTelemetry_;
}

const std::shared_ptr<WindowActivationService>& QuorvixAppDelegate::activationService() {
  if (!activationService_)
    activationService_ = WindowActivationService::create(
        {&platform_.executor, &platform_.workspace, &platform_.accessibility, &platform_.symbols, {}}, windowManager_);
  return activationService_;
}

const std::shared_ptr<LauncherActionService>& QuorvixAppDelegate::launcherActionService() {
  if (!launcherActionService_)
    launcherActionService_ = LauncherActionService::create(
        {platform_.executor, platform_.workspace, platform_.volumes, platform_.eventPoster, platform_.fileRoots},
        windowManager_, settingsStore_);
  return launcherActionService_;
}

// The first call also creates the permission, activation, launcher action and usage telemetry
// services if they do not exist yet. All of them work with the same settings store and window
// manager as the delegate.
const std::shared_ptr<SwitcherViewModel>& QuorvixAppDelegate::viewModel() {
  if (!viewModel_) {
    SwitcherViewModel::Environment environment;
    environment.executor = &platform_.executor;
    environment.workspace = &platform_.workspace;
    environment.keyEventMonitor = platform_.keyEventMonitor;
    environment.windowQueryService = platform_.windowQueryService;
    // The telemetry bundle, when given, names the application; otherwise the running application's
    // own bundle does.
    environment.mainBundleIdentifier = platform_.telemetry.bundle ? platform_.telemetry.bundle->bundleIdentifier()
                                                                  : MainBundle::application().bundleIdentifier();
    viewModel_ = SwitcherViewModel::create(settingsStore_, permissionService(), activationService(),
                                           launcherActionService(), usageTelemetry(), windowManager_, environment);
  }
  return viewModel_;
}

void QuorvixAppDelegate::applicationWillFinishLaunching() {
  platform_.application.setAllowsAutomaticWindowTabbing(false);
  platform_.application.setActivationPolicy(ActivationPolicy::accessory);
}

// The order matters: the panel is created, sized and given its content, then attached to the
// window manager, and only after that do the hotkey, the view model or the lab begin to use it.
void QuorvixAppDelegate::applicationDidFinishLaunching() {
  if (launchMode_.themeScreenshotExportDirectory) {
    const QString directory = *launchMode_.themeScreenshotExportDirectory;
    // Launch callbacks run before the event loop starts, so the export, which ends by terminating
    // the application, is put off to a later turn. The launch returns here without a panel, hotkey
    // or status item.
    platform_.executor.post([weak = weak_from_this(), directory] {
      if (const auto self = weak.lock()) self->runThemeScreenshotExport(directory);
    });
    return;
  }
  const bool mock = launchMode_.isMockScenarioLabEnabled;
  const std::weak_ptr<QuorvixAppDelegate> weak = weak_from_this();

  telemetryService()->trackAppLaunch(launchMode_.appEnvironment);
  usageTelemetry()->start();
  if (!mock) createStatusItem();

  // Clears the selection and hides the switcher before the external settings open. It tests the
  // member instead of calling viewModel(), so that a permission request does not create a view
  // model just to reset it.
  permissionService()->setPrepareToOpenExternalSettings([weak] {
    const auto self = weak.lock();
    if (!self) return;
    if (self->viewModel_) self->viewModel_->resetSelection();
    self->windowManager_->hide();
  });

  std::shared_ptr<HostedRootView> root;
  if (mock) {
    root = makeMockLabRootView();
  } else {
    const std::shared_ptr<SystemPermissionService> permissions = permissionService();
    // Must exist before the subscription below, whose callback does nothing while it is null.
    onboardingPresence_ = std::make_unique<OnboardingPresence>(platform_.executor, permissions);
    // The builder keeps its own reference to the permission service and ignores the one passed in.
    // The frame gives the onboarding view the presented panel size.
    const OnboardingViewBuilder onboarding = [permissions](const std::shared_ptr<PermissionService>&, AppEdition edition,
                                                           const SwitcherViewEnvironment& env) {
      return OnboardingView{permissions, edition}.body(env).frame(
          {.width = kPresentedPanelSize.width(), .height = kPresentedPanelSize.height()});
    };
    root = std::make_shared<ThemedSwitcherContentView>(settingsStore_, viewModel(), launchMode_.appEnvironment, onboarding);
    // The onboarding view is on screen exactly while the root view shows it.
    onboardingSubscription_ = viewModel()->subscribeShouldShowOnboarding([weak](const bool& shown) {
      if (const auto self = weak.lock(); self && self->onboardingPresence_) self->onboardingPresence_->setShown(shown);
    });
  }

  const std::shared_ptr<PanelWindow> panel =
      platform_.panelHosting.makeSwitcherPanel(PanelInit{QRectF(QPointF(0, 0), kPanelContentSize), 0, 2, false});

  if (!mock) {
    // Every show fixes this size: with it before the attach, the panel and its rendered image are realised
    // at it, and the first show does not render the whole image again at a new size.
    fixPresentedSize(*panel);
    // The Qt host remembers the name and passes it to the content view it creates later, so it can
    // be set before there is any content.
    platform_.panelHosting.setAppearance(*panel, appearanceName(settingsStore_->switcherColorMode()));
    const std::weak_ptr<PanelWindow> weakPanel = panel;
    SwitcherPanelHosting* hosting = &platform_.panelHosting;
    // Follows later changes of the setting. The panel is held weakly, so the subscription does not
    // prolong its life, but the hosting object is a plain pointer and must outlive the
    // subscription.
    switcherColorModeCancellable_ =
        settingsStore_->subscribeSwitcherColorMode([weakPanel, hosting](const SwitcherColorMode& mode) {
          if (const auto p = weakPanel.lock()) hosting->setAppearance(*p, appearanceName(mode));
        });
  }

  // Content goes in before the attach, so the window manager never holds a panel without a root
  // view. The root is moved away here and must not be used below.
  platform_.panelHosting.setContentView(*panel, std::move(root));
  windowManager_->attach(panel);
  observesWindowNotifications_ = true;

  if (!mock) {
    // Registered after the attach, so that a press already finds a panel to show. The mock lab
    // runs without the global hotkey.
    hotkeyManager_ = std::make_unique<GlobalHotkeyManager>(
        platform_.executor, platform_.hotKeys,
        Logger(platform_.logSink, QString::fromLatin1(kDefaultLogSubsystem), QStringLiteral("HotKey")), [weak] {
          if (const auto self = weak.lock()) self->toggleSwitcher();
        });
    hotkeyManager_->registerHotKey();
  }

  platform_.application.setActivationPolicy(ActivationPolicy::accessory);

  if (!mock) {
    startUpdaterIfNeeded();
    // A normal launch ends with the switcher running but hidden, waiting for the hotkey.
    viewModel()->start();
    windowManager_->hide();
  } else {
    mockLab_->handleAppear();  // the lab loads its scenario, sizes and centres the panel, and shows it
  }
}

void QuorvixAppDelegate::applicationWillTerminate() {
  // exchange returns the previous value: the first call sees false and goes on, a repeated one
  // sees true and leaves.
  if (std::exchange(didTerminate_, true)) return;
  // After an export launch nothing has created the aggregator yet, so this call creates it before
  // stopping it.
  usageTelemetry()->stop();
}

void QuorvixAppDelegate::createStatusItem() {
  // The status item is optional: without a factory the launch simply goes on.
  if (!platform_.makeStatusItem) return;
  const std::weak_ptr<QuorvixAppDelegate> weak = weak_from_this();
  // The delegate owns the controller, so strong captures in these callbacks would form a cycle and
  // neither would be freed.
  auto controller = std::make_unique<StatusBarController>(
      platform_.makeStatusItem(kVariableStatusItemLength), infoDictionary(platform_.telemetry.bundle),
      [weak] {
        if (const auto self = weak.lock()) self->openSettingsWindow(SettingsSection::general);
      },
      [weak] {
        if (const auto self = weak.lock()) self->updateService()->checkForUpdates();
      },
      [weak] {
        if (const auto self = weak.lock()) self->platform_.application.terminate();
      });
  // Only the production environment gets the plain name; every other one is marked as Dev.
  controller->configure(launchMode_.appEnvironment == AppEnvironment::prod ? QStringLiteral("Quorvix")
                                                                           : QStringLiteral("Quorvix Dev"));
  statusBarController_ = std::move(controller);
}

const std::shared_ptr<UpdateService>& QuorvixAppDelegate::updateService() {
  if (!updateService_) {
    // Works on a copy, so the platform's own factory is left in place. When that is empty, the
    // standard controller is used with the running version from the bundle's information.
    UpdateService::ControllerFactory makeController = platform_.makeUpdaterController;
    if (!makeController)
      makeController = standardUpdaterController(
          platform_.executor, RunningVersion::fromInfoDictionary(infoDictionary(platform_.telemetry.bundle)));
    updateService_ = std::make_shared<UpdateService>(launchMode_.appEnvironment, std::move(makeController));
  }
  return updateService_;
}

void QuorvixAppDelegate::startUpdaterIfNeeded() { updateService()->startUpdaterIfNeeded(); }

// The lab is kept in a member as well as in the view, because the end of the launch calls
// handleAppear on it once the panel is attached.
std::shared_ptr<HostedRootView> QuorvixAppDelegate::makeMockLabRootView() {
  mockLab_ = std::make_shared<MockScenarioLab>(MockScenarioLab::Environment{.executor = &platform_.executor,
                                                                            .keyEventMonitor = platform_.keyEventMonitor,
                                                                            .icons = platform_.icons,
                                                                            .windowManager = windowManager_,
                                                                            .appearance = MockScenarioAppearance::system});
  return std::make_shared<MockScenarioLabRootView>(mockLab_);
}

void QuorvixAppDelegate::runThemeScreenshotExport(const QString& directory) {
  // The qualifier is needed: inside this class the bare name finds the member function, not the
  // free function that does the export.
  const ThemeScreenshotExportReport report = quorvix::runThemeScreenshotExport(directory, platform_.icons);
  if (report.exitStatus != 0) {
    platform_.writeStandardError(report.standardError);
    platform_.exitImmediately(report.exitStatus);
    // Keeps a failed export off the success path below should exitImmediately come back.
    return;
  }
  platform_.writeStandardOutput(report.standardOutput);
  platform_.application.terminate();
}

// Every call, also for a window that is already open, puts the window back to its standard size in
// the middle of its screen and brings it to the front.
void QuorvixAppDelegate::openSettingsWindow(SettingsSection section) {
  // With no icon source, or no such image in it, the window gets an empty image.
  const std::optional<QImage> appIcon =
      platform_.icons ? platform_.icons->bundleImage(QStringLiteral("AppIcon")) : std::nullopt;
  QWidget* window = settingsWindowManager_->show(
      {*settingsStore_, *permissionService(), *telemetryService(), platform_.workspace, platform_.executor,
       QUrl(QStringLiteral(QUORVIX_PRIVACY_POLICY_URL)), infoDictionary(platform_.telemetry.bundle),
       appIcon.value_or(QImage()), platform_.icons, platform_.fileRoots},
      section);
  // Restored first, so that the size and position set below apply to the normal window and not to
  // a minimized one.
  if (window->isMinimized()) window->showNormal();
  window->resize(SettingsWindowManager::kContentSize);
  // With no screen at all the window keeps its position.
  if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
    // The frame includes the title bar, and move() places the frame's corner, so the decorated
    // window is what gets centred. On an available area of 1920 by 1040 at the origin, an 800 by
    // 600 frame lands at 560, 220.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
  }
  window->show();
  // Showing a window that is already visible does not bring it forward, so it is raised and
  // activated as well.
  window->raise();
  window->activateWindow();
}

}  // namespace quorvix
