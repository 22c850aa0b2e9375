// Per-pass records shared by the layout and paint halves of LayoutTree.
#pragma once

#include "view/layout_tree.h"
#include "view/text_shaper.h"
#include "view/view_node.h"

#include <QPainterPath>
#include <QTextLayout>

namespace quorvix {

struct LayoutTree::Environment {
  ViewFont font = ViewFont::body();
  ViewColor foreground = ViewColor::black();
  int lineLimit = 0;
  TextAlignment textAlignment = TextAlignment::leading;
  double opacity = 1;
};

struct LayoutTree::Item {
  const ViewNode* node = nullptr;
  int parent = -1;
  int end = 0;  // one past the subtree's last item; the subtree is [index, end)
  int env = 0;
  int text = -1;        // index into texts_ once placed
  int stackAxis = 0;    // of the enclosing stack, for spacers and dividers: 0 none, 1 horizontal, 2 vertical
  double priority = 0;  // layout priority, inherited through modifiers
  QRectF frame;

  struct CacheEntry {
    qreal w;
    qreal h;
    QSizeF size;
  };
  std::array<CacheEntry, 6> cache{};
  std::uint8_t cached = 0;
  std::uint8_t nextSlot = 0;
};

QPainterPath shapePath(ShapeKind kind, qreal cornerRadius, const QRectF& rect);

}  // namespace quorvix
