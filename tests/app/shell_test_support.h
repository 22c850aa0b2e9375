// A delegate over the simulated desktop, a fake panel application and recording platform pieces that
// write one shared log, so tests see the order of the start-up's steps.
#pragma once

#include "app/quorvix_app_delegate.h"
#include "platform/defaults/in_memory_user_defaults.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_application_object.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_poster.h"
#include "platform/sim/sim_hot_key.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_volumes.h"
#include "platform/sim/sim_window_server.h"
#include "support/fakes/fake_key_event_monitor.h"
#include "support/fakes/fake_panel_window.h"
#include "switcher/switcher_panel.h"
#include "windows/accessibility_window_service.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// Test output finds this through the argument's own namespace, and the Qt types are global, so it
// has to stay outside quorvix::test. One entry per line makes two long step lists easy to compare.
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << "{";
  for (const QString& text : texts) *out << "\n  \"" << text.toStdString() << '"';
  *out << " }";
}

namespace quorvix::test {

// Builds a real SwitcherPanel over the fake panel application and notes each request, so tests run
// the panel's own code without a window system.
class RecordingPanelHosting final : public SwitcherPanelHosting {
 public:
  RecordingPanelHosting(PanelApplication& panels, QStringList& log) : panels_(panels), log_(log) {}
  std::shared_ptr<PanelWindow> makeSwitcherPanel(const PanelInit& init) override {
    // Only the size goes into the log, so a content rectangle 1160 wide and 600 high reads "panel
    // 1160x600" wherever it lies.
    log_.append(QStringLiteral("panel %1x%2").arg(init.contentRect.width()).arg(init.contentRect.height()));
    lastInit = init;
    return SwitcherPanel::create(panels_, init);
  }
  void setContentView(PanelWindow&, std::shared_ptr<HostedRootView> r) override {
    log_.append(QStringLiteral("content"));
    // Keeping the root here also keeps it alive, together with the model it holds; the fixture's
    // destructor has to let go of it explicitly.
    root = std::move(r);
  }
  void setAppearance(PanelWindow&, const QString& name) override {
    // Every call is logged, even one that repeats the current name, which is why a normal launch
    // shows the dark appearance twice.
    log_.append(QStringLiteral("appearance ") + name);
    appearance = name;
  }

  PanelInit lastInit;
  std::shared_ptr<HostedRootView> root;
  QString appearance;

 private:
  PanelApplication& panels_;
  QStringList& log_;
};

// Logs the two set-up calls and passes everything on to the simulated system. The entry is written
// before the call is forwarded, so a refused registration would be logged as well. Taking the hot
// key down again leaves no entry.
class RecordingHotKeys final : public HotKeyEventSystem {
 public:
  explicit RecordingHotKeys(QStringList& log) : log_(log) {}
  OSStatus installEventHandler(EventHandlerProcPtr handler, std::span<const EventTypeSpec> types, void* userData,
                               EventHandlerRef* outRef) override {
    log_.append(QStringLiteral("hotkey handler"));
    return sim.installEventHandler(handler, types, userData, outRef);
  }
  OSStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id, std::uint32_t options,
                               EventHotKeyRef* outRef) override {
    log_.append(QStringLiteral("hotkey register"));
    return sim.registerEventHotKey(keyCode, modifiers, id, options, outRef);
  }
  OSStatus unregisterEventHotKey(EventHotKeyRef ref) override { return sim.unregisterEventHotKey(ref); }
  OSStatus removeEventHandler(EventHandlerRef ref) override { return sim.removeEventHandler(ref); }

  // Open to the tests, which press keys through it and read the registrations.
  sim::SimHotKeySystem sim;

 private:
  QStringList& log_;
};

// Only adding a monitor is logged; removing one is just forwarded, so tear-down does not change
// the expected lists.
class RecordingKeyMonitor final : public KeyEventMonitor {
 public:
  explicit RecordingKeyMonitor(QStringList& log) : log_(log) {}
  KeyEventMonitorToken addLocalKeyDownMonitor(KeyDownHandler handler) override {
    log_.append(QStringLiteral("key monitor"));
    return fake.addLocalKeyDownMonitor(std::move(handler));
  }
  void removeMonitor(KeyEventMonitorToken token) override { fake.removeMonitor(token); }

  FakeKeyEventMonitor fake;

 private:
  QStringList& log_;
};

// The log gets only the signal's name, which keeps the step lists short, while `sent` keeps the
// parameters for tests that look at them. The configuration is dropped.
class RecordingAnalytics final : public UsageAnalyticsClient {
 public:
  explicit RecordingAnalytics(QStringList& log) : log_(log) {}
  void initialize(const UsageAnalyticsConfiguration&) override { log_.append(QStringLiteral("analytics initialize")); }
  void signal(const QString& name, const QMap<QString, QString>& parameters) override {
    log_.append(QStringLiteral("signal ") + name);
    sent.push_back({name, parameters});
  }
  std::vector<std::pair<QString, QMap<QString, QString>>> sent;

 private:
  QStringList& log_;
};

class RecordingUpdater final : public UpdaterControlling {
 public:
  explicit RecordingUpdater(QStringList& log) : log_(log) {}
  void startUpdater() override { log_.append(QStringLiteral("updater start")); }
  void checkForUpdates() override { log_.append(QStringLiteral("updater check")); }

 private:
  QStringList& log_;
};

// The delegate's telemetry context takes a pointer to this, so it lives for the whole program and
// not inside a fixture. Its version is the one the launch signal test expects.
inline const MainBundle kTestBundle{{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.quorvix.Quorvix")},
                                     {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0.0")}}};

// Owns every fake platform piece and the delegate built over them. A test calls launch(), or
// makeDelegate() for a delegate that has not started, and then settle() or advance() to let queued
// work happen. Nothing runs on its own, since work and time move only through `exec`.
class ShellTest : public ::testing::Test {
 protected:
  ShellTest()
      : windowServer(desktop, symbols),
        accessibility(desktop, symbols),
        volumes(desktop),
        eventPoster(exec),
        capture(desktop),
        hosting(panels, log),
        hotKeys(log),
        keys(log),
        analytics(log) {
    // A value here would be a loading error, so an empty result means that the scenario was read.
    EXPECT_FALSE(desktop.loadDefaultScenario().has_value());
    desktop.setMainExecutor(&exec);
    windowServer.setExecutor(&exec);
    windowServer.setFocusModel(&accessibility.focusModel());
    // Two screens side by side: the second begins at x = 1920, where the first ends. Each usable
    // area leaves out a strip of 25, so 1080 becomes 1055 and 900 becomes 875.
    panels.screenList = {Screen{QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055)},
                         Screen{QRectF(1920, 0, 1600, 900), QRectF(1920, 25, 1600, 875)}};
    panels.mainScreenValue = panels.screenList.front();
    application.setCallObserver([this](const QString& call) { log.append(call); });
    panels.onCall = [this](const std::string& call) {
      // Only these three calls enter the log; the panel's other calls would make the step lists
      // depend on details they do not test.
      if (call == "orderOut" || call == "makeKeyAndOrderFront" || call == "orderFrontRegardless")
        log.append(QStringLiteral("window ") + QString::fromStdString(call));
    };
  }
  // The hosted root holds the model, which removes its key monitor: both go before the fakes.
  ~ShellTest() override {
    hosting.root.reset();
    delegate.reset();
    // Moves the clock on by two seconds so that delayed work due in that time runs now, while the
    // fakes it may use still exist.
    exec.advanceBy(std::chrono::seconds(2));
    settle();
    // The desktop holds a plain pointer to the executor, so it is cleared before the members are
    // destroyed.
    desktop.setMainExecutor(nullptr);
  }

  // Production by default, so the launch signal reaches the recording analytics client.
  void makeDelegate(QStringList arguments = {QStringLiteral("--env-prod")}) {
    // Most entries refer to the fixture's own members, so the delegate must not outlive it. The
    // program name is put in front of the arguments, as in a real command line. A test that wants
    // a status item has to set makeStatusItem before this call.
    ShellPlatform platform{
        .executor = exec,
        .userDefaults = defaults,
        .application = application,
        .panelApplication = panels,
        .panelHosting = hosting,
        .hotKeys = hotKeys,
        .workspace = desktop,
        .accessibility = accessibility,
        .screenCapture = capture,
        .symbols = symbols,
        .volumes = volumes,
        .eventPoster = eventPoster,
        .keyEventMonitor = &keys,
        .fileRoots = desktop.fileRoots(),
        .windowQueryService =
            std::make_shared<AccessibilityWindowService>(WindowQueryPlatform{&windowServer, &accessibility, &symbols}),
        .installedApplications = nullptr,
        .telemetry = TelemetryContext{&kTestBundle, &analytics, nullptr, QProcessEnvironment()},
        .logSink = nullptr,
        .arguments = QStringList{QStringLiteral("quorvix")} + arguments,
        .environment = QProcessEnvironment(),
        .workingDirectory = workingDirectory.path(),
        .writeStandardOutput = [this](const QString& text) { standardOutput += text; },
        .writeStandardError = [this](const QString& text) { standardError += text; },
        .exitImmediately = [this](int status) { exitStatus = status; },
        .makeStatusItem = makeStatusItem,
        .makeUpdaterController = [this](UpdaterDelegate&) { return std::make_unique<RecordingUpdater>(log); },
    };
    delegate = QuorvixAppDelegate::create(std::move(platform));
  }

  // Will and did finish launching, then everything that became due without moving time.
  void launch(QStringList arguments = {QStringLiteral("--env-prod")}) {
    // Makes a new delegate each time and calls only the two launch steps; what they queue waits
    // for settle().
    makeDelegate(std::move(arguments));
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
  }

  void settle() {
    // Main-thread work and background jobs can each start more of the other. If a task starts one
    // job and that job posts a result, the first round runs both, and the second runs the result,
    // finds no jobs and ends the loop.
    do {
      exec.runUntilIdle();
    } while (exec.runAllJobs() > 0);
    exec.runUntilIdle();
  }
  void advance(Duration duration) {
    // The end is fixed before anything runs. Time then moves in steps of at most 50 ms, so 120 ms
    // goes as 50, 50 and 20, and settling after each step lets a timer that was just set by a
    // result fire within the same call.
    const MonotonicTime end = exec.now() + duration;
    settle();
    while (exec.now() < end) {
      exec.advanceBy(std::min<Duration>(std::chrono::milliseconds(50), end - exec.now()));
      settle();
    }
  }

  std::shared_ptr<PanelWindow> panel() const { return delegate->windowManager()->window(); }
  // False as well when no panel has been made yet, but a delegate must exist.
  bool panelVisible() const { return panel() && panel()->isVisible(); }
  std::size_t signalCount(const QString& name) const {
    return static_cast<std::size_t>(std::count_if(analytics.sent.begin(), analytics.sent.end(),
                                                  [&](const auto& s) { return s.first == name; }));
  }

  // Comes before the recorders because they keep a reference to it; members are built in this
  // order and destroyed in reverse.
  QStringList log;
  QTemporaryDir workingDirectory;
  ManualExecutor exec;
  InMemoryUserDefaults defaults;
  sim::SimDesktop desktop;
  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer;
  sim::SimAccessibility accessibility;
  sim::SimVolumes volumes;
  sim::SimEventPoster eventPoster;
  sim::SimScreenCapture capture;
  FakePanelApplication panels;
  sim::SimApplicationObject application;
  RecordingPanelHosting hosting;
  RecordingHotKeys hotKeys;
  RecordingKeyMonitor keys;
  RecordingAnalytics analytics;
  QString standardOutput;
  QString standardError;
  std::optional<int> exitStatus;
  // None: the normal mode shows no status item.
  std::function<std::shared_ptr<StatusItem>(double length)> makeStatusItem;
  // Declared last, so that it would be the first member to go even without the reset in the
  // destructor.
  std::shared_ptr<QuorvixAppDelegate> delegate;
};

}  // namespace quorvix::test
