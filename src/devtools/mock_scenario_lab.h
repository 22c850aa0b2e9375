// The mock scenario lab as a panel's root: owns its controller and appearance choice, follows the toast
// for its leaving animation and the system's colour scheme, opens and closes the scenario list, and sizes
// and shows the panel when it appears. Any host that rebuilds a view on change can show it.
#pragma once

#include "devtools/mock_scenario_lab_view.h"
#include "windows/switcher_window_controlling.h"

#include <memory>
#include <vector>

class QObject;

namespace quorvix {

// Main thread only; needs a running QGuiApplication (its palette gives the system's colour scheme).
class MockScenarioLab final {
 public:
  // Executor and monitor must outlive the lab; icons may be null.
  struct Environment {
    Executor* executor = nullptr;
    KeyEventMonitor* keyEventMonitor = nullptr;
    const IconProviding* icons = nullptr;
    std::shared_ptr<SwitcherWindowControlling> windowManager;
    MockScenarioAppearance appearance = MockScenarioAppearance::system;
  };

  explicit MockScenarioLab(Environment environment);
  ~MockScenarioLab();
  MockScenarioLab(const MockScenarioLab&) = delete;
  MockScenarioLab& operator=(const MockScenarioLab&) = delete;

  const std::shared_ptr<MockScenarioController>& controller() const { return controller_; }
  MockScenarioAppearance appearance() const { return appearance_.get(); }
  void setAppearance(MockScenarioAppearance appearance) { appearance_.set(appearance); }
  // The scheme `system` follows: light or dark after the application palette's window colour.
  ColorScheme systemColorScheme() const { return systemScheme_.get(); }

  // The root as it stands; its handlers call back into the lab, so trees must not outlive it.
  MockScenarioLabView view();
  View body(const SwitcherViewEnvironment& hostEnvironment) { return view().body(hostEnvironment); }
  // Calls `changed` after every later change a redraw shows.
  [[nodiscard]] std::vector<Subscription> observe(std::function<void()> changed);

  // Loads the selected scenario, installs the key monitor, fixes and centres the panel, and shows it.
  void handleAppear();
  void handleDisappear();
  // Fixes the panel's size and centres it under the mouse, without showing it.
  void handleScenarioChange();
  bool isScenarioMenuOpen() const { return scenarioMenuOpen_.get(); }
  void setScenarioMenuOpen(bool open) { scenarioMenuOpen_.set(open); }
  // Closes the list and assigns the scenario, which loads it.
  void chooseScenario(const QString& scenarioID);

 private:
  void followToast(const std::optional<QString>& message);
  void fixPanel();

  const std::shared_ptr<SwitcherWindowControlling> windowManager_;
  std::shared_ptr<MockScenarioController> controller_;
  Published<MockScenarioAppearance> appearance_;
  Published<ColorScheme> systemScheme_;
  Published<bool> scenarioMenuOpen_{false};
  std::unique_ptr<QObject> paletteWatcher_;
  std::vector<Subscription> subscriptions_;
  QString lastScenarioID_;
  std::optional<QString> toastText_;
  bool isToastShown_ = false;
  int toastSerial_ = 0;
};

}  // namespace quorvix
