// The lab's controller driven through its key monitor and surface callbacks, toasts on virtual time.
#include "devtools/mock_scenario_controller.h"

#include "platform/dispatch/manual_executor.h"
#include "support/fakes/fake_key_event_monitor.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace std::chrono_literals;
using test::specialKey;
using test::typedKey;

class MockScenarioControllerTest : public ::testing::Test {
 protected:
  void start(const QString& scenario = kDefaultMockScenarioID) {
    controller->startKeyboardMonitor();
    if (scenario != kDefaultMockScenarioID) controller->setSelectedScenarioID(scenario);
  }
  // Presses every character of `keys` in turn; each must be consumed.
  void type(const QString& keys) {
    for (QChar c : keys) EXPECT_TRUE(monitor.press(typedKey(QString(c))));
  }
  void press(std::uint16_t keyCode) { EXPECT_TRUE(monitor.press(specialKey(keyCode))); }

  QStringList displayedCodes() const {
    QStringList codes;
    for (const DisplayedApplication& row : controller->displayedApplications()) codes << row.shortcutCode;
    return codes;
  }
  QString selectedName() const {
    const SwitcherApplicationRef selected = controller->selectedApplication();
    return selected ? selected->storedDisplayName : QString();
  }
  QString toast() const { return controller->toastMessage().value_or(QString()); }

  ManualExecutor executor;
  test::FakeKeyEventMonitor monitor;
  std::shared_ptr<MockScenarioController> controller =
      MockScenarioController::create({.executor = &executor, .keyEventMonitor = &monitor, .icons = nullptr});
};

TEST_F(MockScenarioControllerTest, StartingLoadsTheSelectedScenarioAndTakesEveryKeyUntilStopped) {
  EXPECT_TRUE(controller->applications().empty());
  EXPECT_EQ(controller->selectedScenarioID(), QStringLiteral("crowded-engineer"));
  EXPECT_EQ(controller->launchers().size(), 10);
  EXPECT_EQ(monitor.monitorCount(), 0u);

  start();
  EXPECT_EQ(displayedCodes().join(""), QStringLiteral("abcdefghijkl"));
  EXPECT_EQ(toast(), QStringLiteral("Loaded scenario: Crowded Engineer Workspace"));
  EXPECT_EQ(monitor.monitorCount(), 1u);

  KeyEvent textFieldKey = typedKey(QStringLiteral("q"));
  textFieldKey.firstResponderIsText = true;
  EXPECT_TRUE(monitor.press(textFieldKey));
  EXPECT_TRUE(monitor.press(typedKey(QString())));

  // Showing the lab again reloads (new records, a fresh toast) but installs no second monitor.
  const QUuid firstID = controller->applications().front()->id;
  controller->startKeyboardMonitor();
  EXPECT_EQ(monitor.monitorCount(), 1u);
  EXPECT_NE(controller->applications().front()->id, firstID);
  EXPECT_TRUE(controller->inputBuffer().isEmpty());

  controller->stopKeyboardMonitor();
  EXPECT_EQ(monitor.monitorCount(), 0u);
  EXPECT_FALSE(monitor.press(typedKey(QStringLiteral("a"))));
}

TEST_F(MockScenarioControllerTest, DestroyingTheControllerRemovesItsMonitor) {
  start();
  ASSERT_EQ(monitor.monitorCount(), 1u);
  controller.reset();
  EXPECT_EQ(monitor.monitorCount(), 0u);
  EXPECT_FALSE(monitor.press(typedKey(QStringLiteral("a"))));
  executor.advanceBy(3s);  // the pending toast timer finds no controller
}

TEST_F(MockScenarioControllerTest, ArrowsTurnApplicationPagesAndAreAlwaysConsumed) {
  start(QStringLiteral("forty-apps"));
  EXPECT_EQ(controller->applicationPageCount(), 2);
  EXPECT_EQ(displayedCodes().size(), 30);
  EXPECT_EQ(displayedCodes().mid(24), (QStringList{"y", "za", "zb", "zc", "zd", "ze"}));

  press(KeyCode::leftArrow);
  EXPECT_EQ(controller->applicationPage(), 0);
  press(KeyCode::rightArrow);
  EXPECT_EQ(controller->applicationPage(), 1);
  EXPECT_EQ(displayedCodes().join(""), QStringLiteral("abcdefghij"));
  EXPECT_EQ(controller->displayedApplications().front().application->storedDisplayName,
            controller->applications()[30]->storedDisplayName);
  press(KeyCode::rightArrow);
  EXPECT_EQ(controller->applicationPage(), 1);

  // Typing "a" on page two selects the page's first row (two windows), whose windows then use its page code.
  type(QStringLiteral("a"));
  EXPECT_EQ(selectedName(), controller->applications()[30]->storedDisplayName);
  ASSERT_EQ(controller->displayedWindows().size(), 2u);
  EXPECT_EQ(controller->displayedWindows()[1].fullShortcutCode, QStringLiteral("ab"));
  // With an application selected the arrows page its windows, not the applications.
  press(KeyCode::leftArrow);
  EXPECT_EQ(controller->applicationPage(), 1);
  EXPECT_EQ(selectedName(), controller->applications()[30]->storedDisplayName);
}

