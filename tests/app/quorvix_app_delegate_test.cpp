// The delegate's start-up per launch mode, its termination, and the services it owns.
#include "shell_test_support.h"

#include "app/themed_switcher_content_view.h"

#include <ostream>

namespace quorvix::test {
namespace {

// Launches a delegate over the simulated platform and compares what it did with what each launch
// mode allows. The start-up tests read the fixture's shared log, to which the recorders append in
// call order, so one list covers panel, hot key, telemetry and policy together. Later tests drive
// a launched delegate through its hot key, stores, services and termination. Most of them call
// launch() and then settle(), because launch() leaves queued work waiting; a test that checks
// right after a call, without settle(), demands that the effect is immediate.
struct ModeCase {
  const char* name;
  QStringList arguments;
  QStringList expectedLog;
  bool createsModel;
  bool panelShown;
  bool settles = true;  // false: the export task stays queued (it renders every theme)
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class LaunchSteps : public ShellTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LaunchSteps, RunInOrderForTheMode) {
  const ModeCase& c = GetParam();
  launch(c.arguments);
  if (c.settles) settle();
  // The comparison is exact, so repeats count as well as order: the Normal list names "window
  // orderOut" twice, and dropping either hide fails the case.
  EXPECT_EQ(log, c.expectedLog);
  EXPECT_EQ(delegate->hasViewModel(), c.createsModel);
  EXPECT_EQ(panelVisible(), c.panelShown);
}

// The last argument turns each case's name into the test's suffix, such as
// Modes/LaunchSteps.RunInOrderForTheMode/Normal. The names must therefore be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, LaunchSteps,
    ::testing::Values(
        ModeCase{"Normal",
                 {"--env-prod"},
                 {"automaticWindowTabbing false", "activationPolicy accessory",
                  // telemetry: configured on first use, then the launch signal
                  "analytics initialize", "signal app.launch",
                  // the panel, its appearance (set, then the subscription's current value), its content
                  "panel 1160x600", "appearance NSAppearanceNameDarkAqua", "appearance NSAppearanceNameDarkAqua",
                  "content", "window orderFrontRegardless", "window orderOut",
                  // the hot key, the policy again, the model's start and the hide
                  "hotkey handler", "hotkey register", "activationPolicy accessory", "updater start", "key monitor",
                  "window orderOut"},
                 true,
                 false},
        ModeCase{"MockLab",
                 {"--env-prod", "--mock-scenario-lab"},
                 {"automaticWindowTabbing false", "activationPolicy accessory", "analytics initialize", "signal app.launch", "panel 1160x600",
                  "content", "window orderFrontRegardless", "window orderOut", "activationPolicy accessory",
                  // the lab's own key monitor; shown at launch, the key window asserted once more next turn
                  "key monitor", "window makeKeyAndOrderFront", "window makeKeyAndOrderFront"},
                 false,
                 true},
        ModeCase{"ExportTakesPrecedenceOverTheLab",
                 {"--env-prod", "--mock-scenario-lab", "--export-theme-screenshots"},
                 {"automaticWindowTabbing false", "activationPolicy accessory"},
                 false,
                 false,
                 false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, NormalLaunchRegistersOptionTabAndLeavesThePanelHidden) {
  launch();
  settle();
  const GlobalHotkeyManager* hotKey = delegate->hotkeyManager();
  ASSERT_NE(hotKey, nullptr);
  EXPECT_EQ(hotKey->hotKeyID(), (EventHotKeyID{GlobalHotkeyManager::fourCharCode("QRVX"), 1}));
  // The size is asserted, not just expected, because the next two checks index the first
  // registration.
  ASSERT_EQ(hotKeys.sim.registrations().size(), 1u);
  EXPECT_EQ(hotKeys.sim.registrations()[0].keyCode, GlobalHotkeyManager::kKeyCode);
  EXPECT_EQ(hotKeys.sim.registrations()[0].modifiers, GlobalHotkeyManager::kModifiers);
  EXPECT_EQ(hosting.lastInit.styleMask, 0u);
  EXPECT_TRUE(delegate->viewModel()->isStarted());
  EXPECT_FALSE(panelVisible());
  // Realised by the attach at the size every show gives it, so the first show starts no new image.
  EXPECT_EQ(panel()->frame().size(), QuorvixAppDelegate::kPresentedPanelSize);
  // The launch orders the panel front and out again while attaching it, as the Normal log shows,
  // and that must not count as an opening.
  EXPECT_EQ(delegate->usageTelemetry()->switcherOpens(), 0);
  EXPECT_TRUE(delegate->usageTelemetry()->hasFlushTimer());
  EXPECT_TRUE(std::dynamic_pointer_cast<ThemedSwitcherContentView>(hosting.root)) << "the normal mode's root view";
}

TEST_F(ShellTest, TheSwitcherRootRedrawsForAChangedThemeColourModeOrPermissionButNotForARepeatedSetting) {
  // Access is withdrawn before the launch, so that granting it in the last step is a real change.
  desktop.withState([](sim::DesktopState& s) { s.permissions.accessibilityTrusted = false; });
  launch();
  settle();
  int redraws = 0;
  const std::vector<Subscription> observed = hosting.root->observe([&] { ++redraws; });
  // The steps run in this order on one delegate and build on each other: "the same theme again" is
  // a repeat only because the step before it already chose nord.
  const struct {
    const char* name;
    std::function<void()> step;
    bool redraws;
  } cases[] = {
      {"theme changed", [&] { delegate->settingsStore()->setSwitcherThemeChoice(SwitcherThemeChoice::nord); }, true},
      {"the same theme again", [&] { delegate->settingsStore()->setSwitcherThemeChoice(SwitcherThemeChoice::nord); }, false},
      {"colour mode changed", [&] { delegate->settingsStore()->setSwitcherColorMode(SwitcherColorMode::light); }, true},
      {"the same colour mode again", [&] { delegate->settingsStore()->setSwitcherColorMode(SwitcherColorMode::light); }, false},
      {"Accessibility granted",
       [&] {
         // Changing the desktop is only half of the step; refresh() then has the service look
         // again, and settle() runs what that queued. The settings steps above do without
         // settle(), so their redraws have to come from within the setter.
         desktop.withState([](sim::DesktopState& s) { s.permissions.accessibilityTrusted = true; });
         delegate->permissionService()->refresh(false, false);
         settle();
       },
       true},
  };
  for (const auto& c : cases) {
    redraws = 0;
    c.step();
    // Only whether a redraw was asked for matters, since one change may notify more than once.
    EXPECT_EQ(redraws > 0, c.redraws) << c.name;
  }
}

TEST_F(ShellTest, TheLaunchSignalNamesTheEnvironmentAndVersion) {
  launch({QStringLiteral("--env-prod")});
  // One launch signal must exist already, without settle(). The assertion also guards front()
  // below, which expects app.launch to be the very first signal sent.
  ASSERT_EQ(signalCount(QStringLiteral("app.launch")), 1u);
  const auto& properties = analytics.sent.front().second;
  EXPECT_EQ(properties.value(QStringLiteral("environment")), QStringLiteral("prod"));
  EXPECT_EQ(properties.value(QStringLiteral("app_version")), QStringLiteral("1.0.0"));
}

TEST_F(ShellTest, ThePressedHotKeyShowsTheSwitcher) {
  launch();
  settle();
  // The start-up is settled before the press, so that its own closing hide cannot come after the
  // panel is shown.
  EXPECT_EQ(hotKeys.sim.press(GlobalHotkeyManager::kKeyCode, GlobalHotkeyManager::kModifiers), 1);
  settle();
  EXPECT_TRUE(panelVisible());
  EXPECT_EQ(delegate->usageTelemetry()->switcherOpens(), 1);
}

TEST_F(ShellTest, TheColourModeSwitchesThePanelAppearanceAtOnceEvenWhileHidden) {
  launch();
  settle();
  ASSERT_FALSE(panelVisible());
  // A normal launch has already set the dark appearance, so light is tried first; starting with
  // dark would pass even if nothing followed the setting.
  delegate->settingsStore()->setSwitcherColorMode(SwitcherColorMode::light);
  EXPECT_EQ(hosting.appearance, QString::fromLatin1(kLightAppearanceName));
  delegate->settingsStore()->setSwitcherColorMode(SwitcherColorMode::dark);
  EXPECT_EQ(hosting.appearance, QString::fromLatin1(kDarkAppearanceName));
}

TEST_F(ShellTest, TheMockLabLeavesTheAppearanceUnsetAndFollowsNoColourMode) {
  launch({QStringLiteral("--mock-scenario-lab")});
  delegate->settingsStore()->setSwitcherColorMode(SwitcherColorMode::light);
  // The recorder's name starts empty and only setAppearance() fills it, so this covers both the
  // launch and the colour mode change above.
  EXPECT_TRUE(hosting.appearance.isEmpty());
  EXPECT_EQ(delegate->hotkeyManager(), nullptr);
  EXPECT_TRUE(hotKeys.sim.registrations().empty());
}

TEST_F(ShellTest, TerminationSendsTheCountedPeriodOnceAndStopsTheTimer) {
  launch();
  settle();
  // One opening gives the period something to report; with nothing counted no summary is sent, as
  // the export test below shows.
  delegate->showSwitcher();
  delegate->applicationWillTerminate();
  delegate->applicationWillTerminate();  // aboutToQuit after a signal already ran it
  EXPECT_EQ(signalCount(QStringLiteral("usage.summary")), 1u);
  EXPECT_FALSE(delegate->usageTelemetry()->hasFlushTimer());
}

TEST_F(ShellTest, InTheExportModeTerminationIsTheAggregatorsFirstUseAndSendsNothing) {
  // The production flag is given here too, so the missing app.launch signal comes from the export
  // mode and not from the environment. There is no settle(), which leaves the export itself
  // queued.
  launch({QStringLiteral("--env-prod"), QStringLiteral("--export-theme-screenshots"), QStringLiteral("/tmp/shots")});
  EXPECT_FALSE(delegate->hasUsageTelemetry());
  delegate->applicationWillTerminate();
  EXPECT_TRUE(delegate->hasUsageTelemetry());
  EXPECT_EQ(signalCount(QStringLiteral("usage.summary")), 0u);
  EXPECT_EQ(signalCount(QStringLiteral("app.launch")), 0u);
}

TEST_F(ShellTest, LazyServicesAreMadeOnceAndShared) {
  // The delegate is made but not launched, so the first viewModel() call below is what creates the
  // model. Creating it does not start it, as the last check shows.
  makeDelegate();
  EXPECT_FALSE(delegate->hasViewModel());
  const auto model = delegate->viewModel();
  EXPECT_EQ(delegate->viewModel(), model);
  EXPECT_EQ(model->permissionService(), delegate->permissionService());
  EXPECT_EQ(model->settingsStore(), delegate->settingsStore());
  EXPECT_EQ(delegate->telemetryService(), delegate->telemetryService());
  EXPECT_FALSE(model->isStarted());
}

TEST_F(ShellTest, TheHideHookClearsTheSelectionAndHidesTheSwitcher) {
  launch();
  settle();
  delegate->showSwitcher();
  settle();
  ASSERT_TRUE(panelVisible());
  const auto& apps = delegate->viewModel()->applications();
  ASSERT_FALSE(apps.empty());
  delegate->viewModel()->handleApplicationTap(*apps.front());
  // Opening the system settings is what sets off the delegate's hide hook. No settle() follows, so
  // the panel and the selection must both have changed when the call returns.
  delegate->permissionService()->openSystemSettings(SystemPermissionService::accessibilitySettingsURLs());
  EXPECT_FALSE(panelVisible());
  EXPECT_FALSE(delegate->viewModel()->selectedApplicationID().has_value());
}

TEST_F(ShellTest, HandlersHeldByOthersDoNothingOnceTheDelegateIsGone) {
  launch();
  settle();
  // These copies keep the two services alive after the delegate has gone, so the calls below can
  // still reach handlers it installed. The test passes by getting to its end without a crash.
  const std::shared_ptr<SystemPermissionService> permissions = delegate->permissionService();
  const std::shared_ptr<ProSettingsStore> store = delegate->settingsStore();
  delegate.reset();
  permissions->openSystemSettings({});
  store->setSwitcherColorMode(SwitcherColorMode::light);
  SUCCEED();
}

}  // namespace
}  // namespace quorvix::test
