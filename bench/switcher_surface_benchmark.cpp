// The full switcher surface (30 applications, 10 windows, 10 launcher slots, a selected row) through the
// retained renderer at 1x and 2x, as shares of one 120 Hz frame (8.3 ms) and as multiples of one
// full-surface alpha blend measured in the same run (the floor: the least a full redraw could cost).
// Every case but the layout alone includes the build, the layout, the render and the present of the damage.
#include "launcher/default_launcher_items.h"
#include "switcher_ui/switcher_surface_view.h"
#include "view/layout_tree.h"
#include "view/retained_renderer.h"

#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

namespace quorvix {
namespace {

constexpr double kFrameMs = 1000.0 / 120.0;
const QSizeF kSurface(kSwitcherSurfaceWidth, kSwitcherSurfaceHeight);

std::map<int, double> blendMs;       // the floor, by scale
std::map<int, double> coldFirstMs;  // measured before the floor, reported with it
int layersRasterized = 0;            // by the frames since the counter was last read

// `state` varies the window titles; `selected` the selected application.
SwitcherSurfaceView fullSurface(int state = 0, int selected = 4) {
  SwitcherSurfaceView s;
  s.launchers = defaultLauncherItems();
  for (int k = 0; k < 30; ++k) {
    const QString code = k < 26 ? QString(QChar('a' + k)) : QStringLiteral("z") + QChar('a' + k - 26);
    auto app = std::make_shared<SwitcherApplication>(QStringLiteral("Application %1").arg(k + 1),
                                                     QStringLiteral("com.example.app%1").arg(k), std::nullopt, code);
    std::vector<SwitcherWindow> windows(static_cast<size_t>(k % 4 == 0 ? 10 : k % 3));
    for (size_t w = 0; w < windows.size(); ++w) {
      windows[w].title = QStringLiteral("Window %1 of application %2 with a long title").arg(w + 1).arg(k + 1);
      if (state > 0) windows[w].title += QStringLiteral(" (%1)").arg(state);
      windows[w].subtitle = QStringLiteral("~/Documents/Projects");
      windows[w].displayIndex = 1 + int(w % 2);
      windows[w].spaceIndex = 1 + int(w % 3);
      windows[w].isFullScreen = w == 7;
    }
    app->windows.set(std::move(windows));
    s.applications.push_back({app, code, k % 7 == 0});
  }
  s.totalApplications = 30;
  s.applicationPageCount = 1;
  const SwitcherApplicationRef app = s.applications[size_t(selected + state) % s.applications.size()].application;
  s.selectedApplicationID = app->id;
  s.selectedApplication = app;
  const auto& windows = app->windows.get();
  for (size_t w = 0; w < windows.size(); ++w)
    s.windows.push_back({windows[w], QString(QChar('a' + int(w))), app->shortcutCode + QChar('a' + int(w))});
  s.windowPageCount = 1;
  return s;
}

SwitcherViewEnvironment darkEnvironment() {
  return SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
}

QImage surfaceImage(qreal dpr) {
  QImage image((kSurface * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  return image;
}

// The window's backing store receives the damaged part of the retained image.
void present(QImage& backingStore, const RetainedRenderer& renderer, const QRegion& damage) {
  QPainter p(&backingStore);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : damage) presentRetained(p, renderer.image(), r);
}

// Build, layout, render, present.
double frame(const SwitcherSurfaceView& surface, const SwitcherViewEnvironment& env, RetainedRenderer& renderer,
             QImage& backingStore) {
  QElapsedTimer timer;
  timer.start();
  auto tree = std::make_shared<const LayoutTree>(surface.body(env), kSurface);
  const RetainedRenderer::Frame f = renderer.render(std::move(tree), backingStore.devicePixelRatio());
  layersRasterized += f.layersRasterized;
  present(backingStore, renderer, f.damage);
  return timer.nsecsElapsed() / 1e6;
}

// A renderer that has drawn `first` once, with its cache and a backing store at the case's scale.
struct Retained {
  SwitcherViewEnvironment env = darkEnvironment();
  RenderCache cache;
  RetainedRenderer renderer{cache};
  QImage store;
  Retained(const benchmark::State& state, const SwitcherSurfaceView& first, AnimationDriver* animations = nullptr)
      : store(surfaceImage(qreal(state.range(0)))) {
    env.animations = animations;
    show(first);
    layersRasterized = 0;
  }
  double show(const SwitcherSurfaceView& surface) { return frame(surface, env, renderer, store); }
};

// `drawsFrames`: the case goes through the renderer, so its layers rasterised per iteration are reported.
void report(benchmark::State& state, double totalMs, bool drawsFrames = true) {
  const double perIteration = totalMs / double(state.iterations());
  if (drawsFrames) state.counters["layers_rasterized"] = double(layersRasterized) / double(state.iterations());
  layersRasterized = 0;
  state.counters["frame_share_%"] = 100.0 * perIteration / kFrameMs;
  const int scale = int(state.range(0));
  if (blendMs.contains(scale)) state.counters["blends"] = perIteration / blendMs[scale];
}

// The first paint in the process, every cache empty (fonts, shaped text, layers). Runs first.
void BM_ColdFirstPaint(benchmark::State& state) {
  const qreal dpr = qreal(state.range(0));
  RenderCache cache;
  RetainedRenderer renderer(cache);
  QImage store = surfaceImage(dpr);
  double total = 0;
  for (auto _ : state) total += frame(fullSurface(), darkEnvironment(), renderer, store);
  coldFirstMs[int(dpr)] = total / double(state.iterations());
  report(state, total);
}

// The floor: one full-surface image blended over another.
void BM_FullSurfaceBlend(benchmark::State& state) {
  const qreal dpr = qreal(state.range(0));
  QImage source = surfaceImage(dpr), target = surfaceImage(dpr);
  source.fill(QColor(30, 30, 32, 230));
  QElapsedTimer timer;
  double total = 0;
  for (auto _ : state) {
    timer.start();
    QPainter p(&target);
    p.drawImage(QPointF(0, 0), source);
    p.end();
    total += timer.nsecsElapsed() / 1e6;
  }
  blendMs[int(dpr)] = total / double(state.iterations());
  report(state, total, false);
  if (coldFirstMs.contains(int(dpr))) state.counters["cold_first_paint_blends"] = coldFirstMs[int(dpr)] / blendMs[int(dpr)];
}

void BM_SurfaceLayout(benchmark::State& state) {
  const SwitcherViewEnvironment env = darkEnvironment();
  const SwitcherSurfaceView surface = fullSurface();
  QElapsedTimer timer;
  double total = 0;
  for (auto _ : state) {
    timer.start();
    const LayoutTree tree(surface.body(env), kSurface);
    benchmark::DoNotOptimize(tree.nodeCount());
    total += timer.nsecsElapsed() / 1e6;
  }
  report(state, total, false);
}

// The first show after the warm start: the model publishes the state the panel was warmed with, and the
// whole retained image is presented.
void BM_WarmFirstShow(benchmark::State& state) {
  const qreal dpr = qreal(state.range(0));
  const SwitcherViewEnvironment env = darkEnvironment();
  RenderCache cache;
  QImage store = surfaceImage(dpr);
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RetainedRenderer renderer(cache);
    frame(fullSurface(), env, renderer, store);  // the warm start, offscreen
    state.ResumeTiming();
    total += frame(fullSurface(), env, renderer, store);
    QElapsedTimer timer;
    timer.start();
    present(store, renderer, QRegion(renderer.image().rect()));
    total += timer.nsecsElapsed() / 1e6;
  }
  report(state, total);
}

// A new model state on every iteration: another selected application and new window titles.
void BM_NewState(benchmark::State& state) {
  Retained r(state, fullSurface());
  static int next = 1;  // never repeats across runs, so no state is drawn twice
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const SwitcherSurfaceView surface = fullSurface(next++);
    state.ResumeTiming();
    total += r.show(surface);
  }
  report(state, total);
}

// The selection moves down one row and back: two rows and the windows panel change.
void BM_SelectionMove(benchmark::State& state) {
  const SwitcherSurfaceView surfaces[] = {fullSurface(0, 4), fullSurface(0, 5)};
  Retained r(state, surfaces[0]);
  int k = 0;
  double total = 0;
  for (auto _ : state) total += r.show(surfaces[++k % 2]);
  report(state, total);
}

// A paint request with nothing changed: the retained image is presented.
void BM_UnchangedRedraw(benchmark::State& state) {
  Retained r(state, fullSurface());
  QElapsedTimer timer;
  double total = 0;
  for (auto _ : state) {
    timer.start();
    present(r.store, r.renderer, QRegion(r.renderer.image().rect()));
    total += timer.nsecsElapsed() / 1e6;
  }
  report(state, total);
}

// A rebuild that comes to the same state (a model notification with nothing new): build, layout, diff.
void BM_UnchangedRebuild(benchmark::State& state) {
  const SwitcherSurfaceView surface = fullSurface();
  Retained r(state, surface);
  double total = 0;
  for (auto _ : state) total += r.show(surface);
  report(state, total);
}

// One frame of the selection's 0.2 s transition, on a clock moved by one frame per iteration; the
// selection turns back whenever a transition has finished.
void BM_AnimationFrame(benchmark::State& state) {
  double now = 0;
  AnimationDriver driver([&now] { return now; });
  const SwitcherSurfaceView surfaces[] = {fullSurface(0, 4), fullSurface(0, 5)};
  int shown = 0;
  Retained r(state, surfaces[shown], &driver);
  double total = 0;
  for (auto _ : state) {
    if (!driver.isAnimating()) shown = 1 - shown;
    now += kFrameMs / 1000;
    total += r.show(surfaces[shown]);
    driver.sweep();
  }
  report(state, total);
}

BENCHMARK(BM_ColdFirstPaint)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSurfaceBlend)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceLayout)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmFirstShow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewState)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionMove)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRebuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvix
