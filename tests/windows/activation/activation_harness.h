// The simulated desktop wired to a window activation service on virtual time, with one call log for the
// window server, Accessibility, the workspace's application calls and the panel.
#pragma once

#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"
#include "support/fakes/capture_log_sink.h"
#include "windows/switcher_lifecycle_log.h"
#include "windows/window_activation_service.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <ostream>
#include <memory>
#include <vector>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << "{";
  for (const QString& text : texts) *out << "\n  \"" << text.toStdString() << '"';
  *out << " }";
}

namespace quorvix::test {

// Logs unhide and activate into the call log; the answers are the simulated application's.
class RecordingApplication final : public RunningApplication {
 public:
  RecordingApplication(RunningApplicationRef inner, sim::SimCallLog& log) : inner_(std::move(inner)), log_(log) {}

  std::int32_t processIdentifier() const override { return inner_->processIdentifier(); }
  std::optional<QString> bundleIdentifier() const override { return inner_->bundleIdentifier(); }
  std::optional<QString> localizedName() const override { return inner_->localizedName(); }
  std::optional<QImage> icon() const override { return inner_->icon(); }
  ActivationPolicy activationPolicy() const override { return inner_->activationPolicy(); }
  bool isHidden() const override { return inner_->isHidden(); }
  bool isActive() const override { return inner_->isActive(); }
  bool isTerminated() const override { return inner_->isTerminated(); }
  bool unhide() override {
    log_.append(QStringLiteral("unhide(%1)").arg(processIdentifier()));
    return inner_->unhide();
  }
  bool activate(ApplicationActivationOptions options) override {
    const bool accepted = inner_->activate(options);
    log_.append(QStringLiteral("activateWithOptions(%1, %2) -> %3")
                    .arg(processIdentifier())
                    .arg(options)
                    .arg(accepted ? "accepted" : "refused"));
    return accepted;
  }

 private:
  RunningApplicationRef inner_;
  sim::SimCallLog& log_;
};

// The simulated workspace, handing out recording applications.
class RecordingWorkspace final : public Workspace {
 public:
  RecordingWorkspace(sim::SimDesktop& desktop, sim::SimCallLog& log) : desktop_(desktop), log_(log) {}

  RunningApplicationRef wrap(RunningApplicationRef app) const {
    return app ? std::make_shared<RecordingApplication>(std::move(app), log_) : nullptr;
  }
  std::vector<RunningApplicationRef> runningApplications() const override {
    std::vector<RunningApplicationRef> apps;
    for (auto& app : desktop_.runningApplications()) apps.push_back(wrap(app));
    return apps;
  }
  RunningApplicationRef frontmostApplication() const override { return wrap(desktop_.frontmostApplication()); }
  RunningApplicationRef runningApplicationWithProcessIdentifier(std::int32_t pid) const override {
    return wrap(desktop_.runningApplicationWithProcessIdentifier(pid));
  }
  std::optional<QUrl> urlForApplicationWithBundleIdentifier(const QString& id) const override {
    return desktop_.urlForApplicationWithBundleIdentifier(id);
  }
  std::optional<QUrl> urlForApplicationToOpenURL(const QUrl& url) const override {
    return desktop_.urlForApplicationToOpenURL(url);
  }
  void openApplication(const QUrl& url, const WorkspaceOpenConfiguration& configuration) override {
    desktop_.openApplication(url, configuration);
  }
  void openURLs(const QList<QUrl>& urls, const QUrl& app, const WorkspaceOpenConfiguration& configuration) override {
    desktop_.openURLs(urls, app, configuration);
  }
  bool openURL(const QUrl& url) override { return desktop_.openURL(url); }
  bool unmountAndEjectDevice(const QString& path) override { return desktop_.unmountAndEjectDevice(path); }
  WorkspaceObserverToken addObserver(WorkspaceNotificationName name, WorkspaceNotificationHandler handler) override {
    return desktop_.addObserver(name, std::move(handler));
  }
  void removeObserver(WorkspaceObserverToken token) override { desktop_.removeObserver(token); }

 private:
  sim::SimDesktop& desktop_;
  sim::SimCallLog& log_;
};

// A window manager that only records hides.
class RecordingWindowManager final : public SwitcherWindowControlling {
 public:
  explicit RecordingWindowManager(sim::SimCallLog& log) : log_(log) {}
  std::shared_ptr<PanelWindow> window() const override { return nullptr; }
  void attach(std::shared_ptr<PanelWindow>) override {}
  void show() override {}
  void hide() override { log_.append(QStringLiteral("panel hide")); }
  void positionOnMouseScreen(PanelWindow&) override {}

 private:
  sim::SimCallLog& log_;
};

using namespace std::chrono_literals;

// Members are declared in dependency order; the executor outlives everything that schedules on it.
class ActivationHarness {
 public:
  ManualExecutor exec;
  sim::SimLatencyExecutor clock{exec};
  sim::SimCallLog calls;
  sim::SimDesktop desktop;
  sim::SimSymbolResolver symbols{&calls};
  sim::SimWindowServer windowServer{desktop, symbols, &calls};
  sim::SimAccessibility accessibility{desktop, symbols, &calls};
  RecordingWorkspace workspace{desktop, calls};
  std::shared_ptr<RecordingWindowManager> windowManager = std::make_shared<RecordingWindowManager>(calls);
  QStringList diagnostics;  // every text the service writes
  std::vector<MonotonicTime> diagnosticTimes;  // when each was written, on the executor's clock
  std::shared_ptr<CaptureLogSink> systemLog = std::make_shared<CaptureLogSink>();
  std::shared_ptr<WindowActivationService> service;

  ActivationHarness() {
    windowServer.setExecutor(&exec);
    windowServer.setFocusModel(&accessibility.focusModel());
    setSwitcherLifecycleLogSink(systemLog);
  }
  ~ActivationHarness() { setSwitcherLifecycleLogSink(nullptr); }

  // Made on first use, so a test can remove symbols first.
  WindowActivationService& activation() {
    if (!service) {
      WindowActivationPlatform platform{&clock, &workspace, &accessibility, &symbols, [this](const QString& text) {
                                          diagnostics.append(text);
                                          diagnosticTimes.push_back(exec.now());
                                          logSwitcherLifecycle(text);
                                        }};
      service = WindowActivationService::create(std::move(platform), windowManager);
    }
    return *service;
  }

  void loadDefault() {
    const auto error = desktop.loadDefaultScenario();
    ASSERT_FALSE(error) << error->message().toStdString();
  }
  void loadFixture(const QString& name) {
    const auto error = desktop.loadScenarioFile(QStringLiteral(QUORVIX_TEST_FIXTURES_DIR "/activation/") + name);
    ASSERT_FALSE(error) << error->message().toStdString();
  }
  template <class Fn>
  decltype(auto) state(Fn&& fn) {
    return desktop.withState(std::forward<Fn>(fn));
  }

  // Runs queued background jobs and posts until nothing is left to do at this moment.
  void settle() {
    for (bool progressed = true; progressed;) {
      progressed = exec.runAllJobs() > 0;
      progressed = exec.runUntilIdle() > 0 || progressed;
    }
  }
  // Moves virtual time on by `duration` in 1 ms steps, running every job as soon as it is queued.
  void drive(Duration duration) {
    const MonotonicTime end = exec.now() + duration;
    settle();
    while (exec.now() < end) {
      exec.advanceBy(std::min<Duration>(1ms, end - exec.now()));
      settle();
    }
  }

  // The call-log entries that start with any of the prefixes, in order.
  QStringList callsMatching(const QStringList& prefixes) const {
    QStringList picked;
    for (const QString& entry : calls.entries())
      for (const QString& prefix : prefixes)
        if (entry.startsWith(prefix)) {
          picked.append(entry);
          break;
        }
    return picked;
  }
  QStringList systemLogMessages() const {
    QStringList messages;
    for (const QString& message : systemLog->messages()) messages.append(message);
    return messages;
  }
  // When the first text with that prefix was written; none when it was not.
  std::optional<MonotonicTime> timeOf(const QString& prefix) const {
    for (qsizetype i = 0; i < diagnostics.size(); ++i)
      if (diagnostics[i].startsWith(prefix)) return diagnosticTimes[static_cast<std::size_t>(i)];
    return std::nullopt;
  }
  QStringList diagnosticsStartingWith(const QString& prefix) const {
    QStringList picked;
    for (const QString& text : diagnostics)
      if (text.startsWith(prefix)) picked.append(text);
    return picked;
  }
};

// A window record as the window query makes it for a window the window server lists.
inline SwitcherWindow serverWindow(std::int32_t pid, CGWindowID number, CGSSpaceID space, int displayIndex,
                                   bool isCurrentSpace, QRectF bounds, QString title) {
  SwitcherWindow window;
  window.accessibilityElement = sim::SimAccessibility::windowElement(pid, number);
  window.processIdentifier = pid;
  window.windowServerID = number;
  window.displayIndex = displayIndex;
  window.spaceID = space;
  window.isCurrentSpace = isCurrentSpace;
  window.bounds = bounds;
  window.title = std::move(title);
  return window;
}

}  // namespace quorvix::test
