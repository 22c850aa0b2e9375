// The window query over generated simulated desktops of 10, 100 and 1,000 windows, with Screen Recording
// granted (window server, Spaces, matching) and not (Accessibility alone).
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"
#include "windows/accessibility_window_service.h"


#include <benchmark/benchmark.h>

#include <cstdlib>

namespace quorvix {
namespace {

// Sets how many applications share the windows: 1,000 windows make 100 applications, while 100
// make 10 and 10 make one.
constexpr int kWindowsPerApplication = 10;

// Two displays with three ordinary Spaces and one full-screen Space each; windows spread over the Spaces,
// every fifth one untitled, every twentieth on two Spaces, a few on layer 3.
sim::DesktopState generatedDesktop(int windowCount) {
  sim::DesktopState state;
  // Both flags stay set in every run. The benchmark's screenRecording argument reaches the service
  // through the requests, not through this state.
  state.permissions = {true, true};
  sim::SpaceID nextSpace = 1;
  std::vector<sim::SpaceID> spaces;
  for (sim::DisplayID d = 1; d <= 2; ++d) {
    sim::DisplayState display;
    display.id = d;
    display.isMain = d == 1;
    display.uuid = QStringLiteral("display-%1").arg(d);
    display.frame = QRectF((d - 1) * 1920.0, 0, 1920, 1080);
    for (int s = 0; s < 4; ++s) {
      // Ids run on across the displays, 1 to 4 on the first and 5 to 8 on the second, so no two
      // Spaces share one. The full-screen Spaces are therefore 4 and 8.
      sim::SpaceState space{nextSpace++, s == 3 ? sim::kFullScreenSpaceType : sim::kOrdinarySpaceType};
      spaces.push_back(space.id);
      display.spaces.push_back(space);
    }
    display.currentSpace = display.spaces.front().id;
    state.displays.push_back(display);
  }
  // At least one application is kept for fewer than 10 windows, because the window loop takes a
  // remainder by this count.
  const int applicationCount = std::max(1, windowCount / kWindowsPerApplication);
  for (int a = 0; a < applicationCount; ++a) {
    sim::ApplicationState app;
    app.pid = 1000 + a;
    app.bundleIdentifier = QStringLiteral("com.example.app%1").arg(a);
    app.localizedName = QStringLiteral("Application %1").arg(a);
    state.applications.push_back(app);
  }
  for (int w = 0; w < windowCount; ++w) {
    sim::WindowState window;
    window.number = static_cast<sim::WindowNumber>(10000 + w);
    // Windows are dealt out in turn: with 10 applications, windows 0, 10 and 20 all belong to pid
    // 1000.
    window.ownerPID = 1000 + (w % applicationCount);
    // The first window on layer 3 is number 49, so the run of 10 windows has none and the run of
    // 100 has two.
    window.layer = w % 50 == 49 ? 3 : 0;
    if (w % 5 != 4) window.title = QStringLiteral("Document %1 — project").arg(w);
    const double offset = (w * 7) % 400;
    window.bounds = QRectF(100 + offset, 80 + offset, 800 + (w % 13) * 10, 600 + (w % 7) * 10);
    // The eight Spaces are used in turn. Window 19 gets the fourth (id 4) and, as a twentieth
    // window, also the fifth (id 5) on the other display. Neighbouring remainders differ, so the
    // two are never the same Space.
    window.spaces = {spaces[static_cast<std::size_t>(w) % spaces.size()]};
    if (w % 20 == 19) window.spaces.push_back(spaces[static_cast<std::size_t>(w + 1) % spaces.size()]);
    window.accessibilityTitle = window.title;
    window.accessibilityFrame = window.bounds;
    state.windows.push_back(window);
  }
  return state;
}

void windowQuery(benchmark::State& benchState) {
  const int windowCount = static_cast<int>(benchState.range(0));
  const bool screenRecording = benchState.range(1) != 0;

  sim::SimDesktop desktop;
  // A state that does not load ends the run before the timed loop, with the loader's message as
  // the reason.
  if (const auto error = desktop.loadState(generatedDesktop(windowCount), QStringLiteral("generated"))) {
    benchState.SkipWithError(error->message().toStdString().c_str());
    return;
  }
  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer(desktop, symbols);
  sim::SimAccessibility accessibility(desktop, symbols);
  const AccessibilityWindowService service({&windowServer, &accessibility, &symbols});

  // The requests are built once, outside the timed loop, so that only the query itself is
  // measured.
  std::vector<WindowQueryRequest> requests;
  int code = 0;
  for (const RunningApplicationRef& app : desktop.runningApplications())
    requests.push_back({app, QStringLiteral("a%1").arg(code++), screenRecording});

  std::size_t records = 0;
  for (auto _ : benchState) {
    const WindowsByProcess result = service.windows(requests);
    // Reset on each pass, so the counter reports the records of one query and not a sum over all
    // iterations.
    records = 0;
    for (const auto& [pid, windows] : result) records += windows.size();
    benchmark::DoNotOptimize(records);
  }
  benchState.SetItemsProcessed(benchState.iterations() * windowCount);
  benchState.SetComplexityN(windowCount);
  benchState.counters["records"] = static_cast<double>(records);
  // Seconds of query time per window.
  benchState.counters["per_window"] = benchmark::Counter(
      static_cast<double>(windowCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The two settings are registered separately because the complexity fit is made per registration;
// one shared product would mix their timings in a single curve.
BENCHMARK(windowQuery)
    ->ArgNames({"windows", "screenRecording"})
    ->ArgsProduct({{10, 100, 1000}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(windowQuery)
    ->ArgNames({"windows", "screenRecording"})
    ->ArgsProduct({{10, 100, 1000}, {0}})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace quorvix
