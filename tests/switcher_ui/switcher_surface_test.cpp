// The whole surface: focus rules, the strip, divider and panel row, clicks reaching each callback, themes.
#include "surface_fixtures.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

// Builds the switcher surface from shared fixtures, lays its body out and reads the result back by
// tag: frames, paints, opacities and tap results. Data runs from the view's fields through
// body(environment) and layOut into the tree, so each test sets its fields and callbacks before it
// lays out. Taps go the other way, from a point in the tree to a callback stored in the view. The
// dark environment below serves all the tests, and the last one sets a light palette against it.
const SwitcherViewEnvironment kDark = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);

TEST(SwitcherSurfaceTest, FocusGoesToAtMostOnePanelAndToNeitherWhileASlotIsSelected) {
  struct Case {
    const char* name;
    bool application, staleApplication, launcher;
    bool applicationsFocused, windowsFocused;
  };
  // With no selection the applications panel has the focus, and a selected application hands it to
  // the windows panel. A selected slot takes it from both, even with an application selected as
  // well. An id that matches no record also leaves both without it, so a stale selection is not
  // the same as none.
  const Case cases[] = {
      {"nothing selected", false, false, false, true, false},
      {"application selected", true, false, false, false, true},
      {"slot selected", false, false, true, false, false},
      {"application and slot", true, false, true, false, false},
      {"selected record gone", false, true, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new surface for each case, so that no selection carries over from the row before.
    SwitcherSurfaceView s = fixtureSurface(45);
    if (k.application) selectApplication(s, 1, 12);
    if (k.staleApplication) s.selectedApplicationID = QUuid::createUuid();
    if (k.launcher) s.selectedLauncherID = s.launchers.at(0).id;
    EXPECT_EQ(s.isApplicationsPanelFocused(), k.applicationsFocused);
    EXPECT_EQ(s.isWindowsPanelFocused(), k.windowsFocused);
    // The focus shows in the pagination bars (both have two pages here).
    const LayoutTree tree = layOut(s.body(kDark));
    const auto pages = tree.findAll("pagination-page");  // the applications' two, then the windows' two
    EXPECT_EQ(pages.at(0).opacity, k.applicationsFocused ? 1.0 : 0.55);
    // Index 2 is the first page button of the windows bar, so it is read only where an application
    // with twelve windows is selected.
    if (k.application) {
      EXPECT_EQ(pages.at(2).opacity, k.windowsFocused ? 1.0 : 0.55);
    }
    if (k.staleApplication) {
      EXPECT_FALSE(tree.find("window-header"));
    }
  }
}

TEST(SwitcherSurfaceTest, StripDividerAndTheCentredPanelRow) {
  const LayoutTree tree = layOut(fixtureSurface().body(kDark));
  // The strip's 106 points and the divider's 1 put the panel row at y 107. Its 536 points end at
  // 643, which leaves 5 below it in the surface's 648.
  EXPECT_EQ(tree.find("switcher-surface")->frame, QRectF(0, 0, 1160, 648));
  EXPECT_EQ(tree.find("launcher-strip")->frame, QRectF(0, 0, 1160, 106));
  EXPECT_EQ(tree.find("launcher-divider")->frame, QRectF(0, 106, 1160, 1));
  EXPECT_EQ(tree.find("launcher-divider")->fill, ViewPaint(kDark.color(kDark.palette().launcherDivider)));
  // 600 + 2 + 560 = 1162 in 1160: centred, one point under the clip at each side.
  EXPECT_EQ(tree.find("panel-row")->frame, QRectF(-1, 107, 1162, 536));
  // From x -1 the applications panel runs to 599, the separator to 601 and the windows panel to
  // 1161, one point past the surface's right edge.
  EXPECT_EQ(tree.find("applications-panel-frame")->frame, QRectF(-1, 107, 600, 536));
  EXPECT_EQ(tree.find("panel-separator")->frame, QRectF(599, 107, 2, 536));
  EXPECT_EQ(tree.find("windows-panel-frame")->frame, QRectF(601, 107, 560, 536));
  EXPECT_EQ(tree.find("applications-panel-background")->fill, ViewPaint(kDark.color(kDark.palette().leftPanelBackground)));
  const TaggedNode border = *tree.find("surface-border");
  EXPECT_EQ(border.stroke, ViewPaint(kDark.color(kDark.palette().surfaceBorder)));
  EXPECT_EQ(tree.find("switcher-surface")->shadow->radius, 14);
  EXPECT_EQ(tree.find("switcher-surface")->shadow->y, 5);
  // The last point of the windows panel lies outside the surface: a click there reaches nothing.
  EXPECT_EQ(tree.tapTargetAt(QPointF(1160.5, 300)), -1);
}

TEST(SwitcherSurfaceTest, ClicksReachTheirCallbacks) {
  SwitcherSurfaceView s = fixtureSurface(45);
  selectApplication(s, 0, 12);
  // The notice has to be switched on, or there would be no permission button to tap further down.
  s.showsWindowTitlePermissionNotice = true;
  LauncherAction chipAction;
  chipAction.id = "chip";
  chipAction.shortcut = "a";
  chipAction.title = "Chip";
  s.launchers[1].actions = {chipAction};
  // With both an application and a slot selected, neither panel has the focus. Their rows and page
  // buttons must take clicks all the same.
  s.selectedLauncherID = s.launchers[1].id;
  // All callbacks append to this one list, so the single comparison at the end checks which
  // callback ran, with what argument, how often and in what order.
  std::vector<QString> calls;
  s.onLauncherTap = [&](const LauncherItem& l) { calls.push_back("launcher " + l.id); };
  s.onLauncherActionTap = [&](const LauncherAction& a) { calls.push_back("action " + a.title); };
  s.onApplicationTap = [&](const SwitcherApplication& a) { calls.push_back("application " + a.storedDisplayName); };
  s.onWindowTap = [&](const SwitcherWindow& w) { calls.push_back("window " + w.title); };
  s.onEnableWindowTitlePermission = [&] { calls.push_back("permission"); };
  s.onApplicationPageChange = [&](int p) { calls.push_back("application page " + QString::number(p)); };
  s.onWindowPageChange = [&](int p) { calls.push_back("window page " + QString::number(p)); };
  // One layout serves all the taps: the callbacks only record and leave the view alone, so the
  // frames stay valid.
  const LayoutTree tree = layOut(s.body(kDark));
  // Taps by position instead of calling the callback, so a node that is covered or clipped at its
  // centre fails here or shows up as the wrong entry in the list.
  auto tap = [&](const QString& tag, size_t index = 0) { EXPECT_TRUE(tree.tap(tree.findAll(tag).at(index).frame.center())) << tag.toStdString(); };
  tap("launcher-tile", 3);
  tap("action-chip");
  tap("application-row", 2);
  tap("window-row", 1);
  tap("permission-notice-button");
  const auto pageButtons = tree.findAll("pagination-page");  // applications' two, then the windows' two
  // Stops the test if a button is missing, because indexes 1 and 3 are read next.
  ASSERT_EQ(pageButtons.size(), 4u);
  EXPECT_TRUE(tree.tap(pageButtons[1].frame.center()));
  EXPECT_TRUE(tree.tap(pageButtons[3].frame.center()));
  // Page numbers count from zero, so the second button of each bar reports 1.
  EXPECT_EQ(calls, (std::vector<QString>{"launcher " + s.launchers[3].id, "action Chip",
                                         "application " + s.applications[2].application->storedDisplayName,
                                         "window " + s.windows[1].window.title, "permission", "application page 1",
                                         "window page 1"}));
}

TEST(SwitcherSurfaceTest, AnotherPaletteRedrawsTheSameValuesInItsColours) {
  const SwitcherSurfaceView s = fixtureSurface();
  const SwitcherViewEnvironment light = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::solarized, SwitcherColorMode::light);
  // The same view value is laid out under both environments, so a difference in paint can only
  // come from the environment.
  for (const SwitcherViewEnvironment* env : {&kDark, &light}) {
    const LayoutTree tree = layOut(s.body(*env));
    EXPECT_EQ(tree.find("surface-border")->stroke, ViewPaint(env->color(env->palette().surfaceBorder)));
    EXPECT_EQ(tree.find("windows-panel-background")->fill, ViewPaint(env->color(env->palette().rightPanelBackground)));
    EXPECT_EQ(tree.find("applications-title")->foreground, env->color(env->palette().primaryText));
  }
  EXPECT_NE(behindWindowTint(ColorScheme::dark), behindWindowTint(ColorScheme::light));
}

}  // namespace
}  // namespace quorvix