TEST_F(MockScenarioControllerTest, TypedCodesSelectOrReportWouldBeActivations) {
  struct Step {
    const char* scenario;  // loaded before the keys
    const char* keys;
    const char* selected;  // the selected application afterwards, "" for none
    const char* toast;     // the toast afterwards; none: still the scenario's "Loaded scenario: " toast
    const char* input;
  };
  const Step steps[] = {
      // One window: the window's activation message; the input clears.
      {"crowded-engineer", "h", "", "Focused Spotify \u2192 Deep Focus", ""},
      // Two or more windows: selected; a window code then reports that window.
      {"crowded-engineer", "a", "Visual Studio Code", nullptr, ""},
      {"crowded-engineer", "ab", "", "Focused Visual Studio Code \u2192 docker-compose.yml", ""},
      {"crowded-engineer", "A", "Visual Studio Code", nullptr, ""},
      // No windows: "Activated" and the name.
      {"mixed-density", "c", "", "Activated Music", ""},
      // Unmatched characters gather until the resolver's reset.
      {"crowded-engineer", "qqqq", "", nullptr, "qqqq"},
      {"crowded-engineer", "qqqqq", "", "No shortcut matched. Input reset.", ""},
      {"crowded-engineer", "\t", "", nullptr, "\t"},
      // While an application is selected an unknown window code waits for more.
      {"crowded-engineer", "az", "Visual Studio Code", nullptr, "z"},
  };
  controller->startKeyboardMonitor();
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.scenario) + " / " + step.keys);
    controller->setSelectedScenarioID(QString::fromUtf8(step.scenario));
    type(QString::fromUtf8(step.keys));
    EXPECT_EQ(selectedName(), QString::fromUtf8(step.selected));
    const QString loaded = QStringLiteral("Loaded scenario: ") +
                           (step.scenario == std::string("mixed-density") ? QStringLiteral("Mixed Single, Empty, and Busy Apps")
                                                                          : QStringLiteral("Crowded Engineer Workspace"));
    EXPECT_EQ(toast(), step.toast ? QString::fromUtf8(step.toast) : loaded);
    EXPECT_EQ(controller->inputBuffer(), QString::fromUtf8(step.input));
  }
}

TEST_F(MockScenarioControllerTest, WindowPagesOfABusyApplication) {
  start(QStringLiteral("twenty-five-windows"));
  type(QStringLiteral("a"));
  ASSERT_EQ(selectedName(), QStringLiteral("Visual Studio Code"));
  EXPECT_EQ(controller->windowPageCount(), 3);
  EXPECT_EQ(controller->displayedWindows().size(), 10u);

  press(KeyCode::rightArrow);
  press(KeyCode::rightArrow);
  press(KeyCode::rightArrow);
  EXPECT_EQ(controller->windowPage(), 2);
  const auto lastPage = controller->displayedWindows();
  ASSERT_EQ(lastPage.size(), 5u);
  EXPECT_EQ(lastPage.front().shortcutCode, QStringLiteral("a"));
  EXPECT_EQ(lastPage.front().fullShortcutCode, QStringLiteral("aa"));
  EXPECT_EQ(lastPage.front().window.id, controller->applications()[0]->windows.get()[20].id);

  // "c" on the last page is the application's 23rd window; its record keeps its whole-list codes.
  type(QStringLiteral("c"));
  const SwitcherWindow& target = controller->applications()[0]->windows.get()[22];
  EXPECT_EQ(toast(), *target.activationMessage);
  EXPECT_EQ(target.shortcutCode, QStringLiteral("w"));
  EXPECT_FALSE(controller->selectedApplicationID());
  EXPECT_EQ(controller->windowPage(), 0);
}

TEST_F(MockScenarioControllerTest, LauncherSlotsTakeTheirDigitThenAnActionLetter) {
  start();
  const LauncherItem& second = controller->launchers().at(1);
  type(QStringLiteral("2"));
  EXPECT_EQ(controller->selectedLauncherID(), second.id);
  EXPECT_EQ(toast(), QStringLiteral("Launcher 2: ") + second.title);

  // Keys that are no action of the slot are swallowed without reaching the input.
  type(QStringLiteral("q"));
  EXPECT_EQ(controller->selectedLauncherID(), second.id);
  EXPECT_TRUE(controller->inputBuffer().isEmpty());

  type(QStringLiteral("b"));
  EXPECT_FALSE(controller->selectedLauncherID());
  EXPECT_EQ(toast(), QStringLiteral("Launcher 2-B: ") + second.actions.at(1).title);

  // A slot with exactly one action runs it at once.
  LauncherItem single = second;
  single.actions = {second.actions.front()};
  controller->selectLauncher(single);
  EXPECT_FALSE(controller->selectedLauncherID());
  EXPECT_EQ(toast(), QStringLiteral("Launcher 2-A: ") + second.actions.front().title);
}

