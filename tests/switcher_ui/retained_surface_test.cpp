// The retained renderer against the plain one-pass paint over the surface's states, and the damage of a
// selection move.
#include "surface_fixtures.h"

#include "view/retained_renderer.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

const QSizeF kSize(kSwitcherSurfaceWidth, kSwitcherSurfaceHeight);

QImage plainPaint(const LayoutTree& tree, qreal dpr) {
  QImage image((kSize * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  tree.paint(painter);
  return image;
}

struct Difference {
  double share = 0;     // of the pixels off by more than a few levels in a channel
  double shareFar = 0;  // of those off by more than a fifth of the range
};

Difference compare(const QImage& a, const QImage& b) {
  Difference d;
  qint64 off = 0, far = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int m = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                              std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
      off += m > 4;
      far += m > 51;
    }
  }
  d.share = double(off) / (double(a.width()) * a.height());
  d.shareFar = double(far) / (double(a.width()) * a.height());
  return d;
}

// Each state is drawn over the one before through one retained renderer, so that cached layers, damage and
// partial recomposition all take part; the result must match a plain paint of the same tree.
TEST(RetainedSurfaceTest, RetainedPaintMatchesThePlainPaintInEveryStateAndTheme) {
  FakeIconProvider icons;
  icons.bundle[QStringLiteral("right_panel_background_icon")] = artworkImage();
  for (const auto& [choice, mode] : kReviewedThemes) {
    SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(choice, mode);
    env.icons = &icons;
    RenderCache cache;
    RetainedRenderer renderer(cache);
    for (const qreal dpr : {2.0, 1.0}) {
      for (const SurfaceState& state : reviewedSurfaceStates()) {
        SCOPED_TRACE(rawValue(choice).toStdString() + " " + state.name + " @" + std::to_string(int(dpr)));
        SwitcherSurfaceView surface = fixtureSurface(state.applications);
        state.setUp(surface);
        auto tree = std::make_shared<const LayoutTree>(surface.body(env), kSize);
        renderer.render(tree, dpr);
        const Difference d = compare(renderer.image(), plainPaint(*tree, dpr));
        // Text is drawn into transparent images and then composed, while the plain paint draws it straight
        // onto opaque pixels, where Qt blends glyph edges gamma-corrected: glyph edges differ by a few
        // levels, nothing more.
        EXPECT_LE(d.share, 0.02);
        EXPECT_LE(d.shareFar, 0.0003);
      }
    }
  }
}

TEST(RetainedSurfaceTest, ASelectionMoveDamagesTheTwoRowsAndTheWindowsPanelOnly) {
  const SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
  RenderCache cache;
  RetainedRenderer renderer(cache);
  SwitcherSurfaceView before = fixtureSurface(12), after = fixtureSurface(12);
  selectApplication(before, 3, 4);
  selectApplication(after, 4, 4);
  renderer.render(std::make_shared<const LayoutTree>(before.body(env), kSize), 2);
  const auto tree = std::make_shared<const LayoutTree>(after.body(env), kSize);
  const QRegion damage = renderer.render(tree, 2).damage;

  auto device = [](const QRectF& r, qreal grow) {
    const QRectF g = r.adjusted(-grow, -grow, grow, grow);
    return QRectF(g.topLeft() * 2, g.size() * 2).toAlignedRect();
  };
  const auto rows = tree->findAll("application-row");
  // The rows' layers reach as far as their shadows: radius 8 spreads 17 points, offset 4, scaled by 2 %.
  const QRegion allowed = QRegion(device(rows[3].frame, 26)) + device(rows[4].frame, 26) +
                          device(tree->find("windows-panel-frame")->frame, 2);
  EXPECT_FALSE(damage.isEmpty());
  EXPECT_TRUE((damage - allowed).isEmpty());
  EXPECT_TRUE(damage.intersects(device(rows[3].frame, 0)));
  EXPECT_TRUE(damage.intersects(device(rows[4].frame, 0)));
  EXPECT_FALSE(damage.intersects(device(rows[8].frame, 0)));
  EXPECT_FALSE(damage.intersects(device(tree->find("launcher-strip")->frame, 0)));

  // Moving back draws only what changed again, from cached layers.
  const RetainedRenderer::Frame back = renderer.render(std::make_shared<const LayoutTree>(before.body(env), kSize), 2);
  EXPECT_EQ(back.layersRasterized, 0);
  EXPECT_TRUE(renderer.render(std::make_shared<const LayoutTree>(before.body(env), kSize), 2).damage.isEmpty());
}

}  // namespace
}  // namespace quorvix
