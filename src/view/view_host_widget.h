// A QWidget that lays out and paints a root view and hands clicks and tooltips to its nodes.
#pragma once

#include "view/layout_tree.h"

#include <QWidget>

namespace quorvix {

class ViewHostWidget : public QWidget {
 public:
  explicit ViewHostWidget(QWidget* parent = nullptr);

  void setRoot(View root);
  const View& root() const { return root_; }
  // The layout of the root at the widget's current size (made on demand).
  const LayoutTree& layoutTree();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  View root_;
  std::optional<LayoutTree> tree_;
  int pressedTarget_ = -1;
};

}  // namespace quorvix