TEST_F(MockScenarioControllerTest, EscapeLeavesTheLauncherThenTheApplicationThenResetsThePages) {
  start(QStringLiteral("forty-apps"));
  press(KeyCode::rightArrow);
  type(QStringLiteral("a2"));
  ASSERT_TRUE(controller->selectedLauncherID());
  ASSERT_TRUE(controller->selectedApplicationID());

  press(KeyCode::escape);
  EXPECT_FALSE(controller->selectedLauncherID());
  EXPECT_TRUE(controller->selectedApplicationID());

  press(KeyCode::escape);
  EXPECT_FALSE(controller->selectedApplicationID());
  EXPECT_EQ(controller->applicationPage(), 1);
  EXPECT_NE(toast(), QStringLiteral("Dismissed scenario switcher"));

  press(KeyCode::escape);
  EXPECT_EQ(controller->applicationPage(), 0);
  EXPECT_EQ(toast(), QStringLiteral("Dismissed scenario switcher"));
}

TEST_F(MockScenarioControllerTest, TapsAndPageRequests) {
  start(QStringLiteral("twenty-five-windows"));
  const auto& apps = controller->applications();
  controller->selectLauncher(controller->launchers().front());

  // Two or more windows: selected, the launcher selection stays; one window: reported.
  controller->handleApplicationTap(*apps[1]);
  EXPECT_EQ(controller->selectedApplicationID(), apps[1]->id);
  EXPECT_TRUE(controller->selectedLauncherID());
  controller->handleApplicationTap(*apps[2]);
  EXPECT_FALSE(controller->selectedApplicationID());
  EXPECT_EQ(toast(), *apps[2]->windows.get().front().activationMessage);

  SwitcherWindow untitledMessage = apps[0]->windows.get()[3];
  untitledMessage.activationMessage.reset();
  controller->focusWindow(untitledMessage);
  EXPECT_EQ(toast(), QStringLiteral("Focused ") + untitledMessage.title);
  EXPECT_TRUE(controller->selectedLauncherID()) << "a window activation leaves the launcher alone";

  controller->changeWindowPage(1);  // nothing selected
  EXPECT_EQ(controller->windowPage(), 0);
  controller->handleApplicationTap(*apps[0]);
  for (int page : {-1, 3, 99}) {
    controller->changeWindowPage(page);
    EXPECT_EQ(controller->windowPage(), 0) << page;
  }
  controller->changeWindowPage(2);
  EXPECT_EQ(controller->windowPage(), 2);

  for (int page : {-1, 1}) {
    controller->changeApplicationPage(page);
    EXPECT_EQ(controller->applicationPage(), 0) << page;
  }
  EXPECT_TRUE(controller->selectedApplicationID()) << "an ignored request changes nothing";
  controller->changeApplicationPage(0);
  EXPECT_FALSE(controller->selectedApplicationID());
}

TEST_F(MockScenarioControllerTest, ToastsLeaveAfterTheirLifetimeUnlessReplaced) {
  start();
  executor.advanceBy(2199ms);
  EXPECT_EQ(toast(), QStringLiteral("Loaded scenario: Crowded Engineer Workspace"));
  executor.advanceBy(1ms);
  EXPECT_FALSE(controller->toastMessage());

  // A newer toast replaces the shown one; the older timer then finds another text.
  type(QStringLiteral("h"));
  executor.advanceBy(1s);
  controller->setSelectedScenarioID(QStringLiteral("unknown-id"));
  EXPECT_EQ(toast(), QStringLiteral("Loaded scenario: unknown-id"));
  EXPECT_EQ(controller->applications().size(), 12u);
  executor.advanceBy(1200ms);
  EXPECT_EQ(toast(), QStringLiteral("Loaded scenario: unknown-id"));
  executor.advanceBy(1000ms);
  EXPECT_FALSE(controller->toastMessage());

  // The same text twice: the first timer ends the second showing early, as the texts compare equal.
  controller->setSelectedScenarioID(QStringLiteral("long-names"));
  const QUuid firstLoad = controller->applications().front()->id;
  executor.advanceBy(1s);
  controller->setSelectedScenarioID(QStringLiteral("long-names"));
  EXPECT_NE(controller->applications().front()->id, firstLoad) << "the same scenario loads afresh";
  executor.advanceBy(1200ms);
  EXPECT_FALSE(controller->toastMessage());
}

TEST_F(MockScenarioControllerTest, ObserversHearLaterChangesOnly) {
  int changes = 0;
  const auto subscriptions = controller->observe([&] { ++changes; });
  EXPECT_EQ(changes, 0);
  start();
  EXPECT_GT(changes, 0);
  const int afterStart = changes;
  executor.advanceBy(3s);
  EXPECT_EQ(changes, afterStart + 1);  // the toast left
}

}  // namespace
}  // namespace quorvix
