// The views over the model: onboarding first, then the surface filled from the model with callbacks into it.
#include "surface_fixtures.h"

#include "switcher/model/model_test_support.h"
#include "switcher_ui/switcher_view.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

class SwitcherViewTest : public ModelTest {
 protected:
  LayoutTree tree() const { return layOut(ContentView{model}.body(env)); }
  SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
};

TEST_F(SwitcherViewTest, OnboardingStandsInThePanelUntilThePermissionArrives) {
  permissions->publish({false, false});
  runApplications(numberedApplications(3));
  makeModel();
  refresh();
  ASSERT_TRUE(model->shouldShowOnboarding());
  int redraws = 0;
  const auto watch = observeSwitcherModel(*model, [&] { ++redraws; });
  const int initial = redraws;
  EXPECT_TRUE(tree().find("onboarding-placeholder"));
  EXPECT_FALSE(tree().find("switcher-surface"));

  permissions->publish({true, false});
  settle();
  EXPECT_FALSE(model->shouldShowOnboarding());
  EXPECT_GT(redraws, initial);
  EXPECT_FALSE(tree().find("onboarding-placeholder"));
  EXPECT_TRUE(tree().find("switcher-surface"));

  // The shell can hand in its own onboarding view.
  permissions->publish({false, false});
  settle();
  const OnboardingViewBuilder custom = [](const std::shared_ptr<PermissionService>&, AppEdition, const SwitcherViewEnvironment&) {
    return Text("custom").tag("custom-onboarding");
  };
  EXPECT_TRUE(layOut(SwitcherRootView{model, custom}.body(env)).find("custom-onboarding"));
}

TEST_F(SwitcherViewTest, SurfaceShowsTheModelAndClicksGoBackToIt) {
  runApplications(numberedApplications(35));
  windowQuery->windowCounts = {{102, 3}};
  makeModel();
  refresh();
  int redraws = 0;
  const auto watch = observeSwitcherModel(*model, [&] { ++redraws; });

  const SwitcherSurfaceView surface = makeSwitcherSurface(model);
  EXPECT_EQ(surface.totalApplications, 35);  // all pages, not only the 30 shown
  EXPECT_EQ(surface.applications.size(), 30u);
  EXPECT_EQ(surface.applicationPageCount, 2);
  EXPECT_EQ(surface.surfaceCornerRadius, 10);

  LayoutTree t = tree();
  EXPECT_EQ(t.find("applications-count")->text, "35 open");
  // A click on the second row selects it (it has windows) and the windows panel shows them.
  const int before = redraws;
  ASSERT_TRUE(t.tap(t.findAll("application-row")[1].frame.center()));
  settle();
  EXPECT_GT(redraws, before);
  EXPECT_EQ(model->selectedApplicationID(), model->applications()[1]->id);
  t = tree();
  EXPECT_EQ(t.find("window-header-name")->text, "App 002");
  EXPECT_EQ(t.findAll("window-row").size(), 3u);
  ASSERT_TRUE(t.tap(t.findAll("window-row")[2].frame.center()));
  EXPECT_EQ(activation->calls.back(), "window 102/3");

  // The page bar asks the model for the page.
  ASSERT_TRUE(t.tap(t.findAll("pagination-page")[1].frame.center()));
  EXPECT_EQ(model->applicationPage(), 1);
}

TEST_F(SwitcherViewTest, NoticeButtonRequestsScreenRecordingThroughThePermissionService) {
  runApplications(numberedApplications(2));
  windowQuery->titles = {{101, {kWindowTitleUnavailable, kWindowTitleUnavailable}}};  // two: a tap selects
  makeModel();
  refresh();
  model->handleApplicationTap(*model->applications()[0]);
  settle();
  ASSERT_TRUE(model->showsWindowTitlePermissionNotice());
  const LayoutTree t = tree();
  ASSERT_TRUE(t.tap(t.find("permission-notice-button")->frame.center()));
  EXPECT_EQ(permissions->screenRecordingRequests, 1);
}

}  // namespace
}  // namespace quorvix
