// Per-pass records shared by the layout and paint halves of LayoutTree.
#pragma once

#include "view/layout_tree.h"
#include "view/text_shaper.h"
#include "view/view_node.h"

#include <QPainterPath>
#include <QTextLayout>

#include <iterator>

namespace quorvix {

// What the passes need to know of a node kind, in one place: a new primitive is one row here plus its own
// measuring and drawing.
enum class NodeArity : std::uint8_t {
  leaf,       // no children
  stack,      // any number of children
  wrapper,    // one content
  decorated,  // content, then a background or overlay view
};

struct NodeTraits {
  NodeArity arity = NodeArity::leaf;
  bool draws = false;        // a leaf that puts pixels down
  bool passThrough = false;  // draws exactly its content: environment, identity and interaction
  bool effect = false;       // changes how its content's pixels land (clip, shadow, opacity, transform, layer)
};

inline constexpr NodeTraits kNodeTraits[] = {
    /* empty */ {},
    /* vstack */ {NodeArity::stack},
    /* hstack */ {NodeArity::stack},
    /* zstack */ {NodeArity::stack},
    /* spacer */ {},
    /* divider */ {NodeArity::leaf, true},
    /* shape */ {NodeArity::leaf, true},
    /* text */ {NodeArity::leaf, true},
    /* image */ {NodeArity::leaf, true},
    /* symbol */ {NodeArity::leaf, true},
    /* padding */ {NodeArity::wrapper, false, true},
    /* frame */ {NodeArity::wrapper, false, true},
    /* fixedSize */ {NodeArity::wrapper, false, true},
    /* priority */ {NodeArity::wrapper, false, true},
    /* background */ {NodeArity::decorated},
    /* overlay */ {NodeArity::decorated},
    /* clip */ {NodeArity::wrapper, false, false, true},
    /* shadow */ {NodeArity::wrapper, false, false, true},
    /* opacity */ {NodeArity::wrapper, false, false, true},
    /* transform */ {NodeArity::wrapper, false, false, true},
    /* environment */ {NodeArity::wrapper, false, true},
    /* tap */ {NodeArity::wrapper, false, true},
    /* tooltip */ {NodeArity::wrapper, false, true},
    /* hitTesting */ {NodeArity::wrapper, false, true},
    /* tag */ {NodeArity::wrapper, false, true},
    /* rasterized */ {NodeArity::wrapper, false, false, true},
};
static_assert(std::size(kNodeTraits) == size_t(NodeKind::rasterized) + 1, "one row per node kind");

inline const NodeTraits& traitsOf(NodeKind kind) { return kNodeTraits[size_t(kind)]; }
inline bool isModifier(NodeKind kind) {
  const NodeArity a = traitsOf(kind).arity;
  return a == NodeArity::wrapper || a == NodeArity::decorated;
}

struct LayoutTree::Environment {
  ViewFont font = ViewFont::body();
  ViewColor foreground = ViewColor::black();
  int lineLimit = 0;
  TextAlignment textAlignment = TextAlignment::leading;
  double opacity = 1;
  const ResolvedFont* resolved = nullptr;  // `font`, resolved once layout first needs it
};

struct LayoutTree::Item {
  const ViewNode* node = nullptr;
  int parent = -1;
  int end = 0;  // one past the subtree's last item; the subtree is [index, end)
  int env = 0;
  int text = -1;        // index into texts_ once placed
  int natural = -1;     // layout only: a one-line text's natural shaping in naturals_ (-2: it has none)
  std::uint8_t stackAxis = 0;  // of the enclosing stack, for spacers and dividers: 0 none, 1 horizontal, 2 vertical
  NodeKind kind = NodeKind::empty;  // the node's, at hand without reading the node
  double priority = 0;  // layout priority, inherited through modifiers
  quint64 identity = 0;
  QRectF frame;
};

inline int LayoutTree::nextSibling(int i) const { return items_[i].end; }

QPainterPath shapePath(ShapeKind kind, qreal cornerRadius, const QRectF& rect);

inline void hashCombine(quint64& h, quint64 v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

}  // namespace quorvix
