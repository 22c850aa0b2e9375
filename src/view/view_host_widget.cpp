// A click is a press and a release on the same tappable node, as with a plain button.
#include "view/view_host_widget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace quorvix {

ViewHostWidget::ViewHostWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(false);
}

void ViewHostWidget::setRoot(View root) {
  root_ = std::move(root);
  tree_.reset();
  pressedTarget_ = -1;
  update();
}

const LayoutTree& ViewHostWidget::layoutTree() {
  if (!tree_) tree_.emplace(root_, QSizeF(size()));
  return *tree_;
}

void ViewHostWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  layoutTree().paint(painter);
}

void ViewHostWidget::resizeEvent(QResizeEvent* event) {
  tree_.reset();
  pressedTarget_ = -1;
  QWidget::resizeEvent(event);
}

void ViewHostWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressedTarget_ = layoutTree().tapTargetAt(event->position());
  event->accept();
}

void ViewHostWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const int pressed = pressedTarget_;
  pressedTarget_ = -1;
  const LayoutTree& tree = layoutTree();
  if (pressed >= 0 && tree.tapTargetAt(event->position()) == pressed) tree.tapTarget(pressed);
  event->accept();
}

bool ViewHostWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = layoutTree().tooltipAt(help->pos());
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QWidget::event(event);
}

}  // namespace quorvix
