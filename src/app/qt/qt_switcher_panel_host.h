// The switcher panel on Qt: a panel whose content view lays out and paints the hosted root view.
#pragma once

#include "app/switcher_panel_hosting.h"
#include "platform/dispatch/executor.h"
#include "platform/qt/qt_panel_window.h"
#include "switcher_ui/icon_providing.h"
#include "view/animation_driver.h"
#include "view/view_host_widget.h"

#include <functional>
#include <memory>
#include <vector>

namespace quorvix {

// Rebuilds the root after every change it reports (the host coalesces them to one per frame).
class HostedRootWidget final : public ViewHostWidget {
 public:
  HostedRootWidget(std::shared_ptr<HostedRootView> root, const IconProviding* icons, Executor& executor);
  ~HostedRootWidget() override;

  // Runs after every paint that finished (benchmarks and tests wait for it).
  void setPaintedHandler(std::function<void()> handler) { painted_ = std::move(handler); }
  const QString& appearanceName() const { return appearance_; }
  void setAppearanceName(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<HostedRootView> root_;
  const IconProviding* icons_;
  AnimationDriver animations_;
  std::vector<Subscription> subscriptions_;
  bool warmPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QString appearance_;
  std::function<void()> painted_;
};

class QtSwitcherPanelHost final : public SwitcherPanelHosting {
 public:
  // The executor drives the hosting view's frames; it outlives the host.
  QtSwitcherPanelHost(QtPanelApplication& panels, const IconProviding* icons, Executor& executor)
      : panels_(panels), icons_(icons), executor_(executor) {}

  std::shared_ptr<PanelWindow> makeSwitcherPanel(const PanelInit& init) override;
  void setContentView(PanelWindow& panel, std::shared_ptr<HostedRootView> root) override;
  void setAppearance(PanelWindow& panel, const QString& appearanceName) override;

  // The hosting view of the last panel given a content view; null before.
  HostedRootWidget* contentWidget() const { return content_; }

 private:
  QtPanelApplication& panels_;
  const IconProviding* icons_;
  Executor& executor_;
  HostedRootWidget* content_ = nullptr;  // owned by its panel
  QString appearance_;
};

}  // namespace quorvix
