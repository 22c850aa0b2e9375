// The simulated desktop at scale: loading a scenario and listing the windows, with as many applications
// as windows (1,000, 10,000 and 100,000 of each), each with a focused window. Both must stay linear.
#include "platform/sim/scenario_loader.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace quorvix {
namespace {

// Windows are listed in reverse application order, so a search by owner would cross the whole list.
QByteArray generatedScenario(int count) {
  QJsonArray applications;
  QJsonArray windows;
  for (int i = 0; i < count; ++i) {
    // Application i and its window are tied by number: for i = 7, pid 107 names window 1000007 as
    // focused, and the window loop below gives that number to pid 107. Change both loops together,
    // or the focus references stop matching.
    applications.append(QJsonObject{{"pid", 100 + i},
                                    {"bundleIdentifier", QStringLiteral("com.example.app%1").arg(i)},
                                    {"name", QStringLiteral("Application %1").arg(i)},
                                    {"focusedWindow", 1000000 + i}});
  }
  // With a count of 1,000, the window of application 0 is entry 999 and that of application 999 is
  // entry 0.
  for (int i = count - 1; i >= 0; --i) {
    windows.append(QJsonObject{{"number", 1000000 + i},
                               {"pid", 100 + i},
                               {"title", QStringLiteral("Document %1").arg(i)},
                               {"bounds", QJsonObject{{"x", i % 500}, {"y", 40}, {"width", 800}, {"height", 600}}}});
  }
  return QJsonDocument(QJsonObject{{"applications", applications}, {"windows", windows}}).toJson(QJsonDocument::Compact);
}

void scenarioLoad(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // Built once outside the loop, so generating the JSON is not timed. The parsed result lives
  // inside the loop body, so freeing it is part of each measured iteration.
  const QByteArray json = generatedScenario(count);
  for (auto _ : state) {
    sim::ScenarioParseResult parsed = sim::parseScenario(json, QStringLiteral("generated.json"), QString());
    if (!parsed.state) {
      state.SkipWithError(parsed.error.message().toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(parsed.state->windows.data());
  }
  state.SetComplexityN(count);
}

void windowList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  sim::ScenarioParseResult parsed = sim::parseScenario(generatedScenario(count), QStringLiteral("generated.json"), QString());
  sim::SimDesktop desktop;
  // The order of the two tests matters: the state is dereferenced only once it is known to exist.
  // A result from loadState that tests true means failure. The state is moved out here, so it must
  // not be read afterwards.
  if (!parsed.state || desktop.loadState(std::move(*parsed.state), QStringLiteral("generated.json"))) {
    state.SkipWithError("the generated desktop did not load");
    return;
  }
  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer(desktop, symbols);
  for (auto _ : state) {
    const QVariant list = windowServer.copyWindowListInfo(0, 0);
    benchmark::DoNotOptimize(list.constData());
  }
  state.SetComplexityN(count);
}

// The size passed to SetComplexityN is the N of this fit. The fit only reports a linear
// coefficient and its RMS error; growth faster than linear shows up as a larger error and does not
// fail the run.
BENCHMARK(scenarioLoad)->ArgName("windows")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(windowList)->ArgName("windows")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace quorvix
