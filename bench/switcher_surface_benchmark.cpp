// Layout and paint of the full switcher surface (30 applications, 10 windows, 10 launcher slots, a selected
// row) into a 2x image, as a share of one 120 Hz frame (8.3 ms).
#include "launcher/default_launcher_items.h"
#include "switcher_ui/switcher_surface_view.h"
#include "switcher_ui/view/layout_tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace quorvix {
namespace {

constexpr double kFrameMs = 1000.0 / 120.0;

SwitcherSurfaceView fullSurface() {
  SwitcherSurfaceView s;
  s.launchers = defaultLauncherItems();
  for (int k = 0; k < 30; ++k) {
    const QString code = k < 26 ? QString(QChar('a' + k)) : QStringLiteral("z") + QChar('a' + k - 26);
    auto app = std::make_shared<SwitcherApplication>(QStringLiteral("Application %1").arg(k + 1),
                                                     QStringLiteral("com.example.app%1").arg(k), std::nullopt, code);
    std::vector<SwitcherWindow> windows(static_cast<size_t>(k % 4 == 0 ? 10 : k % 3));
    for (size_t w = 0; w < windows.size(); ++w) {
      windows[w].title = QStringLiteral("Window %1 of application %2 with a long title").arg(w + 1).arg(k + 1);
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
  const SwitcherApplicationRef selected = s.applications[4].application;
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

// Build, layout and paint, as a redraw does; the image is reused like a window's backing store.
void BM_SurfaceLayoutAndPaint(benchmark::State& state) {
  const qreal dpr = qreal(state.range(0));
  const SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
  const SwitcherSurfaceView surface = fullSurface();
  QImage image(QSize(int(kSwitcherSurfaceWidth * dpr), int(kSwitcherSurfaceHeight * dpr)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  QElapsedTimer timer;
  double total = 0;
  for (auto _ : state) {
    timer.start();
    image.fill(Qt::transparent);
    const LayoutTree tree(surface.body(env), QSizeF(kSwitcherSurfaceWidth, kSwitcherSurfaceHeight));
    QPainter painter(&image);
    tree.paint(painter);
    painter.end();
    total += timer.nsecsElapsed() / 1e6;
  }
  reportFrameShare(state, total);
}

BENCHMARK(BM_SurfaceLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceLayoutAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvix

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
