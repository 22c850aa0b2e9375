// A switcher model over a simulated workspace, a scripted window query and recording services.
#pragma once

#include "platform/defaults/in_memory_user_defaults.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_desktop.h"
#include "support/fakes/fake_key_event_monitor.h"
#include "support/fakes/fake_panel_window.h"
#include "support/fakes/fake_permission_service.h"
#include "support/fakes/recording_usage_telemetry.h"
#include "switcher/switcher_panel.h"
#include "switcher/switcher_view_model.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace quorvix::test {

// runApplications() and makeModel() must use the same value, or the model could not tell its own
// process from the others in the workspace.
inline const QString kOwnBundleIdentifier = QStringLiteral("com.quorvix.Quorvix");

// Writes down requests and carries none out, so the frontmost application of the desktop stays as
// it was. All three kinds go into one list, which keeps their order relative to each other.
class RecordingWindowActivation final : public WindowActivating {
 public:
  void cancelPendingActivation() override { calls.push_back(QStringLiteral("cancel")); }
  void activateApplication(const RunningApplicationRef& application) override {
    calls.push_back(QStringLiteral("application %1").arg(application->processIdentifier()));
  }
  void activateWindow(const SwitcherWindow& window) override {
    // With the default titles of ScriptedWindowQuery the entry also names the process: "window
    // 201/3" is the third window of process 201.
    calls.push_back(QStringLiteral("window ") + window.title);
  }
  std::vector<QString> calls;
};

class ScriptedLauncher final : public LauncherPerforming {
 public:
  LauncherActionResult perform(const LauncherAction& action) override {
    // Recorded before the result is known, so an action that is set to fail appears in the list
    // too.
    performed.push_back(action.title);
    return {succeeds, QStringLiteral("done")};
  }
  bool succeeds = true;
  std::vector<QString> performed;
};

// Answers `windowCounts[pid]` windows titled "<pid>/<n>" (n from 1), or `titles[pid]` when set, read when
// the query runs. Every query is recorded.
class ScriptedWindowQuery final : public WindowQuerying {
 public:
  WindowsByProcess windows(const std::vector<WindowQueryRequest>& requests) const override {
    // Stored before any answer is built, so a query that finds no window still counts. The method
    // is const, which is why the list is mutable.
    queries.push_back(requests);
    WindowsByProcess result;
    for (const WindowQueryRequest& request : requests) {
      const std::int32_t pid = request.application->processIdentifier();
      std::vector<QString> names;
      // An entry in `titles` wins even when its list is empty: the process then has no windows,
      // whatever windowCounts says.
      if (const auto t = titles.find(pid); t != titles.end()) {
        names = t->second;
      } else if (const auto c = windowCounts.find(pid); c != windowCounts.end()) {
        for (int n = 1; n <= c->second; ++n) names.push_back(QStringLiteral("%1/%2").arg(pid).arg(n));
      }
      // A process without windows is left out of the result altogether; it does not appear with an
      // empty list.
      if (names.empty()) continue;
      auto& list = result[pid];
      for (const QString& name : names) {
        // Only the process, the title and the title flag are set. Window number and Space keep
        // their defaults, so tests that need them must use another query service.
        SwitcherWindow window;
        window.processIdentifier = pid;
        window.title = name;
        // A test scripts a window with no readable title by putting this constant into `titles`.
        window.isTitleUnavailable = name == kWindowTitleUnavailable;
        list.push_back(window);
      }
    }
    return result;
  }
  std::map<std::int32_t, int> windowCounts;
  std::map<std::int32_t, std::vector<QString>> titles;
  mutable std::vector<std::vector<WindowQueryRequest>> queries;
};

// The panel's window manager: a switcher panel that tests show as key or not; hide orders it out.
class FakeSwitcherWindowManager final : public SwitcherWindowControlling {
 public:
  FakeSwitcherWindowManager() : panel(app.makeFakePanel(SwitcherPanel::windowClass())) {}
  // Clearing `attached` hides the panel from the model only; tests can still reach it through
  // `panel`.
  std::shared_ptr<PanelWindow> window() const override { return attached ? panel : nullptr; }
  // Ignored, because the panel made in the constructor stays in use for the whole test.
  void attach(std::shared_ptr<PanelWindow>) override {}
  void show() override {
    panel->makeKeyAndOrderFront();
  }
  void hide() override {
    // Counts calls, not changes: hiding a panel that is already out adds one as well.
    ++hides;
    panel->orderOut();
  }
  void positionOnMouseScreen(PanelWindow&) override {}

  // Must stay declared before `panel`, whose initializer calls it.
  FakePanelApplication app;
  std::shared_ptr<FakePanelWindow> panel;
  bool attached = true;
  int hides = 0;
};

// Identifier and name are optional so that a test can run an application that lacks either.
struct AppFixture {
  sim::ProcessID pid;
  std::optional<QString> bundleIdentifier;
  std::optional<QString> name;
};

inline sim::ApplicationState simApplication(const AppFixture& fixture) {
  sim::ApplicationState app;
  app.pid = fixture.pid;
  app.bundleIdentifier = fixture.bundleIdentifier;
  app.localizedName = fixture.name;
  return app;
}

// `count` applications "App 001".. with identifiers "com.example.app001".., pids from 101.
inline std::vector<AppFixture> numberedApplications(int count) {
  std::vector<AppFixture> fixtures;
  for (int i = 1; i <= count; ++i) {
    const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    // The number ties the three values together: i = 26 gives process 126, "com.example.app026"
    // and "App 026".
    fixtures.push_back({100 + i, QStringLiteral("com.example.app") + number, QStringLiteral("App ") + number});
  }
  return fixtures;
}

// Holds the model and everything it depends on. A test first sets up the workspace and scripts the
// window query, then calls makeModel(), starts the model and settles. Time and background work
// move only when the test drives `exec`.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() {
    desktop.setMainExecutor(&exec);
    store = std::make_shared<ProSettingsStore>(defaults, nullptr, storeExecutor);
  }
  ~ModelTest() override {
    // The model goes first, while the desktop still has its executor. A derived fixture may
    // already have called this for the sake of its own members; a second call finds no model and
    // does no harm.
    releaseModel();
    desktop.setMainExecutor(nullptr);
  }

  // Pending work may hold the model: let it finish while what the model uses still exists.
  void releaseModel() {
    model.reset();
    // Delayed work becomes due within this virtual second, and settle() then runs the jobs it
    // leaves behind.
    exec.advanceBy(std::chrono::seconds(1));
    settle();
  }

  // The workspace runs this application itself plus `fixtures`.
  void runApplications(const std::vector<AppFixture>& fixtures) {
    // Starts from an empty state, so a second call in the same test replaces the earlier
    // applications instead of adding to them.
    sim::DesktopState state;
    state.applications.push_back(simApplication({99, kOwnBundleIdentifier, QStringLiteral("Quorvix")}));
    for (const AppFixture& fixture : fixtures) state.applications.push_back(simApplication(fixture));
    // loadState() returns a value only when it fails. A failed assertion leaves this helper but
    // not the calling test.
    ASSERT_FALSE(desktop.loadState(std::move(state), QStringLiteral("test")).has_value());
  }

  // Creates the model without starting it. The environment carries plain pointers to members of
  // this fixture, so the model must not outlive them.
  void makeModel() {
    SwitcherViewModel::Environment environment;
    environment.executor = &exec;
    environment.workspace = &desktop;
    environment.keyEventMonitor = &keys;
    environment.windowQueryService = windowQuery;
    environment.mainBundleIdentifier = kOwnBundleIdentifier;
    model = SwitcherViewModel::create(store, permissions, activation, launcher, telemetry, windowManager,
                                      environment);
  }

  // Runs every background job and main-queue turn until nothing is left (virtual time stands still).
  void settle() {
    // Main-queue turns can start jobs and jobs can post back to the main queue, so both are
    // repeated until a pass runs no job.
    do {
      exec.runUntilIdle();
    } while (exec.runAllJobs() > 0);
    exec.runUntilIdle();
  }

  // Refreshes the list and its windows and waits for both.
  void refresh() {
    model->refreshApplications();
    settle();
  }

  std::vector<QString> listedNames() const {
    std::vector<QString> names;
    for (const auto& record : model->applications()) names.push_back(record->storedDisplayName);
    return names;
  }
  std::vector<QString> listedCodes() const {
    std::vector<QString> codes;
    for (const auto& record : model->applications()) codes.push_back(record->shortcutCode);
    return codes;
  }
  // Null when no listed application has the identifier, so check the result before using it.
  SwitcherApplicationRef record(const QString& bundleIdentifier) const {
    for (const auto& r : model->applications())
      if (r->storedBundleIdentifier == bundleIdentifier) return r;
    return nullptr;
  }
  std::vector<QString> displayedWindowCodes() const {
    std::vector<QString> codes;
    // This is the full code; the row's shortcutCode is what a test types once the application is
    // selected.
    for (const auto& row : model->displayedWindows()) codes.push_back(row.fullShortcutCode);
    return codes;
  }

  // The panel on screen and key, as the key handling requires.
  void showPanel() {
    windowManager->panel->makeKeyAndOrderFront();
  }
  // The whole text goes out as one key event, so a code such as "za" takes two calls. The result
  // tells whether the monitor consumed the key.
  bool type(const QString& text, ModifierFlags modifiers = 0) { return keys.press(typedKey(text, modifiers)); }
  bool press(std::uint16_t keyCode) { return keys.press(specialKey(keyCode)); }

  // Declared before `desktop`, which keeps a pointer to it, and therefore destroyed after it.
  ManualExecutor exec;
  ManualExecutor storeExecutor;  // the store's scan never runs, so it adds no job to `exec`
  sim::SimDesktop desktop;
  InMemoryUserDefaults defaults;
  std::shared_ptr<ProSettingsStore> store;
  // The second flag is screen recording, which is off until a test publishes another state.
  std::shared_ptr<FakePermissionService> permissions =
      std::make_shared<FakePermissionService>(PermissionState{true, false});
  std::shared_ptr<RecordingWindowActivation> activation = std::make_shared<RecordingWindowActivation>();
  std::shared_ptr<ScriptedLauncher> launcher = std::make_shared<ScriptedLauncher>();
  std::shared_ptr<RecordingUsageTelemetry> telemetry = std::make_shared<RecordingUsageTelemetry>();
  std::shared_ptr<FakeSwitcherWindowManager> windowManager = std::make_shared<FakeSwitcherWindowManager>();
  // Shared with the model, so counts and titles changed after makeModel() take effect at the next
  // query.
  std::shared_ptr<ScriptedWindowQuery> windowQuery = std::make_shared<ScriptedWindowQuery>();
  FakeKeyEventMonitor keys;
  // Null until makeModel() and again after releaseModel().
  std::shared_ptr<SwitcherViewModel> model;
};

}  // namespace quorvix::test
