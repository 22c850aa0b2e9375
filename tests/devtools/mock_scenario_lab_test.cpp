// The lab's views and its host: palettes per appearance, the layout around the real surface, the pickers,
// the toast's leaving, and how the panel is sized and shown.
#include "devtools/mock_scenario_lab.h"

#include "platform/dispatch/manual_executor.h"
#include "support/fakes/fake_key_event_monitor.h"
#include "view/layout_tree.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace std::chrono_literals;

// Records what the lab asks of the panel's manager, with a plain stand-in panel.
class RecordingPanel final : public PanelWindow {
 public:
  const WindowClass& windowClass() const override { return class_; }
  bool isVisible() const override { return false; }
  bool isKeyWindow() const override { return false; }
  bool isMainWindow() const override { return false; }
  // The origin stays at zero because the positioning setters do nothing; the size is the last
  // content size set, or an empty size before that.
  QRectF frame() const override { return QRectF(QPointF(), contentSize.value_or(QSizeF())); }
  std::optional<Screen> screen() const override { return std::nullopt; }
  void setFrameOrigin(QPointF) override {}
  void setContentSize(QSizeF size) override { contentSize = size; }
  void setMinSize(QSizeF size) override { minSize = size; }
  void setMaxSize(QSizeF size) override { maxSize = size; }
  void center() override {}
  void setTitle(const QString&) override {}
  void setFrameAutosaveName(const QString&) override {}
  void setTabbingMode(WindowTabbingMode) override {}
  void setReleasedWhenClosed(bool) override {}
  void setOpaque(bool) override {}
  void setBackgroundColor(const QColor&) override {}
  void setHasShadow(bool) override {}
  void setLevel(int) override {}
  void setIgnoresMouseEvents(bool) override {}
  void setRestorable(bool) override {}
  void setHidesOnDeactivate(bool) override {}
  void setMovableByWindowBackground(bool) override {}
  void setCollectionBehavior(unsigned) override {}
  void orderFrontRegardless() override {}
  void orderOut() override {}
  void makeKeyAndOrderFront() override {}
  void makeMainWindow() override {}
  bool hasFrameView() const override { return true; }
  void setFrameLayer(const FrameLayer&) override {}

  // Empty until the matching setter is called. A test can reset one and see from its new value
  // that the lab has set it again.
  std::optional<QSizeF> contentSize, minSize, maxSize;

 private:
  WindowClass class_{QStringLiteral("Test.Panel")};
};

// Stands in for the panel's manager and writes its calls into one list, so tests can check their
// order as well as their number. It holds the panel but neither moves nor shows it.
class RecordingWindowManager final : public SwitcherWindowControlling {
 public:
  std::shared_ptr<PanelWindow> window() const override { return panel; }
  void attach(std::shared_ptr<PanelWindow> w) override { panel = std::move(w); }
  void show() override { calls.push_back("show"); }
  void hide() override { calls.push_back("hide"); }
  void positionOnMouseScreen(PanelWindow&) override { calls.push_back("position"); }

  std::shared_ptr<PanelWindow> panel;
  std::vector<std::string> calls;
};

TEST(MockScenarioLabViewTest, AppearancePicksThePaletteAndScheme) {
  struct Case {
    MockScenarioAppearance appearance;
    ColorScheme system;
    SwitcherThemeChoice choice;
    SwitcherColorMode mode;
    ColorScheme drawn;
  };
  using A = MockScenarioAppearance;
  using C = SwitcherThemeChoice;
  using M = SwitcherColorMode;
  using S = ColorScheme;
  // Only the system rows depend on the desktop's scheme: dark gives the lean dark palette, light
  // the original light one. The other three appearances expect the same result under both schemes,
  // and both original and lean are drawn dark.
  const Case cases[] = {
      {A::system, S::dark, C::lean, M::dark, S::dark},          {A::system, S::light, C::original, M::light, S::light},
      {A::original, S::dark, C::original, M::dark, S::dark},    {A::original, S::light, C::original, M::dark, S::dark},
      {A::lean, S::dark, C::lean, M::dark, S::dark},            {A::lean, S::light, C::lean, M::dark, S::dark},
      {A::light, S::dark, C::original, M::light, S::light},     {A::light, S::light, C::original, M::light, S::light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rawValue(c.appearance).toStdString() + (c.system == S::dark ? " dark" : " light"));
    // The addresses are compared, so the lab has to hand out the shared theme object itself; a
    // copy with equal colours would fail.
    EXPECT_EQ(&resolvedLabTheme(c.appearance, c.system), &theme(c.choice, c.mode));
    MockScenarioLabView view;
    view.appearance = c.appearance;
    view.systemColorScheme = c.system;
    // The environment passed in is a default one, so the scheme found here is the one the lab has
    // put in.
    EXPECT_EQ(view.labEnvironment({}).appearance.scheme, c.drawn);
  }
  QStringList titles;
  for (MockScenarioAppearance a : allMockScenarioAppearances) titles << title(a);
  EXPECT_EQ(titles, (QStringList{"System", "Original", "Lean", "Light"}));
}

// The lab receives plain pointers to the executor and the key monitor, so both must outlive it.
// Each test keeps its lab in a local variable, which is destroyed before the fixture's members.
// The executor also supplies the time for the animations, so one call to advanceBy moves the
// toast's timer and its fading together.
class MockScenarioLabTest : public ::testing::Test {
 protected:
  // The default member initialisers have already run, so both the panel and the manager exist
  // here.
  MockScenarioLabTest() { windowManager->panel = panel; }

  std::unique_ptr<MockScenarioLab> makeLab(bool withPanel = true) {
    // This clears the manager's pointer; the fixture's own panel stays alive but the lab can't
    // reach it.
    if (!withPanel) windowManager->panel.reset();
    return std::make_unique<MockScenarioLab>(MockScenarioLab::Environment{
        .executor = &executor, .keyEventMonitor = &monitor, .icons = nullptr, .windowManager = windowManager});
  }
  // What a host draws now: the lab's root in its environment, with animations on virtual time.
  View root(MockScenarioLab& lab) {
    // The environment is new on each call, but the animation driver is the fixture's, so a fade
    // that has begun carries on from one layout to the next.
    SwitcherViewEnvironment env;
    env.animations = &animations;
    return lab.body(env);
  }
  // A tree is a snapshot of the lab at this moment. After a tap, a key or a step in time, a test
  // has to lay out again to see the effect.
  LayoutTree layout(MockScenarioLab& lab) { return LayoutTree(root(lab), QSizeF(kMockScenarioLabWidth, kMockScenarioLabHeight)); }

  ManualExecutor executor;
  // Turns the executor's virtual time into seconds. The executor is declared first, so it exists
  // before this clock can be read.
  AnimationDriver animations{[this] { return std::chrono::duration<double>(executor.now().time_since_epoch()).count(); }};
  test::FakeKeyEventMonitor monitor;
  std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
  std::shared_ptr<RecordingWindowManager> windowManager = std::make_shared<RecordingWindowManager>();
};

TEST_F(MockScenarioLabTest, AppearingLoadsFixesThePanelAndShowsIt) {
  auto lab = makeLab();
  // Creating the lab loads nothing; the scenario arrives with handleAppear.
  EXPECT_TRUE(lab->controller()->applications().empty());
  lab->handleAppear();
  EXPECT_EQ(lab->controller()->applications().size(), 12u);
  EXPECT_EQ(monitor.monitorCount(), 1u);
  const QSizeF size(1192, 752);
  // Equal minimum and maximum sizes leave the panel no room to be resized.
  EXPECT_EQ(panel->minSize, size);
  EXPECT_EQ(panel->maxSize, size);
  EXPECT_EQ(panel->contentSize, size);
  // The panel is placed before it is shown, so it doesn't appear in one spot and then jump to
  // another.
  EXPECT_EQ(windowManager->calls, (std::vector<std::string>{"position", "show"}));

  // Another scenario re-fixes and re-centres the panel without showing it; the same one does nothing more.
  panel->contentSize.reset();
  lab->controller()->setSelectedScenarioID(QStringLiteral("forty-apps"));
  lab->controller()->setSelectedScenarioID(QStringLiteral("forty-apps"));
  // The size was cleared above, so having a value again proves that the change of scenario set it
  // anew.
  EXPECT_EQ(panel->contentSize, size);
  EXPECT_EQ(windowManager->calls, (std::vector<std::string>{"position", "show", "position"}));

  lab->handleDisappear();
  EXPECT_EQ(monitor.monitorCount(), 0u);
}

TEST_F(MockScenarioLabTest, WithoutAPanelTheManagerIsStillAskedToShow) {
  auto lab = makeLab(false);
  lab->handleAppear();
  // Positioning needs a reference to a panel. With none there is nothing to pass, so that call is
  // left out while show is still made.
  EXPECT_EQ(windowManager->calls, std::vector<std::string>{"show"});
}

TEST_F(MockScenarioLabTest, TheRealSurfaceSitsUnderTheToolbarWithNoPermissionNotice) {
  auto lab = makeLab();
  // Choosing light explicitly keeps the colour check below independent of the scheme of the
  // machine that runs the test.
  lab->setAppearance(MockScenarioAppearance::light);
  lab->handleAppear();
  monitor.press(test::typedKey(QStringLiteral("a")));  // selects the editor: its windows are listed
  const LayoutTree tree = layout(*lab);

  EXPECT_EQ(tree.find(QStringLiteral("mock-lab"))->frame, QRectF(0, 0, 1192, 752));
  const TaggedNode toolbar = *tree.find(QStringLiteral("lab-toolbar"));
  const TaggedNode surface = *tree.find(QStringLiteral("switcher-surface"));
  EXPECT_EQ(toolbar.frame.left(), 16);
  EXPECT_EQ(toolbar.frame.top(), 16);
  // The panel's width of 1192 less a margin of 16 on both sides.
  EXPECT_EQ(toolbar.frame.width(), 1160);
  EXPECT_EQ(surface.frame.size(), QSizeF(1160, 648));
  EXPECT_EQ(surface.frame.top(), toolbar.frame.bottom() + 14);
  // With 16 above the toolbar, a gap of 14 and a surface 648 high, this leaves the toolbar at most
  // 736 - 648 - 14 - 16 = 58. A taller toolbar would push the surface into the bottom margin.
  EXPECT_LE(surface.frame.bottom(), 752 - 16);
  EXPECT_EQ(tree.find(QStringLiteral("lab-title"))->text, QStringLiteral("Scenario Lab"));
  EXPECT_EQ(tree.find(QStringLiteral("lab-subtitle"))->text,
            QStringLiteral("Interactive mock data for crowded switcher states"));
  EXPECT_EQ(tree.find(QStringLiteral("lab-scenario-picker"))->frame.width(), 320);
  EXPECT_EQ(tree.find(QStringLiteral("lab-appearance-picker"))->frame.width(), 240);
  EXPECT_EQ(tree.find(QStringLiteral("lab-scenario-picker"))->text, QStringLiteral("Crowded Engineer Workspace"));
  // The selected editor has three windows in this scenario, one row for each.
  EXPECT_EQ(tree.findAll(QStringLiteral("window-row")).size(), 3u);
  EXPECT_FALSE(tree.find(QStringLiteral("permission-notice")));
  // The light appearance draws the original light palette.
  const SwitcherTheme& light = theme(SwitcherThemeChoice::original, SwitcherColorMode::light);
  EXPECT_EQ(tree.find(QStringLiteral("lab-title"))->foreground,
            viewColor(light.primaryText, ThemeAppearance{ColorScheme::light, {}}));

  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/mock_lab");
  ASSERT_TRUE(QDir().mkpath(dir));
  // The picture is kept for viewing; the test checks that it can be saved and doesn't compare its
  // pixels.
  EXPECT_TRUE(renderToImage(root(*lab), QSizeF(1192, 752), 2).save(dir + QStringLiteral("/light-selected.png")));
}

