#include "app/qt/qt_switcher_panel_host.h"

#include "switcher/switcher_panel.h"

namespace quorvix {

HostedRootWidget::HostedRootWidget(std::shared_ptr<HostedRootView> root, const IconProviding* icons, Executor& executor)
    : ViewHostWidget(nullptr, &executor),
      root_(std::move(root)),
      icons_(icons),
      animations_([&executor] { return std::chrono::duration<double>(executor.now().time_since_epoch()).count(); }) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAnimationDriver(&animations_);
  setRootBuilder([this] {
    SwitcherViewEnvironment env;
    env.icons = icons_;
    env.animations = &animations_;
    return root_->body(env);
  });
  subscriptions_ = root_->observe([this, &executor] {
    invalidate();
    // While hidden, the finished image is kept current on a later turn, so that a show presents it at once.
    if (isVisible() || std::exchange(warmPending_, true)) return;
    executor.post([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired()) return;
      warmPending_ = false;
      if (!isVisible()) warm();
    });
  });
}

HostedRootWidget::~HostedRootWidget() { subscriptions_.clear(); }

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
  content_ = new HostedRootWidget(std::move(root), icons_, executor_);
  content_->setAppearanceName(appearance_);
  qtPanel->setContentView(content_);
  // So that the first show presents a finished image: at the size the panel's layout gives it.
  if (const QWidget* frame = qtPanel->widget()) content_->resize(frame->size());
  content_->warm();
}

void QtSwitcherPanelHost::setAppearance(PanelWindow&, const QString& appearanceName) {
  // The switcher draws its own palette; the appearance is kept with the hosting view.
  appearance_ = appearanceName;
  if (content_) content_->setAppearanceName(appearanceName);
}

}  // namespace quorvix
