// Layout and paint of the full switcher surface (30 applications, 10 windows, 10 launcher slots, a selected
// row) into a 2x image, as a share of one 120 Hz frame (8.3 ms).
#include "launcher/default_launcher_items.h"
#include "switcher_ui/switcher_surface_view.h"
#include "view/layout_tree.h"

#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace quorvix {
namespace {

constexpr double kFrameMs = 1000.0 / 120.0;

// `state` varies the selected application and the window titles, so that a run can show a new model state
// on every iteration: the rows that change are drawn afresh, the others come from their cached images.
SwitcherSurfaceView fullSurface(int state = 0) {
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
  const SwitcherApplicationRef selected = s.applications[size_t(4 + state) % s.applications.size()].application;
  s.selectedApplicationID = selected->id;
  s.selectedApplication = selected;
  const auto& windows = selected->windows.get();
  for (size_t w = 0; w < windows.size(); ++w)
    s.windows.push_back({windows[w], QString(QChar('a' + int(w))), selected->shortcutCode + QChar('a' + int(w))});
  s.windowPageCount = 1;
  return s;
}

void reportFrameShare(benchmark::State& state, double totalMs) {
  const double perIteration = totalMs / double(state.iterations());
  state.counters["ms"] = perIteration;
  state.counters["frame_share_%"] = 100.0 * perIteration / kFrameMs;
}

void BM_SurfaceLayout(benchmark::State& state) {
  const SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
  const SwitcherSurfaceView surface = fullSurface();
  QElapsedTimer timer;
  double total = 0;
  for (auto _ : state) {
    timer.start();
    const LayoutTree tree(surface.body(env), QSizeF(kSwitcherSurfaceWidth, kSwitcherSurfaceHeight));
    benchmark::DoNotOptimize(tree.nodeCount());
    total += timer.nsecsElapsed() / 1e6;
  }
  reportFrameShare(state, total);
}

double layOutAndPaint(const SwitcherSurfaceView& surface, const SwitcherViewEnvironment& env, QImage& image) {
  QElapsedTimer timer;
  timer.start();
  image.fill(Qt::transparent);
  const LayoutTree tree(surface.body(env), QSizeF(kSwitcherSurfaceWidth, kSwitcherSurfaceHeight));
  QPainter painter(&image);
  tree.paint(painter);
  painter.end();
  return timer.nsecsElapsed() / 1e6;
}

QImage backingStore(qreal dpr) {
  QImage image(QSize(int(kSwitcherSurfaceWidth * dpr), int(kSwitcherSurfaceHeight * dpr)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  return image;
}

// Build, layout and paint, as a redraw does; the image is reused like a window's backing store. Every
// iteration after the first draws the same state: all caches warm.
void BM_SurfaceLayoutAndPaint(benchmark::State& state) {
  const qreal dpr = qreal(state.range(0));
  const SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
  const SwitcherSurfaceView surface = fullSurface();
  QImage image = backingStore(dpr);
  double total = 0;
  for (auto _ : state) total += layOutAndPaint(surface, env, image);
  reportFrameShare(state, total);
}

// The first paint in the process: every cache (shaped text, sprites, shadows, row images) is empty. Run
// once, before the others, which would warm the caches; so the figure is rough.
void BM_SurfaceFirstPaint(benchmark::State& state) { BM_SurfaceLayoutAndPaint(state); }

// A new model state on every iteration, as between two shows of the panel: another selected application and
// new window titles, so the windows panel's rows and the two rows whose selection changed are drawn afresh.
void BM_SurfaceNewState(benchmark::State& state) {
  const qreal dpr = qreal(state.range(0));
  const SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
  QImage image = backingStore(dpr);
  static int next = 1;  // never repeats across runs, so no state is drawn twice
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const SwitcherSurfaceView surface = fullSurface(next++);
    state.ResumeTiming();
    total += layOutAndPaint(surface, env, image);
  }
  reportFrameShare(state, total);
}

BENCHMARK(BM_SurfaceFirstPaint)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceLayoutAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceNewState)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvix
