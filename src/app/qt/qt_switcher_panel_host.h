// The switcher panel on Qt: a panel whose content view lays out and paints the hosted root view.
#pragma once

#include "app/switcher_panel_hosting.h"
#include "platform/qt/qt_panel_window.h"
#include "switcher_ui/icon_providing.h"
#include "view/animation_driver.h"
#include "view/view_host_widget.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace quorvix {

// Rebuilds the root at most once per event-loop turn after a change, and every frame while an animation runs.
class HostedRootWidget final : public ViewHostWidget {
 public:
  HostedRootWidget(std::shared_ptr<HostedRootView> root, const IconProviding* icons);
  ~HostedRootWidget() override;

  // Builds the root now, as the next paint will show it.
  void rebuild();
  // Runs after every paint that finished (benchmarks and tests wait for it).
  void setPaintedHandler(std::function<void()> handler) { painted_ = std::move(handler); }
  const QString& appearanceName() const { return appearance_; }
  void setAppearanceName(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void scheduleRebuild();

  std::shared_ptr<HostedRootView> root_;
  const IconProviding* icons_;
  QElapsedTimer clock_;
  AnimationDriver animations_;
  std::vector<Subscription> subscriptions_;
  QTimer frameTimer_;
  bool rebuildPending_ = false;
  QString appearance_;
  std::function<void()> painted_;
};

class QtSwitcherPanelHost final : public SwitcherPanelHosting {
 public:
  QtSwitcherPanelHost(QtPanelApplication& panels, const IconProviding* icons) : panels_(panels), icons_(icons) {}

  std::shared_ptr<PanelWindow> makeSwitcherPanel(const PanelInit& init) override;
  void setContentView(PanelWindow& panel, std::shared_ptr<HostedRootView> root) override;
  void setAppearance(PanelWindow& panel, const QString& appearanceName) override;

  // The hosting view of the last panel given a content view; null before.
  HostedRootWidget* contentWidget() const { return content_; }

 private:
  QtPanelApplication& panels_;
  const IconProviding* icons_;
  HostedRootWidget* content_ = nullptr;  // owned by its panel
  QString appearance_;
};

}  // namespace quorvix
