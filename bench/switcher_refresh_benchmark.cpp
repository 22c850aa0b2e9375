// One full switcher refresh (listing, ordering, codes, window query, apply) over generated simulated
// desktops of 20, 60 and 200 applications with 5 windows each, and one resolved keystroke.
#include "platform/defaults/in_memory_user_defaults.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"
#include "switcher/switcher_view_model.h"
#include "windows/accessibility_window_service.h"


#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace quorvix {
namespace {

// Also the stride of the window numbers in generatedDesktop, which keeps them unique across
// applications.
constexpr int kWindowsPerApplication = 5;

// Holds the permissions given at construction. Nothing writes the state later, and the refresh and
// request calls do nothing, so a benchmark runs under one fixed permission state.
class StaticPermissions final : public PermissionService {
 public:
  explicit StaticPermissions(PermissionState state) : state_(state) {}
  const PermissionState& state() const override { return state_.get(); }
  Subscription subscribeState(std::function<void(const PermissionState&)> h) override {
    return state_.subscribe(std::move(h));
  }
  void refresh(bool, bool) override {}
  void requestScreenRecordingPermission() override {}
  void openSystemSettings(const QStringList&) override {}
  void setPrepareToOpenExternalSettings(std::function<void()>) override {}

 private:
  Published<PermissionState> state_;
};

class NoUsage final : public UsageTelemetryRecording {
 public:
  void recordAppSwitch() override {}
  void recordWindowSwitch() override {}
  void recordLauncherAction() override {}
};

// Counts application and window activations together in place of performing them; cancellations
// are not counted. resolveKeystroke compares the total with its iterations.
class CountingActivation final : public WindowActivating {
 public:
  void cancelPendingActivation() override {}
  void activateApplication(const RunningApplicationRef&) override { ++count; }
  void activateWindow(const SwitcherWindow&) override { ++count; }
  int count = 0;
};

class NoLauncher final : public LauncherPerforming {
 public:
  LauncherActionResult perform(const LauncherAction&) override { return {}; }
};

class NoPanel final : public SwitcherWindowControlling {
 public:
  std::shared_ptr<PanelWindow> window() const override { return nullptr; }
  void attach(std::shared_ptr<PanelWindow>) override {}
  void show() override {}
  void hide() override {}
  void positionOnMouseScreen(PanelWindow&) override {}
};

// One display with two ordinary Spaces; every application has five titled windows spread over them.
sim::DesktopState generatedDesktop(int applicationCount) {
  sim::DesktopState state;
  state.permissions = {true, true};
  sim::DisplayState display;
  display.id = 1;
  display.isMain = true;
  display.uuid = QStringLiteral("display-1");
  display.frame = QRectF(0, 0, 1920, 1080);
  display.spaces = {{1, sim::kOrdinarySpaceType}, {2, sim::kOrdinarySpaceType}};
  display.currentSpace = 1;
  state.displays.push_back(display);
  for (int a = 0; a < applicationCount; ++a) {
    sim::ApplicationState app;
    app.pid = 1000 + a;
    // Names out of listing order, so the sort has work to do.
    const int key = (a * 37) % applicationCount;
    // The key is a permutation of the indexes as long as the application count is not a multiple
    // of 37. With 20 applications, indexes 0, 1 and 2 get keys 0, 17 and 14. With a multiple of
    // 37, keys would repeat and applications would share bundle identifiers.
    app.bundleIdentifier = QStringLiteral("com.example.app%1").arg(key);
    app.localizedName = QStringLiteral("Application %1").arg(key);
    state.applications.push_back(app);
    for (int w = 0; w < kWindowsPerApplication; ++w) {
      sim::WindowState window;
      // Each application owns a block of five numbers: application 3, window 2 gets 10000 + 15 + 2
      // = 10017.
      window.number = static_cast<sim::WindowNumber>(10000 + a * kWindowsPerApplication + w);
      window.ownerPID = app.pid;
      window.title = QStringLiteral("Document %1").arg(w);
      window.bounds = QRectF(100 + w * 20, 80 + w * 20, 900, 700);
      // Windows 0, 2 and 4 go to Space 1, the current one, and windows 1 and 3 to Space 2, so each
      // application has windows both on and off the current Space.
      window.spaces = {static_cast<sim::SpaceID>(1 + w % 2)};
      // The accessibility side gets the same title and frame as the window itself, so the two
      // descriptions of a window agree.
      window.accessibilityTitle = window.title;
      window.accessibilityFrame = window.bounds;
      state.windows.push_back(window);
    }
  }
  return state;
}

struct Harness {
  explicit Harness(int applicationCount)
      : windowServer(desktop, symbols), accessibility(desktop, symbols) {
    // loadState returns a value on failure. The constructor only records the outcome, and each
    // benchmark turns it into a skip.
    loaded = !desktop.loadState(generatedDesktop(applicationCount), QStringLiteral("generated")).has_value();
    // The store has an executor of its own, which settle() does not drain, so work the store
    // queues there stays out of the measured refreshes.
    store = std::make_shared<ProSettingsStore>(defaults, nullptr, storeExecutor);
    // A few reserved letters, as a user would have.
    store->setCustomApplicationShortcuts({{QStringLiteral("com.example.app3"), QStringLiteral("m")},
                                          {QStringLiteral("com.example.app7"), QStringLiteral("s")}});
    SwitcherViewModel::Environment environment;
    environment.executor = &exec;
    environment.workspace = &desktop;
    environment.windowQueryService =
        std::make_shared<AccessibilityWindowService>(WindowQueryPlatform{&windowServer, &accessibility, &symbols});
    model = SwitcherViewModel::create(store, std::make_shared<StaticPermissions>(PermissionState{true, true}),
                                      activation, std::make_shared<NoLauncher>(), std::make_shared<NoUsage>(),
                                      std::make_shared<NoPanel>(), environment);
    // Runs what creating the model queued, before a benchmark issues its own calls.
    exec.runUntilIdle();
  }
  // The model is released first, while the executor and the simulated services still exist; the
  // work still queued then runs before the members are destroyed.
  ~Harness() {
    model.reset();
    settle();
  }
  // Alternates between queued tasks and jobs, because a job may post its result back as a task. If
  // one job does so, the first pass runs the job, the second runs the posted result, and the loop
  // ends when no further job was run.
  void settle() {
    do {
      exec.runUntilIdle();
    } while (exec.runAllJobs() > 0);
  }

  ManualExecutor exec;
  ManualExecutor storeExecutor;
  // Declaration order is initialisation order: the desktop and the symbols must stay above the
  // window server and accessibility, which are constructed from them. Destruction runs in reverse,
  // so the executors at the top go last.
  sim::SimDesktop desktop;
  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer;
  sim::SimAccessibility accessibility;
  InMemoryUserDefaults defaults;
  std::shared_ptr<ProSettingsStore> store;
  std::shared_ptr<CountingActivation> activation = std::make_shared<CountingActivation>();
  std::shared_ptr<SwitcherViewModel> model;
  bool loaded = false;
};

void fullRefresh(benchmark::State& state) {
  const int applicationCount = static_cast<int>(state.range(0));
  Harness harness(applicationCount);
  if (!harness.loaded) {
    state.SkipWithError("the generated desktop did not load");
    return;
  }
  std::size_t windows = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    harness.model->refreshApplications();
    // Completes the refresh within its own iteration. Without this, the queued work would go
    // unmeasured or spill into later iterations.
    harness.settle();
    // Reset on each pass, so the counter reports the windows after the last refresh and not a sum
    // over iterations. The generator supplies 100 windows for 20 applications.
    windows = 0;
    for (const auto& record : harness.model->applications()) windows += record->windows->size();
    benchmark::DoNotOptimize(windows);
  }
  state.counters["applications"] = static_cast<double>(harness.model->applications().size());
  state.counters["windows"] = static_cast<double>(windows);
  // The share of one poll interval a refresh takes, in percent.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
  // The guard avoids a division by zero iterations. For example, 2 s over 400 iterations is 5 ms
  // per refresh, which is then divided by the poll interval and multiplied by 100.
  if (state.iterations() > 0)
    state.counters["poll_percent"] =
        100.0 * elapsed.count() / static_cast<double>(state.iterations()) /
        std::chrono::duration<double>(SwitcherViewModel::kPollInterval).count();
  state.SetComplexityN(applicationCount);
}
BENCHMARK(fullRefresh)->ArgName("applications")->Arg(20)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

// Typing an application code (five windows: it is selected) and then a window letter (activated).
void resolveKeystroke(benchmark::State& state) {
  Harness harness(static_cast<int>(state.range(0)));
  if (!harness.loaded) {
    state.SkipWithError("the generated desktop did not load");
    return;
  }
  // The applications and their codes must be in place before the first key is handled, and this
  // set-up stays outside the timed loop.
  harness.model->refreshApplications();
  harness.settle();
  KeyEvent application;
  application.charactersIgnoringModifiers = QStringLiteral("b");
  KeyEvent window;
  window.charactersIgnoringModifiers = QStringLiteral("c");
  // Each pair of keys must leave the model ready to read the first letter as an application code
  // again, since nothing resets it between iterations.
  for (auto _ : state) {
    harness.model->handleKeyDown(application);
    harness.model->handleKeyDown(window);
  }
  // Exactly one activation is expected per pair: 1,000 iterations must give a count of 1,000. A
  // first key that activated at once, or a second that matched no window, would change the total
  // and mark the run as failed.
  if (harness.activation->count != static_cast<int>(state.iterations()))
    state.SkipWithError("a keystroke did not resolve as expected");
  // Two keys are handled per iteration, so the reported item rate is in keystrokes and not in
  // pairs.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(resolveKeystroke)->ArgName("applications")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvix
