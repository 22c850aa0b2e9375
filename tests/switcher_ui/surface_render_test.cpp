// Writes the surface in the reviewed states and both appearances to the build folder, and probes each image once.
#include "surface_fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

constexpr qreal kMargin = 32;  // room for the surface's shadow

TEST(SurfaceRenderTest, WritesEveryStateInTwoThemesWithTheSurfaceBackgroundInside) {
  FakeIconProvider icons;
  icons.bundle[QStringLiteral("right_panel_background_icon")] = artworkImage();
  icons.files[QStringLiteral("/Users/me/Downloads")] = solidImage(QColor(90, 150, 230));
  const std::vector<SurfaceState> states = reviewedSurfaceStates();
  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/switcher_surface");
  ASSERT_TRUE(QDir().mkpath(dir));
  for (const auto& [choice, mode] : kReviewedThemes) {
    SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(choice, mode);
    env.icons = &icons;
    for (const SurfaceState& state : states) {
      const QString name = rawValue(choice) + QLatin1Char('-') + rawValue(mode) + QLatin1Char('-') + QLatin1String(state.name);
      SCOPED_TRACE(name.toStdString());
      SwitcherSurfaceView surface = fixtureSurface(state.applications);
      state.setUp(surface);
      const QImage image = renderSwitcherSurface(surface.body(env), 2, kMargin);
      ASSERT_EQ(image.size(), QSize(int(2 * (kSwitcherSurfaceWidth + 2 * kMargin)), int(2 * (kSwitcherSurfaceHeight + 2 * kMargin))));
      EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));

      // Off the rounded corner, beyond the shadow's reach: nothing. Inside, under the strip's top padding:
      // the toolbar colour over the surface's backdrop, opaque as the backdrop is.
      const QColor outside = image.pixelColor(4, 4);
      EXPECT_EQ(outside.alpha(), 0);
      const QColor corner = image.pixelColor(int(2 * (kMargin + 0.3)), int(2 * (kMargin + 0.3)));
      EXPECT_LT(corner.alpha(), 80);  // outside the curve only the soft shadow shows
      const QColor inside = image.pixelColor(int(2 * (kMargin + 580)), int(2 * (kMargin + 4)));
      const QColor toolbar = env.color(env.palette().toolbarBackground).qcolor();
      EXPECT_GT(inside.alpha(), 200);
      if (toolbar.alpha() == 255) {
        EXPECT_NEAR(inside.red(), toolbar.red(), 2);
        EXPECT_NEAR(inside.green(), toolbar.green(), 2);
        EXPECT_NEAR(inside.blue(), toolbar.blue(), 2);
      }
    }
  }
}

}  // namespace
}  // namespace quorvix
