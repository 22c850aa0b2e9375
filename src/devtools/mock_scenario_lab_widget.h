// The mock scenario lab as the panel's content: hosts MockScenarioLabView, owns its controller, shows the
// scenario menu, animates the toast, and sizes and shows the panel when it appears.
#pragma once

#include "devtools/mock_scenario_lab_view.h"
#include "view/animation_driver.h"
#include "windows/switcher_window_controlling.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;

namespace quorvix {

class ViewHostWidget;

// Main thread only.
class MockScenarioLabWidget final : public QWidget {
 public:
  // Executor and monitor must outlive the widget; icons may be null.
  struct Environment {
    Executor* executor = nullptr;
    KeyEventMonitor* keyEventMonitor = nullptr;
    const IconProviding* icons = nullptr;
    std::shared_ptr<SwitcherWindowControlling> windowManager;
    MockScenarioAppearance appearance = MockScenarioAppearance::system;
  };

  explicit MockScenarioLabWidget(Environment environment, QWidget* parent = nullptr);
  ~MockScenarioLabWidget() override;

  const std::shared_ptr<MockScenarioController>& controller() const { return controller_; }
  MockScenarioAppearance appearance() const { return appearance_; }
  void setAppearance(MockScenarioAppearance appearance);
  // The scheme `system` follows: the application palette's window colour, light or dark.
  ColorScheme systemColorScheme() const;
  // The view as it stands; rebuilt on the next main turn after every change.
  MockScenarioLabView currentView();
  ViewHostWidget* host() const { return host_; }
  QMenu* scenarioMenu() const { return menu_; }

  // Loads the selected scenario, installs the key monitor, fixes and centres the panel, shows it.
  void handleAppear();
  void handleDisappear();
  // Fixes the panel's size and centres it under the mouse, without showing it.
  void handleScenarioChange();
  void showScenarioMenu();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  void followToast();
  void fixPanel();

  Executor& executor_;
  const IconProviding* const icons_;
  const std::shared_ptr<SwitcherWindowControlling> windowManager_;
  std::shared_ptr<MockScenarioController> controller_;
  MockScenarioAppearance appearance_;
  AnimationDriver animations_;
  ViewHostWidget* host_ = nullptr;
  QPointer<QMenu> menu_;
  std::vector<Subscription> subscriptions_;
  QString lastScenarioID_;
  std::optional<QString> toastText_;
  bool isToastShown_ = false;
  int toastSerial_ = 0;
  bool rebuildScheduled_ = false;
  // Cleared when the widget goes, so a queued rebuild finds nothing to do.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvix
