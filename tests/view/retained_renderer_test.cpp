// Retained rendering and its host: shadows cast by text, the cache's bound, presses across rebuilds,
// coalesced rebuilds and the frame timer of animations on virtual time.
#include "platform/dispatch/manual_executor.h"
#include "view/layout_tree.h"
#include "view/retained_renderer.h"
#include "view/view_host_widget.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace std::chrono_literals;

const ViewColor kRed = ViewColor::rgb255(255, 0, 0);

int maxAlpha(const QImage& image, const QRectF& points) {
  const qreal dpr = image.devicePixelRatio();
  const QRect px = QRectF(points.topLeft() * dpr, points.size() * dpr).toAlignedRect().intersected(image.rect());
  int best = 0;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) best = std::max(best, image.pixelColor(x, y).alpha());
  return best;
}

TEST(RetainedRenderTest, TextNextToAFilledShapeCastsItsOwnShadow) {
  // The shadow falls 30 points below the row: under the text there is no shape, only the text's own shadow.
  const QSizeF size(220, 80);
  for (const bool shadowed : {false, true}) {
    const View row = HStack(VerticalAlignment::top, 12,
                            {Rectangle().fill(kRed).frame({.width = 20, .height = 20}).tag("square"),
                             Text("Shadowed words").font(ViewFont::system(16, FontWeight::bold)).foreground(kRed).tag("words")});
    const View view = (shadowed ? row.shadow(ViewColor::black(), 1, 0, 30) : row)
                          .padding(4)
                          .frame({.width = size.width(), .height = size.height(), .alignment = Alignment::topLeading});
    const LayoutTree tree(view, size);
    const QRectF words = tree.find("words")->frame, square = tree.find("square")->frame;
    ASSERT_LT(words.bottom() + 1, words.top() + 30);  // the shadow lands below the text itself
    const QImage image = renderToImage(view, size, 2);
    const int underWords = maxAlpha(image, words.translated(0, 30));
    const int underSquare = maxAlpha(image, square.translated(0, 30).adjusted(2, 2, -2, -2));
    EXPECT_EQ(underWords > 60, shadowed) << underWords;
    EXPECT_EQ(underSquare > 60, shadowed) << underSquare;
  }
}

TEST(RetainedRenderTest, CacheStaysWithinItsSizeAndKeepsWhatWasUsedLast) {
  QImage tile(100, 100, QImage::Format_ARGB32_Premultiplied);  // 40 000 bytes
  tile.fill(Qt::red);
  RenderCache cache(200'000);
  for (quint64 key = 1; key <= 4; ++key) cache.insert(key, tile.copy());
  ASSERT_TRUE(cache.find(1));  // used again: the oldest is now 2
  for (quint64 key = 5; key <= 12; ++key) {
    cache.insert(key, tile.copy());
    EXPECT_LE(cache.bytes(), cache.maxBytes());
    cache.find(1);
  }
  EXPECT_EQ(cache.count(), 5);
  EXPECT_TRUE(cache.find(1));
  EXPECT_FALSE(cache.find(2));
  EXPECT_TRUE(cache.find(12));
  QImage huge(1000, 1000, QImage::Format_ARGB32_Premultiplied);
  cache.insert(99, huge);  // larger than the whole budget: not kept, nothing evicted for it
  EXPECT_FALSE(cache.find(99));
  EXPECT_EQ(cache.count(), 5);

  // A renderer drawing many distinct layers through a small cache keeps it within bounds too.
  RenderCache small(300'000);
  RetainedRenderer renderer(small);
  for (int round = 0; round < 3; ++round) {
    std::vector<View> rows;
    for (int k = 0; k < 12; ++k)
      rows.push_back(Text(QStringLiteral("Row %1 of %2").arg(k).arg(round)).frame({.width = 160, .height = 20}).rasterized());
    renderer.render(std::make_shared<const LayoutTree>(VStack(rows), QSizeF(200, 300)), 2);
    EXPECT_LE(small.bytes(), small.maxBytes());
  }
}

TEST(RetainedRenderTest, WhatATreeNoLongerDrawsIsCleared) {
  RenderCache cache;
  RetainedRenderer renderer(cache);
  const QSizeF size(40, 20);
  renderer.render(std::make_shared<const LayoutTree>(Rectangle().fill(kRed).frame({.width = 40, .height = 20}), size), 2);
  EXPECT_EQ(renderer.image().pixelColor(20, 20).alpha(), 255);
  const RetainedRenderer::Frame emptied = renderer.render(std::make_shared<const LayoutTree>(View(), size), 2);
  EXPECT_FALSE(emptied.damage.isEmpty());
  EXPECT_EQ(renderer.image().pixelColor(20, 20).alpha(), 0);
  RetainedRenderer fresh(cache);  // a first frame of nothing is transparent, not left uninitialised
  fresh.render(std::make_shared<const LayoutTree>(View(), size), 2);
  EXPECT_EQ(fresh.image().pixelColor(20, 20).alpha(), 0);
}

void press(QWidget& w, QPointF at, QEvent::Type type) {
  QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

struct HostFixture {
  ManualExecutor executor;
  double seconds() const { return std::chrono::duration<double>(executor.now().time_since_epoch()).count(); }
  AnimationDriver animations{[this] { return seconds(); }};
  ViewHostWidget host{nullptr, &executor};
  int builds = 0;
  HostFixture() {
    host.resize(200, 100);
    host.setAnimationDriver(&animations);
  }
};

TEST(RetainedRenderTest, APressHeldAcrossARebuildTapsOnceWhileItsNodeStays) {
  HostFixture f;
  int taps = 0, tick = 0;
  bool buttonShown = true;
  f.host.setRootBuilder([&] {
    ++f.builds;
    // The label changes on every rebuild, as a poll tick's new titles do; the button keeps its place.
    const View button = Rectangle().fill(kRed).frame({.width = 60, .height = 40}).overlay(Text(QString::number(tick))).onTap([&] { ++taps; });
    return HStack({buttonShown ? button : View(), Spacer()}).frame({.width = 200, .height = 100});
  });
  f.executor.runUntilIdle();
  struct Case {
    bool keepButton;
    int taps;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    taps = 0;
    buttonShown = true;
    f.host.invalidate();
    f.executor.advanceBy(20ms);
    press(f.host, {30, 50}, QEvent::MouseButtonPress);
    ++tick;
    buttonShown = c.keepButton;
    f.host.invalidate();
    f.executor.advanceBy(20ms);
    buttonShown = true;  // back under the pointer, but the press was lost with its node
    f.host.invalidate();
    f.executor.advanceBy(20ms);
    press(f.host, {30, 50}, QEvent::MouseButtonRelease);
    EXPECT_EQ(taps, c.taps) << c.keepButton;
  }
}

TEST(RetainedRenderTest, NotificationsWithinAFrameMakeOneRebuild) {
  HostFixture f;
  f.host.setRootBuilder([&] {
    ++f.builds;
    return Rectangle().fill(kRed).frame({.width = 200, .height = 100});
  });
  f.executor.runUntilIdle();
  ASSERT_EQ(f.builds, 1);
  for (int k = 0; k < 20; ++k) f.host.invalidate();  // twenty window lists published in one refresh
  f.executor.runUntilIdle();
  EXPECT_EQ(f.builds, 1);  // the last frame was just now: the next waits for the frame interval
  f.executor.advanceBy(kFrameInterval);
  EXPECT_EQ(f.builds, 2);
  EXPECT_TRUE(f.host.lastFrame().damage.isEmpty());  // the same picture: nothing drawn again
}

TEST(RetainedRenderTest, AnAnimationAdvancesOnVirtualTimeAndStopsItsFrameTimer) {
  HostFixture f;
  bool on = false;
  f.host.setRootBuilder([&] {
    ++f.builds;
    const double p = f.animations.progress(QStringLiteral("fill"), on);
    return Rectangle().fill(kRed.opacity(p)).frame({.width = 200, .height = 100});
  });
  f.executor.runUntilIdle();
  auto alpha = [&] { return f.host.renderedImage().pixelColor(10, 10).alpha(); };
  EXPECT_EQ(alpha(), 0);
  EXPECT_FALSE(f.host.isFrameTimerRunning());

  on = true;
  f.executor.advanceBy(kFrameInterval);
  f.host.invalidate();
  f.executor.runUntilIdle();
  EXPECT_TRUE(f.host.isFrameTimerRunning());
  f.executor.advanceBy(100ms);  // half of the 0.2 s ease
  EXPECT_GT(alpha(), 60);
  EXPECT_LT(alpha(), 200);
  const int framesSoFar = f.builds;
  EXPECT_GE(framesSoFar, 10);  // one per frame interval

  f.executor.advanceBy(150ms);
  EXPECT_EQ(alpha(), 255);
  EXPECT_FALSE(f.host.isFrameTimerRunning());
  EXPECT_EQ(f.executor.pendingTimerCount(), 0u);
  const int settled = f.builds;
  f.executor.advanceBy(1s);  // no idle wake-ups
  EXPECT_EQ(f.builds, settled);
}

}  // namespace
}  // namespace quorvix
