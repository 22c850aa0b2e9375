// The state and logic behind the mock scenario lab: a loaded scenario, selection, pages and typed input,
// driven by keys and surface taps with the real letter codes and resolver. Nothing is activated or run:
// every would-be activation or launcher action is reported in a toast.
#pragma once

#include "devtools/mock_scenario_fixtures.h"
#include "launcher/launcher_item.h"
#include "platform/dispatch/executor.h"
#include "platform/dispatch/published.h"
#include "platform/key_event_monitor.h"
#include "switcher/shortcut_resolver.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvix {

// Main thread only. Held in a shared_ptr: the key handler and the toast timers hold it weakly.
class MockScenarioController final : public std::enable_shared_from_this<MockScenarioController> {
  struct Passkey {};

 public:
  static constexpr Duration kToastLifetime = std::chrono::milliseconds(2200);

  // Executor and monitor must outlive the controller; icons may be null (every icon is "app.fill").
  struct Environment {
    Executor* executor = nullptr;
    KeyEventMonitor* keyEventMonitor = nullptr;
    const IconProviding* icons = nullptr;
  };

  // Loads nothing: the scenario is loaded when the monitor starts.
  static std::shared_ptr<MockScenarioController> create(Environment environment);
  MockScenarioController(Passkey, Environment environment);
  // Removes a still-installed key monitor, so the application gets its keys back.
  ~MockScenarioController();
  MockScenarioController(const MockScenarioController&) = delete;
  MockScenarioController& operator=(const MockScenarioController&) = delete;

  const std::vector<SwitcherApplicationRef>& applications() const { return applications_.get(); }
  const QList<LauncherItem>& launchers() const { return launchers_; }
  const std::optional<QString>& selectedLauncherID() const { return selectedLauncherID_.get(); }
  const std::optional<QUuid>& selectedApplicationID() const { return selectedApplicationID_.get(); }
  int applicationPage() const { return applicationPage_.get(); }
  int windowPage() const { return windowPage_.get(); }
  const QString& inputBuffer() const { return inputBuffer_.get(); }
  const QString& selectedScenarioID() const { return selectedScenarioID_.get(); }
  const std::optional<QString>& toastMessage() const { return toastMessage_.get(); }
  const QList<MockScenarioOption>& scenarioOptions() const { return mockScenarioOptions(); }
  bool isKeyboardMonitorInstalled() const { return keyboardMonitor_.has_value(); }

  // Stores the id and loads that scenario, also when it is the one already loaded.
  void setSelectedScenarioID(const QString& scenarioID);
  [[nodiscard]] Subscription subscribeSelectedScenarioID(std::function<void(const QString&)> handler) {
    return selectedScenarioID_.subscribe(std::move(handler));
  }
  [[nodiscard]] Subscription subscribeToastMessage(std::function<void(const std::optional<QString>&)> handler) {
    return toastMessage_.subscribe(std::move(handler));
  }
  // Calls `changed` after every publication a redraw shows. Keep the subscriptions as long as the view.
  [[nodiscard]] std::vector<Subscription> observe(std::function<void()> changed);

  // Rows and counts, computed on every read.
  std::vector<DisplayedApplication> displayedApplications() const;
  SwitcherApplicationRef selectedApplication() const;
  std::vector<DisplayedWindow> displayedWindows() const;
  int applicationPageCount() const;
  int windowPageCount() const;
  std::optional<LauncherItem> selectedLauncher() const;

  // Shown and hidden with the lab: loading the selected scenario, then the monitor (installed once).
  void startKeyboardMonitor();
  void stopKeyboardMonitor();

  // Surface callbacks.
  void selectLauncher(const LauncherItem& launcher);
  void runLauncherAction(const LauncherAction& action);
  void handleApplicationTap(const SwitcherApplication& application);
  void focusWindow(const SwitcherWindow& window);
  void changeApplicationPage(int page);
  void changeWindowPage(int page);

  void handleKeyDown(const KeyEvent& event);

 private:
  void loadSelectedScenario();
  void resetSelection();
  bool handleArrowKey(const KeyEvent& event);
  void nextApplicationPage();
  void previousApplicationPage();
  void nextWindowPage();
  void previousWindowPage();
  bool handleLauncherKey(const QString& text);
  void handleShortcutInput();
  QList<ShortcutApplicationSnapshot> makeShortcutSnapshots() const;
  void activateApplication(const QUuid& id);
  void showToast(const QString& message);
  void selectApplicationID(const QUuid& id);
  void clearApplicationSelection();

  Executor& executor_;
  KeyEventMonitor* const keyEventMonitor_;
  const IconProviding* const icons_;

  Published<std::vector<SwitcherApplicationRef>> applications_;
  const QList<LauncherItem> launchers_;
  Published<std::optional<QString>> selectedLauncherID_;
  Published<std::optional<QUuid>> selectedApplicationID_;
  Published<int> applicationPage_{0};
  Published<int> windowPage_{0};
  Published<QString> inputBuffer_;
  Published<QString> selectedScenarioID_{kDefaultMockScenarioID};
  Published<std::optional<QString>> toastMessage_;
  std::optional<KeyEventMonitorToken> keyboardMonitor_;
};

}  // namespace quorvix
