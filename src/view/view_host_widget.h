// A QWidget that shows a root view through a retained renderer and hands clicks and tooltips to its nodes.
// Rebuilds are coalesced to one per frame; while an animation runs, a frame timer on the executor drives it.
#pragma once

#include "platform/dispatch/executor.h"
#include "view/animation_driver.h"
#include "view/retained_renderer.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quorvix {

inline constexpr Duration kFrameInterval = std::chrono::nanoseconds(1'000'000'000 / 120);

class ViewHostWidget : public QWidget {
 public:
  // Without an executor a rebuild waits for the next paint and nothing animates on its own.
  explicit ViewHostWidget(QWidget* parent = nullptr, Executor* executor = nullptr);
  ~ViewHostWidget() override;

  // The root comes from `build`, called again after every invalidate().
  void setRootBuilder(std::function<View()> build);
  void setRoot(View root);  // a fixed root, shown from the next frame
  const View& root() const { return root_; }
  // Asks for one rebuild: calls before the next frame make one, and frames are at least one interval apart.
  void invalidate();
  // Builds and renders now, shown or not: called when the panel is attached, so that its first show
  // presents a finished image.
  void warm();
  // Transitions read from this driver; the host sweeps it after each build and runs the frame timer
  // while it animates.
  void setAnimationDriver(AnimationDriver* driver) { animations_ = driver; }

  // The layout of the current root at the widget's size (made on demand).
  const LayoutTree& layoutTree();
  RenderCache& renderCache() { return cache_; }
  const RetainedRenderer::Frame& lastFrame() const { return lastFrame_; }
  const QImage& renderedImage() const { return renderer_.image(); }
  bool isFrameTimerRunning() const { return frameTimerRunning_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Builds (when invalidated), lays out and renders what changed; returns the damage in widget points.
  QRegion renderFrame();
  void renderAndShow();  // renders, then asks Qt to repaint the damage
  void frameTick();
  void updateFrameTimer();

  Executor* executor_;
  std::function<View()> build_;
  View root_;
  AnimationDriver* animations_ = nullptr;
  RenderCache cache_;
  RetainedRenderer renderer_;
  RetainedRenderer::Frame lastFrame_;
  std::shared_ptr<const LayoutTree> tree_;
  bool rebuild_ = true;    // the root must be built again
  bool relayout_ = true;   // the tree must be laid out again
  bool framePending_ = false;
  std::optional<MonotonicTime> lastFrameAt_;
  TimerHandle frameTimer_;
  bool frameTimerRunning_ = false;
  quint64 pressedIdentity_ = 0;  // 0: no press
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvix
