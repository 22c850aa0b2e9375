#include "app/qt/qt_switcher_panel_host.h"

#include "switcher/switcher_panel.h"

namespace quorvix {

HostedRootWidget::HostedRootWidget(std::shared_ptr<HostedRootView> root, const IconProviding* icons)
    : root_(std::move(root)), icons_(icons), animations_([this] { return clock_.nsecsElapsed() / 1e9; }) {
  clock_.start();
  setAttribute(Qt::WA_TranslucentBackground);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  frameTimer_.setInterval(8);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { rebuild(); });
  subscriptions_ = root_->observe([this] { scheduleRebuild(); });
  rebuild();
}

HostedRootWidget::~HostedRootWidget() { subscriptions_.clear(); }

void HostedRootWidget::scheduleRebuild() {
  if (std::exchange(rebuildPending_, true)) return;
  QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void HostedRootWidget::rebuild() {
  rebuildPending_ = false;
  SwitcherViewEnvironment env;
  env.icons = icons_;
  env.animations = &animations_;
  setRoot(root_->body(env));
  animations_.sweep();
  if (animations_.isAnimating()) {
    if (!frameTimer_.isActive()) frameTimer_.start();
  } else {
    frameTimer_.stop();
  }
}

void HostedRootWidget::setAppearanceName(const QString& name) { appearance_ = name; }

void HostedRootWidget::paintEvent(QPaintEvent* event) {
  ViewHostWidget::paintEvent(event);
  if (painted_) painted_();
}

std::shared_ptr<PanelWindow> QtSwitcherPanelHost::makeSwitcherPanel(const PanelInit& init) {
  return SwitcherPanel::create(panels_, init);
}

void QtSwitcherPanelHost::setContentView(PanelWindow& panel, std::shared_ptr<HostedRootView> root) {
  auto* qtPanel = dynamic_cast<QtPanelWindow*>(&panel);
  if (!qtPanel) return;
  content_ = new HostedRootWidget(std::move(root), icons_);
  content_->setAppearanceName(appearance_);
  qtPanel->setContentView(content_);
}

void QtSwitcherPanelHost::setAppearance(PanelWindow&, const QString& appearanceName) {
  // The switcher draws its own palette; the appearance is kept with the hosting view.
  appearance_ = appearanceName;
  if (content_) content_->setAppearanceName(appearanceName);
}

}  // namespace quorvix
