// Showing and hiding the switcher from the shell: toggle, show, reopen, key-window changes, closes.
#include "shell_test_support.h"

#include "devtools/mock_scenario_lab_view.h"
#include "support/fakes/capture_log_sink.h"
#include "windows/switcher_lifecycle_log.h"

#include <functional>

namespace quorvix::test {
namespace {

// Drives the shell's delegate through its entry points (toggle, show, reopen and window notices)
// and reads the effects from fake panels, a call log and the open counter. In the ordinary fixture
// a show makes the panel visible and counts an open, while a hide clears the selection and does
// not count. In the lab fixture the same entry points must leave the lab's panel in place and
// create no switcher model. Both fixtures launch and settle before each test, and tests that read
// the log clear it first, so that only the step under test is seen.
class PresentationTest : public ShellTest {
 protected:
  void SetUp() override {
    launch();
    settle();
  }
  // Selects the first listed application, as a click would.
  void selectSomething() {
    const auto& apps = delegate->viewModel()->applications();
    // A failed assertion leaves only this helper, not the calling test, and needs a function that
    // returns void.
    ASSERT_FALSE(apps.empty());
    // Moves the page as well as the selection, because hiding is expected to reset both.
    delegate->viewModel()->changeWindowPage(1);
    delegate->viewModel()->handleApplicationTap(*apps.front());
  }
  std::int64_t opens() { return delegate->usageTelemetry()->switcherOpens(); }
  // Gives null if the panel is not the fake type; otherwise the result shares ownership with the
  // delegate's panel.
  std::shared_ptr<FakePanelWindow> fakePanel() const { return std::dynamic_pointer_cast<FakePanelWindow>(panel()); }
};

TEST_F(PresentationTest, TheHotKeyHidesTheVisibleSwitcherOfTheActiveApplicationWithoutCounting) {
  delegate->toggleSwitcher();
  settle();
  ASSERT_TRUE(panelVisible());
  // A toggle hides only when the panel is visible and the application is active, so both are
  // confirmed before the second press.
  ASSERT_TRUE(panels.isActive());
  selectSomething();
  delegate->toggleSwitcher();
  EXPECT_FALSE(panelVisible());
  EXPECT_FALSE(delegate->viewModel()->selectedApplicationID().has_value());
  EXPECT_EQ(delegate->viewModel()->windowPage(), 0);
  EXPECT_EQ(opens(), 1);
}

TEST_F(PresentationTest, TheHotKeyWhileAnotherApplicationIsActiveBringsThePanelBackAndCounts) {
  delegate->toggleSwitcher();
  settle();
  panels.loseKey();  // the panel no longer hides on deactivation after a show
  ASSERT_TRUE(panelVisible());
  // An unset value counts as true here, so the show must have switched the setting off explicitly.
  ASSERT_FALSE(fakePanel()->settings.hidesOnDeactivate.value_or(true));
  log.clear();
  delegate->toggleSwitcher();
  EXPECT_TRUE(panelVisible());
  EXPECT_TRUE(panels.isActive());
  // Since the application was not active, the second toggle is a show and raises the count from 1
  // to 2. In the hiding case it stays at 1.
  EXPECT_EQ(opens(), 2);
  EXPECT_TRUE(log.contains(QStringLiteral("window makeKeyAndOrderFront")));
}

TEST_F(PresentationTest, EveryShowPreparesTheFixedSizePanelOnTheScreenUnderThePointer) {
  panels.mouse = QPointF(2500, 400);  // the second screen
  delegate->showSwitcher();
  const auto window = fakePanel();
  // Equal minimum and maximum sizes keep the panel from being resized.
  EXPECT_EQ(window->settings.minSize, QSizeF(1160, 648));
  EXPECT_EQ(window->settings.maxSize, QSizeF(1160, 648));
  EXPECT_EQ(window->frame().size(), QSizeF(1160, 648));
  // Centered in the visible frame, which leaves out areas reserved by the system, of the screen
  // that contains x = 2500.
  EXPECT_EQ(window->frame().center(), panels.screenList[1].visibleFrame.center());
  EXPECT_EQ(window->settings.hidesOnDeactivate, false);
}

TEST_F(PresentationTest, TheHundredthOpenFlushesThePeriodAndTheNextCountsFromOne) {
  // Each show counts even when the panel is already visible. After 99 there is no summary, the
  // 100th sends one with "100" and starts the count again, and the next show brings it to 1.
  for (int i = 0; i < 99; ++i) delegate->showSwitcher();
  EXPECT_EQ(signalCount(QStringLiteral("usage.summary")), 0u);
  delegate->showSwitcher();
  ASSERT_EQ(signalCount(QStringLiteral("usage.summary")), 1u);
  EXPECT_EQ(analytics.sent.back().second.value(QStringLiteral("switcher_opens")), QStringLiteral("100"));
  delegate->showSwitcher();
  EXPECT_EQ(opens(), 1);
}

TEST_F(PresentationTest, AReopenRequestShowsTheSwitcherWhateverTheFlag) {
  EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
  EXPECT_TRUE(panelVisible());
  EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
  // Both requests counted, the second one although the switcher was already on screen.
  EXPECT_EQ(opens(), 2);
}

TEST_F(PresentationTest, AnotherWindowBecomingKeyHidesTheSwitcherAndClearsTheSelection) {
  delegate->showSwitcher();
  settle();
  selectSomething();
  // Unlike the toggle, this hide must not depend on the application being active.
  panels.active = false;  // need not be active
  const auto settings = panels.makeFakePanel({QStringLiteral("Quorvix.SettingsWindow"), true, true});
  delegate->handleWindowDidBecomeKey(settings);
  EXPECT_FALSE(panelVisible());
  EXPECT_FALSE(delegate->viewModel()->selectedApplicationID().has_value());
}

TEST_F(PresentationTest, TheSwitcherPanelItselfOrNoWindowBecomingKeyIsIgnored) {
  delegate->showSwitcher();
  settle();
  selectSomething();
  // The panel becoming key is the normal result of a show; treating it like another window would
  // hide the switcher as soon as it appeared.
  delegate->handleWindowDidBecomeKey(panel());
  delegate->handleWindowDidBecomeKey(nullptr);
  EXPECT_TRUE(panelVisible());
  EXPECT_TRUE(delegate->viewModel()->selectedApplicationID().has_value());
}

TEST_F(PresentationTest, AHiddenSwitcherIsLeftAloneWhenAnotherWindowBecomesKey) {
  log.clear();
  delegate->handleWindowDidBecomeKey(panels.makeFakePanel());
  // An empty log shows that no second hide was issued for a panel that is already hidden.
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(PresentationTest, AfterACloseThePolicyReturnsToAccessoryOnlyWithoutOtherVisibleWindows) {
  const auto other = panels.makeFakePanel({QStringLiteral("Quorvix.SettingsWindow"), true, true});
  delegate->showSwitcher();  // the visible switcher panel does not count
  const struct {
    const char* name;
    bool otherVisible;
    bool restores;
  } cases[] = {{"another ordinary window still visible", true, false}, {"the last ordinary window closed", false, true}};
  for (const auto& c : cases) {
    other->visible = c.otherVisible;
    // The switcher panel is listed and visible in both cases, so the outcome depends on the other
    // window alone: visible keeps the current policy, hidden returns it to accessory.
    application.setWindows({panel(), other});
    log.clear();
    delegate->handleWindowWillClose(other);
    EXPECT_TRUE(log.isEmpty()) << c.name << ": the check waits for the next main turn";
    // A window is still on screen when its closing is announced, so looking at once would count
    // it. Settling runs the postponed check.
    settle();
    EXPECT_EQ(log.contains(QStringLiteral("activationPolicy accessory")), c.restores) << c.name;
  }
}

TEST_F(PresentationTest, NoneOfThePresentationLinesReachTheSystemLog) {
  auto sink = std::make_shared<CaptureLogSink>();
  setSwitcherLifecycleLogSink(sink);
  // The two toggles cover a show and a hide, and the key-window notice then meets a hidden panel.
  delegate->toggleSwitcher();
  delegate->toggleSwitcher();
  delegate->handleWindowDidBecomeKey(panels.makeFakePanel());
  // The sink is shared by the whole process, so it is removed before the check and later tests do
  // not write to it. The local pointer keeps the records readable.
  setSwitcherLifecycleLogSink(nullptr);
  EXPECT_TRUE(sink->records().empty());
}

// Differs from the ordinary fixture only in the launch flag; its expected size comes from the
// lab's own constants, not from the switcher's 1160 by 648.
class LabPresentationTest : public ShellTest {
 protected:
  void SetUp() override {
    launch({QStringLiteral("--mock-scenario-lab")});
    settle();
  }
  static constexpr QSizeF kLabSize{kMockScenarioLabWidth, kMockScenarioLabHeight};
};

TEST_F(LabPresentationTest, TheShellsPathsLeaveTheLabOnScreenAtItsSizeAndMakeNoSwitcherModel) {
  ASSERT_TRUE(panelVisible());
  ASSERT_TRUE(panels.isActive());
  ASSERT_EQ(panel()->frame().size(), kLabSize);
  // Remembered before the pointer moves to the second screen, so a panel that was centered again
  // would show up as a changed origin.
  const QPointF origin = panel()->frame().topLeft();
  panels.mouse = QPointF(2500, 400);  // a show would move the panel to the second screen
  const auto other = panels.makeFakePanel({QStringLiteral("Quorvix.SettingsWindow"), true, true});
  const struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"reopen request", [&] { EXPECT_TRUE(delegate->applicationShouldHandleReopen(true)); }},
      {"toggle while visible and active", [&] { delegate->toggleSwitcher(); }},
      {"show", [&] { delegate->showSwitcher(); }},
      {"another window became key", [&] { delegate->handleWindowDidBecomeKey(other); }},
  };
  // The cases run one after another on the same panel. Settling after each lets postponed work
  // finish, so a late hide or move is caught in the case that caused it.
  for (const auto& c : cases) {
    c.run();
    settle();
    EXPECT_FALSE(delegate->hasViewModel()) << c.name;
    EXPECT_TRUE(panelVisible()) << c.name;
    EXPECT_EQ(panel()->frame().size(), kLabSize) << c.name;
    EXPECT_EQ(panel()->frame().topLeft(), origin) << c.name;
  }
  EXPECT_EQ(delegate->usageTelemetry()->switcherOpens(), 0) << "the lab is not a switcher open";
}

TEST_F(LabPresentationTest, AReopenBringsTheOrderedOutLabForward) {
  // Starts from a hidden panel, so the reopen has to order it in again while keeping the lab's
  // size and making no switcher model.
  panel()->orderOut();  // as leaving the application does
  log.clear();
  EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
  EXPECT_TRUE(panelVisible());
  EXPECT_TRUE(panels.isActive());
  EXPECT_TRUE(log.contains(QStringLiteral("window makeKeyAndOrderFront")));
  EXPECT_EQ(panel()->frame().size(), kLabSize);
  EXPECT_FALSE(delegate->hasViewModel());
}

}  // namespace
}  // namespace quorvix::test