TEST_F(MockScenarioLabTest, PickersChangeTheAppearanceAndTheScenario) {
  auto lab = makeLab();
  lab->handleAppear();
  LayoutTree tree = layout(*lab);
  ASSERT_TRUE(tree.tap(tree.find(QStringLiteral("lab-appearance-lean"))->frame.center()));
  EXPECT_EQ(lab->appearance(), MockScenarioAppearance::lean);

  // The pop-up's list opens under its button, over the surface; a click off it closes it unchanged.
  tree = layout(*lab);
  // This frame is used again after the list has closed, so the picker must not move when the list
  // opens or shuts.
  const QRectF picker = tree.find(QStringLiteral("lab-scenario-picker"))->frame;
  ASSERT_TRUE(tree.tap(picker.center()));
  tree = layout(*lab);
  const std::optional<TaggedNode> menu = tree.find(QStringLiteral("lab-scenario-menu"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->frame.left(), picker.left());
  EXPECT_EQ(menu->frame.width(), picker.width());
  EXPECT_GT(menu->frame.top(), picker.bottom());
  std::vector<TaggedNode> options = tree.findAll(QStringLiteral("lab-scenario-option"));
  // One entry for each scenario in the options table, in the same order, so index 3 below is
  // twenty-five-windows.
  ASSERT_EQ(options.size(), 7u);
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/mock_lab")));
  EXPECT_TRUE(renderToImage(root(*lab), QSizeF(1192, 752), 2)
                  .save(QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/mock_lab/lean-scenario-menu.png")));
  EXPECT_EQ(options.at(3).text, QStringLiteral("Twenty-Five Windows in One App"));
  // This point lies on the surface and away from the list. The open list has to take the click,
  // and the scenario and the toast have to stay as they were.
  ASSERT_TRUE(tree.tap(QPointF(300, 600)));
  EXPECT_FALSE(lab->isScenarioMenuOpen());
  EXPECT_EQ(lab->controller()->selectedScenarioID(), QStringLiteral("crowded-engineer"));
  EXPECT_EQ(lab->controller()->toastMessage(), QStringLiteral("Loaded scenario: Crowded Engineer Workspace"))
      << "the click went to the list's catcher, not to the surface below";

  tree = layout(*lab);
  ASSERT_TRUE(tree.tap(picker.center()));
  tree = layout(*lab);
  options = tree.findAll(QStringLiteral("lab-scenario-option"));
  ASSERT_TRUE(tree.tap(options.at(3).frame.center()));
  EXPECT_FALSE(lab->isScenarioMenuOpen());
  EXPECT_EQ(lab->controller()->selectedScenarioID(), QStringLiteral("twenty-five-windows"));
  // Three applications show that the tap loaded the scenario's records and did more than change
  // the picker's text.
  EXPECT_EQ(lab->controller()->applications().size(), 3u);
  tree = layout(*lab);
  EXPECT_EQ(tree.find(QStringLiteral("lab-scenario-picker"))->text, QStringLiteral("Twenty-Five Windows in One App"));
  EXPECT_FALSE(tree.find(QStringLiteral("lab-scenario-menu")));
}

TEST_F(MockScenarioLabTest, TappingTheSurfaceReachesTheController) {
  auto lab = makeLab();
  lab->handleAppear();
  LayoutTree tree = layout(*lab);
  const std::vector<TaggedNode> rows = tree.findAll(QStringLiteral("application-row"));
  ASSERT_EQ(rows.size(), 12u);
  ASSERT_TRUE(tree.tap(rows[7].frame.center()));  // one window: reported, nothing selected
  EXPECT_EQ(lab->controller()->toastMessage(), QStringLiteral("Focused Spotify \u2192 Deep Focus"));
  // This row has three windows, so there is no single one to focus and the application is selected
  // instead.
  ASSERT_TRUE(tree.tap(rows[0].frame.center()));
  EXPECT_EQ(lab->controller()->selectedApplication()->storedDisplayName, QStringLiteral("Visual Studio Code"));
}

TEST_F(MockScenarioLabTest, TheToastShowsAtOnceAndLeavesUpwardsWhileFading) {
  auto lab = makeLab();
  lab->handleAppear();
  LayoutTree tree = layout(*lab);
  const TaggedNode toast = *tree.find(QStringLiteral("lab-toast"));
  EXPECT_EQ(toast.text, QStringLiteral("Loaded scenario: Crowded Engineer Workspace"));
  EXPECT_EQ(toast.frame.top(), 18);
  // Right after loading the toast is fully opaque, so it has no fade on arrival.
  EXPECT_DOUBLE_EQ(toast.opacity, 1.0);

  executor.advanceBy(2200ms);  // the controller drops the message; the toast begins to leave
  // The message has gone from the controller, yet the toast has to stay in the layout or there
  // would be nothing left to fade.
  ASSERT_TRUE(layout(*lab).find(QStringLiteral("lab-toast")));
  executor.advanceBy(100ms);
  tree = layout(*lab);
  ASSERT_TRUE(tree.find(QStringLiteral("lab-toast")));
  // At 2300 ms the toast is partly transparent and at 2400 ms it is gone, so leaving takes more
  // than 100 ms and no more than 200.
  EXPECT_GT(tree.find(QStringLiteral("lab-toast"))->opacity, 0.0);
  EXPECT_LT(tree.find(QStringLiteral("lab-toast"))->opacity, 1.0);
  EXPECT_TRUE(animations.isAnimating());

  executor.advanceBy(100ms);
  EXPECT_FALSE(layout(*lab).find(QStringLiteral("lab-toast")));
  // The driver has to come to rest once the toast is gone, or a host would go on drawing frames
  // for nothing.
  EXPECT_FALSE(animations.isAnimating());

  // A new message shows at once at full opacity.
  monitor.press(test::typedKey(QStringLiteral("h")));
  // The key h stands for the eighth row, which has one window, so pressing it reports that window
  // at once in a new toast.
  EXPECT_DOUBLE_EQ(layout(*lab).find(QStringLiteral("lab-toast"))->opacity, 1.0);
}

TEST_F(MockScenarioLabTest, TheSystemAppearanceIsFollowedWithoutARestart) {
  // The palette belongs to the whole process, so it is saved here and put back below for the tests
  // that follow.
  const QPalette original = QGuiApplication::palette();
  auto lab = makeLab();
  int changes = 0;
  // The subscriptions are kept in a variable so that they last beyond this statement while the
  // palette changes.
  const auto subscriptions = lab->observe([&] { ++changes; });
  // Only the window colour differs between the two palettes, so its brightness alone has to decide
  // the scheme.
  for (const auto& [window, scheme] : {std::pair{QColor(30, 30, 32), ColorScheme::dark},
                                       std::pair{QColor(236, 236, 238), ColorScheme::light}}) {
    QPalette palette = original;
    palette.setColor(QPalette::Window, window);
    QGuiApplication::setPalette(palette);
    // Nothing runs the event loop between setting the palette and this check, so the lab has to
    // know the new scheme by the time setPalette returns.
    EXPECT_EQ(lab->systemColorScheme(), scheme);
    EXPECT_EQ(&lab->view().labEnvironment({}).palette(), &resolvedLabTheme(MockScenarioAppearance::system, scheme));
  }
  QGuiApplication::setPalette(original);
  // Counted after the palette is restored. From a light start the switches are to dark and to
  // light; from a dark start they are to light and back to dark. Both give at least two, and
  // further reports are allowed.
  EXPECT_GE(changes, 2);
}

TEST_F(MockScenarioLabTest, DestroyingTheLabGivesTheKeysBack) {
  auto lab = makeLab();
  lab->handleAppear();
  // A true result means that the lab took the key, so it was holding the monitor before it is
  // destroyed.
  ASSERT_TRUE(monitor.press(test::typedKey(QStringLiteral("a"))));
  // The lab is destroyed without handleDisappear, so its destruction has to remove the monitor.
  lab.reset();
  EXPECT_EQ(monitor.monitorCount(), 0u);
  // Runs past the 2200 ms after which a toast is dropped. A timer still pointing at the destroyed
  // lab would fire here.
  executor.advanceBy(3s);
}

}  // namespace
}  // namespace quorvix
