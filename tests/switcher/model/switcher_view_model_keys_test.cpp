// Keys in the switcher: monitor gating, Escape, arrows, launcher keys and typed codes.
#include "model_test_support.h"

namespace quorvix::test {
namespace {

LauncherAction action(const char* title, const char* letter) {
  LauncherAction a;
  a.id = QString::fromUtf8(title);
  a.title = QString::fromUtf8(title);
  a.shortcut = QString::fromUtf8(letter);
  return a;
}

LauncherItem slot(const char* id, const char* digit, QList<LauncherAction> actions) {
  return {QString::fromUtf8(id), QString::fromUtf8(digit), QString::fromUtf8(id), {}, {}, {}, std::move(actions)};
}

// Mail (a, 3 windows), Notes (b, 1 window), Safari (c, no window); slots 3 (two actions) and 5 (one).
class SwitcherKeys : public ModelTest {
 protected:
  void SetUp() override {
    store->setLauncherItems({slot("three", "3", {action("Open", "a"), action("Eject", "b")}),
                             slot("five", "5", {action("Only", "a")})});
    runApplications({{201, QStringLiteral("com.example.mail"), QStringLiteral("Mail")},
                     {202, QStringLiteral("com.example.notes"), QStringLiteral("Notes")},
                     {203, QStringLiteral("com.example.safari"), QStringLiteral("Safari")}});
    windowQuery->windowCounts = {{201, 3}, {202, 1}};
    makeModel();
    model->start();
    settle();
    showPanel();
  }
  SwitcherApplicationRef mail() const { return record(QStringLiteral("com.example.mail")); }
};

TEST_F(SwitcherKeys, MonitorActsOnlyOnTheVisibleKeyPanelWithoutTextFocus) {
  ASSERT_EQ(keys.monitorCount(), 1u);
  struct Case {
    const char* label;
    std::function<void(FakeSwitcherWindowManager&)> arrange;
    KeyEvent event;
  };
  KeyEvent inTextField = typedKey(QStringLiteral("q"));
  inTextField.firstResponderIsText = true;
  const Case cases[] = {
      {"no window attached", [](FakeSwitcherWindowManager& m) { m.attached = false; }, typedKey("q")},
      {"panel hidden", [](FakeSwitcherWindowManager& m) { m.panel->orderOut(); }, typedKey("q")},
      {"panel visible but another window is key",
       [](FakeSwitcherWindowManager& m) { m.app.key.reset(); }, typedKey("q")},
      {"a text field has focus", [](FakeSwitcherWindowManager&) {}, inTextField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    windowManager->attached = true;
    showPanel();
    c.arrange(*windowManager);
    EXPECT_FALSE(keys.press(c.event));
    EXPECT_EQ(model->inputBuffer(), "");
  }

  windowManager->attached = true;
  showPanel();
  EXPECT_TRUE(type("q"));
  EXPECT_EQ(model->inputBuffer(), "q");

  // Once the model is gone its handler lets everything through.
  model.reset();
  settle();
  EXPECT_EQ(keys.monitorCount(), 0u);
  EXPECT_FALSE(type("q"));
}

TEST_F(SwitcherKeys, ForeignKeyWindowIsNotThePanel) {
  auto foreign = windowManager->app.makeFakePanel({QStringLiteral("Quorvix.SettingsWindow"), true, true});
  foreign->makeKeyAndOrderFront();  // the settings window took key status; the panel stays visible
  EXPECT_TRUE(windowManager->panel->isVisible());
  EXPECT_FALSE(type("q"));
}

TEST_F(SwitcherKeys, EscapeLadder) {
  type("3");
  model->handleApplicationTap(*mail());  // an application tapped while the slot is selected
  type("x");                             // swallowed by the slot
  ASSERT_EQ(model->selectedLauncherID(), "three");
  ASSERT_TRUE(model->selectedApplicationID());

  EXPECT_TRUE(press(KeyCode::escape));
  EXPECT_FALSE(model->selectedLauncherID());
  EXPECT_TRUE(model->selectedApplicationID());
  EXPECT_TRUE(windowManager->panel->isVisible());

  press(KeyCode::escape);
  EXPECT_FALSE(model->selectedApplicationID());
  EXPECT_TRUE(windowManager->panel->isVisible());
  EXPECT_EQ(windowManager->hides, 0);

  type("q");  // no code: kept in the input
  press(KeyCode::escape);
  EXPECT_EQ(windowManager->hides, 1);
  EXPECT_EQ(model->inputBuffer(), "");
}

TEST_F(SwitcherKeys, ArrowsTurnPagesAndAreAlwaysConsumed) {
  EXPECT_TRUE(press(KeyCode::leftArrow));  // first page: nothing changes
  EXPECT_EQ(model->applicationPage(), 0);

  windowQuery->windowCounts[201] = 12;
  model->refreshWindows();
  settle();
  model->handleApplicationTap(*mail());
  EXPECT_TRUE(press(KeyCode::rightArrow));
  EXPECT_EQ(model->windowPage(), 1);
  EXPECT_TRUE(press(KeyCode::rightArrow));  // no third window page
  EXPECT_EQ(model->windowPage(), 1);
  press(KeyCode::leftArrow);
  EXPECT_EQ(model->windowPage(), 0);
  EXPECT_EQ(model->applicationPage(), 0);
}

TEST_F(SwitcherKeys, SlotKeysAndActionLetters) {
  EXPECT_TRUE(type("3"));
  EXPECT_EQ(model->selectedLauncherID(), "three");
  type("c");  // an application's letter while a slot is selected: dropped
  EXPECT_EQ(model->inputBuffer(), "");
  EXPECT_TRUE(activation->calls.empty());

  type("5");  // another slot key, also while one is selected; its only action runs
  EXPECT_EQ(launcher->performed, (std::vector<QString>{"Only"}));
  EXPECT_FALSE(model->selectedLauncherID());

  type("3", ModifierFlag::command);  // the bare key counts
  EXPECT_EQ(model->selectedLauncherID(), "three");
  type("B", ModifierFlag::shift);  // a Shift letter runs the action of the lower-case letter
  EXPECT_EQ(launcher->performed, (std::vector<QString>{"Only", "Eject"}));
  EXPECT_FALSE(model->selectedLauncherID());
  EXPECT_EQ(telemetry->counts.launcherActions, 2);

  type("#", ModifierFlag::shift);  // Shift+3 gives its symbol, which is no slot key
  EXPECT_FALSE(model->selectedLauncherID());
  EXPECT_EQ(model->inputBuffer(), "#");
}

TEST_F(SwitcherKeys, TypedCodesActivateAndSelect) {
  type("b");  // one window: activated at once
  EXPECT_EQ(activation->calls, (std::vector<QString>{"window 202/1"}));
  EXPECT_EQ(telemetry->counts, (UsageCounts{1, 0, 0}));

  type("c");  // no window: the application
  EXPECT_EQ(activation->calls.back(), "application 203");

  type("a");  // three windows: selected
  EXPECT_EQ(model->selectedApplicationID(), mail()->id);
  EXPECT_EQ(model->inputBuffer(), "");
  type("c");
  EXPECT_EQ(activation->calls.back(), "window 201/3");
  EXPECT_EQ(telemetry->counts, (UsageCounts{2, 1, 0}));
  EXPECT_FALSE(model->selectedApplicationID());
}

TEST_F(SwitcherKeys, NoMatchWithASelectionEmptiesTheInput) {
  type("a");
  ASSERT_TRUE(model->selectedApplicationID());
  type("x");  // not one of "a" to "c"
  EXPECT_EQ(model->inputBuffer(), "");
  EXPECT_TRUE(model->selectedApplicationID());
  type("b");  // the next key starts afresh
  EXPECT_EQ(activation->calls.back(), "window 201/2");
}

TEST_F(SwitcherKeys, NoMatchWithoutSelectionKeepsTypingTowardsLongerCodes) {
  runApplications(numberedApplications(27));
  windowQuery->windowCounts.clear();
  refresh();
  type("z");
  EXPECT_EQ(model->inputBuffer(), "z");
  type("a");  // "za": the 26th application
  EXPECT_EQ(activation->calls.back(), "application 126");

  type("\x7f");  // Backspace is typed like any other character
  EXPECT_EQ(model->inputBuffer(), "\x7f");
}

TEST_F(SwitcherKeys, CodesOnAnotherPageDoNotMatch) {
  runApplications(numberedApplications(31));
  refresh();
  type("z");
  type("f");  // position 30, on page 1
  EXPECT_TRUE(activation->calls.empty());
  model->showNextApplicationPage();
  type("z");
  type("f");
  EXPECT_EQ(activation->calls, (std::vector<QString>{"application 131"}));
}

TEST_F(SwitcherKeys, KeysWithoutCharactersAreSwallowedAndDoNothing) {
  EXPECT_TRUE(press(KeyCode::unknown));
  EXPECT_EQ(model->inputBuffer(), "");
  EXPECT_TRUE(activation->calls.empty());
}

}  // namespace
}  // namespace quorvix::test
