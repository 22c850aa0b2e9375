// A click is a press and a release on the same tappable node, as with a plain button; the node is known by
// its identity, so a rebuild between the two (a poll tick) keeps the press.
#include "view/view_host_widget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace quorvix {

// Keeps a widget's picture in step with a view that is built on demand. invalidate() only sets
// flags and queues one frame; that frame builds the root, lays it out, renders it into a retained
// image and asks Qt to repaint the damaged area, which paintEvent copies from the image.
// paintEvent also renders when it finds the image out of date, so a paint may come before the
// queued frame. Callbacks given to the executor carry a shared alive flag, since they may run
// after the widget is gone.
ViewHostWidget::ViewHostWidget(QWidget* parent, Executor* executor)
    : QWidget(parent), executor_(executor), cache_(qint64(96) << 20), renderer_(cache_) {
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(false);
}

ViewHostWidget::~ViewHostWidget() {
  *alive_ = false;
  frameTimer_.cancel();
}

void ViewHostWidget::setRootBuilder(std::function<View()> build) {
  build_ = std::move(build);
  invalidate();
}

void ViewHostWidget::setRoot(View root) {
  // Drops the builder, so a rebuild flag that is still set cannot replace the fixed root in
  // layoutTree().
  build_ = nullptr;
  root_ = std::move(root);
  relayout_ = true;
  invalidate();
}

void ViewHostWidget::invalidate() {
  if (build_) rebuild_ = true;
  relayout_ = true;
  if (!executor_) return update();
  // The flags are already set at this point, so the frame that is waiting picks up this call too.
  if (framePending_) return;
  framePending_ = true;
  const MonotonicTime now = executor_->now();
  // With an interval of about 8.3 ms, a frame drawn 3 ms ago leaves a wait of 5.3 ms; one drawn 20
  // ms ago gives a negative value, raised to zero.
  const Duration wait = lastFrameAt_ ? std::max(Duration::zero(), *lastFrameAt_ + kFrameInterval - now) : Duration::zero();
  auto run = [this, alive = alive_] {
    if (!*alive) return;
    // Must be cleared, because invalidate() queues nothing while it is set.
    framePending_ = false;
    renderAndShow();
  };
  if (wait > Duration::zero())
    executor_->postAfter(wait, std::move(run));
  else
    executor_->post(std::move(run));
}

void ViewHostWidget::warm() { renderAndShow(); }

const LayoutTree& ViewHostWidget::layoutTree() {
  if (rebuild_ && build_) {
    root_ = build_();
    rebuild_ = false;
    relayout_ = true;
    if (animations_) animations_->sweep();
  }
  if (relayout_ || !tree_ || tree_->size() != QSizeF(size())) {
    tree_ = std::make_shared<const LayoutTree>(root_, QSizeF(size()));
    relayout_ = false;
    // A press survives the rebuild when its node is still there.
    if (pressedIdentity_ && tree_->itemWithIdentity(pressedIdentity_) < 0) pressedIdentity_ = 0;
  }
  return *tree_;
}

QRegion ViewHostWidget::renderFrame() {
  // Returns before the flags are touched, so a pending build is still due once the widget has a
  // size.
  if (size().isEmpty()) return {};
  layoutTree();
  // Frames from paintEvent, warm() and the timer are stamped as well, so invalidate() spaces its
  // next frame from them too.
  if (executor_) lastFrameAt_ = executor_->now();
  lastFrame_ = renderer_.render(tree_, devicePixelRatioF());
  updateFrameTimer();
  // Device damage to widget points, rounded outwards.
  const qreal dpr = devicePixelRatioF();
  QRegion logical;
  // At a ratio of 1.5, a damaged span from 3 to 7 becomes 2 to 4.67 and is widened to 2 to 5.
  for (const QRect& r : lastFrame_.damage)
    logical += QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr).toAlignedRect();
  return logical;
}

void ViewHostWidget::renderAndShow() {
  const QRegion damage = renderFrame();
  if (isVisible() && !damage.isEmpty()) update(damage);
}

// Sets the same flags as invalidate() but renders at once, because the repeating timer already
// sets the pace.
void ViewHostWidget::frameTick() {
  if (build_) rebuild_ = true;
  relayout_ = true;
  renderAndShow();
}

void ViewHostWidget::updateFrameTimer() {
  const bool animating = executor_ && animations_ && animations_->isAnimating();
  // Acts only on a change of state; otherwise each frame of an animation would start the timer
  // anew.
  if (animating == frameTimerRunning_) return;
  frameTimerRunning_ = animating;
  if (!animating) return frameTimer_.cancel();
  frameTimer_ = executor_->repeating(kFrameInterval, [this, alive = alive_] {
    if (*alive) frameTick();
  });
}

void ViewHostWidget::paintEvent(QPaintEvent* event) {
  // The size test compares device pixels, so it also catches a changed pixel ratio at an unchanged
  // widget size.
  if (rebuild_ || relayout_ || !renderer_.tree() || renderer_.image().size() != (QSizeF(size()) * devicePixelRatioF()).toSize()) {
    // Drawn now; what changed outside this paint's region follows in the next one.
    const QRegion rest = renderFrame() - event->region();
    if (!rest.isEmpty()) update(rest);
  }
  const QImage& image = renderer_.image();
  if (image.isNull()) return;
  QPainter painter(this);
  // Source mode replaces the pixels, alpha included, instead of blending translucent ones over
  // what is already there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const qreal dpr = image.devicePixelRatio();
  for (const QRect& r : event->region())
    presentRetained(painter, image, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect());
}

void ViewHostWidget::resizeEvent(QResizeEvent* event) {
  relayout_ = true;
  QWidget::resizeEvent(event);
}

void ViewHostWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const LayoutTree& tree = layoutTree();
  pressedIdentity_ = tree.identityOf(tree.tapTargetAt(event->position()));
  event->accept();
}

void ViewHostWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const quint64 pressed = std::exchange(pressedIdentity_, 0);
  // Applies any pending build before tree_ is copied below, so the hit test uses the current
  // layout.
  layoutTree();
  const std::shared_ptr<const LayoutTree> tree = tree_;  // the action may replace the host's tree
  const int target = tree->tapTargetAt(event->position());
  if (pressed && target >= 0 && tree->identityOf(target) == pressed) tree->tapTarget(target);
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
