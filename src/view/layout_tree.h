// One layout pass over a view: every node gets a frame in the root's coordinates; then paint, hit-test, find.
#pragma once

#include "view/view.h"

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

namespace quorvix {

struct ShapedText;
struct LayerPlacement;
struct PaintSettings;

struct ShadowInfo {
  ViewColor color;
  qreal radius = 0;
  qreal x = 0;
  qreal y = 0;
};

// What a test sees of a tagged node. Frames are layout frames: scale and offset effects do not move them.
struct TaggedNode {
  QString tag;
  QRectF frame;
  QString text;           // the first text inside, as given
  QString displayedText;  // as drawn: truncated lines end in "…", lines joined by "\n"
  int lineCount = 0;
  ViewFont font;                 // resolved font of the first text or symbol inside
  ViewColor foreground;          // resolved colour of the first text or symbol inside
  std::optional<ViewPaint> fill;  // first filled shape inside
  std::optional<ViewPaint> stroke;
  qreal strokeWidth = 0;
  std::optional<ShadowInfo> shadow;  // first shadow inside
  double opacity = 1;                // product of the opacities above the node and around it
  qreal scale = 1;                   // product of the scale effects above the node and around it
  QString tooltip;                   // first non-empty tooltip inside
  QString symbolName;                // first symbol inside
  bool symbolDrawn = false;          // that symbol has a glyph
  bool tappable = false;             // a tap handler is on the node or inside it
};

class LayoutTree {
 public:
  LayoutTree();
  // Proposes `size` to the root and centres the root's answer in it.
  LayoutTree(const View& root, QSizeF size);
  ~LayoutTree();
  LayoutTree(LayoutTree&&) noexcept;
  LayoutTree& operator=(LayoutTree&&) noexcept;

  QSizeF size() const { return size_; }
  QRectF rootFrame() const;
  int nodeCount() const;

  // The plain one-pass paint: every clip exact, nothing cached or retained. Main thread only, as all
  // drawing here: the prepared glyphs hold the main thread's font engines.
  void paint(QPainter& painter) const;

  // A node's identity: the same for the node at the same place in the next tree (its path of parents and
  // child positions, and the tags on the way), so a rebuild can find it again.
  quint64 identityOf(int item) const;
  int itemWithIdentity(quint64 identity) const;  // -1 when the tree has no such node

  std::optional<TaggedNode> find(const QString& tag) const;
  std::vector<TaggedNode> findAll(const QString& tag) const;

  // Identifies the topmost tappable node at a point (root coordinates), or -1.
  int tapTargetAt(QPointF point) const;
  bool isEnabledTarget(int target) const;
  // Runs the handler of the topmost tappable node; false when there is none or it is disabled.
  bool tap(QPointF point) const;
  bool tapTarget(int target) const;
  QString tooltipAt(QPointF point) const;

  struct Item;
  struct Environment;

 private:
  friend class TreePainter;
  friend class RetainedRenderer;
  friend LayerPlacement layerPlacement(const LayoutTree&, int, const QTransform&);
  friend QImage rasterizeLayer(const LayoutTree&, int, const LayerPlacement&, qreal, const PaintSettings&);
  friend void renderArea(const LayoutTree&, int, QImage&, QPointF, const QRect&, const PaintSettings&);

  struct Proposal {
    qreal w;
    qreal h;
  };
  struct HitResult {
    bool hit = false;
    int tap = -1;
    int tooltip = -1;
  };
  struct Slot {
    int item;
    qreal proposal;
    QSizeF size;
    qreal baseline;
  };
  // A node's last answers: stacks probe each child with a few proposals, at every level.
  struct MeasureCache {
    struct Entry {
      qreal w;
      qreal h;
      qreal width;
      qreal height;
    };
    // The counts first: a lookup then reads them and the first entries from one cache line.
    std::uint8_t count = 0;
    std::uint8_t next = 0;
    int item = 0;  // the node that measures; the wrappers around it that take its size share the cache
    std::array<Entry, 6> entries;
  };

  void instantiate(const ViewNodePtr& node, int parent, int env, int stackAxis, int ordinal);
  QSizeF measure(int i, Proposal p);
  QSizeF measureAndKeep(size_t slot, Proposal p);
  QSizeF measureUncached(int i, Proposal p);
  void place(int i, QPointF origin, Proposal p);
  QSizeF stackLayout(int i, Proposal p, bool placeChildren, QPointF origin);
  bool isSpacer(int i) const;
  QSizeF measureText(int i, Proposal p, bool keep);
  std::optional<qreal> textBaseline(int first, int end, bool firstBaseline) const;
  static int firstChild(int i) { return i + 1; }
  int nextSibling(int i) const;
  void computeBounds();
  // Everything that decides how the subtree at i draws, with frames relative to `origin`.
  quint64 drawingHash(int i, QPointF origin) const;

  HitResult hit(int i, QPointF point) const;
  void describe(int i, TaggedNode& out) const;

  std::vector<Item> items_;
  std::vector<Environment> envs_;
  std::vector<std::shared_ptr<const ShapedText>> texts_;
  std::vector<std::shared_ptr<const ShapedText>> naturals_;  // one-line texts shaped at their natural width
  std::vector<Slot> scratch_;
  std::unique_ptr<MeasureCache[]> measures_;  // one per node that measures itself, while laying out
  std::vector<int> slots_;  // each item's cache in measures_, dense so that a lookup stays in cache
  int measured_ = 0;
  std::vector<QRectF> bounds_;  // what each subtree may touch when drawn, effects included
  ViewNodePtr root_;  // keeps the nodes alive
  QSizeF size_;
};

// Lays out `root` in `size` and draws it into a transparent image of size × devicePixelRatio pixels: the
// entry point for offscreen pictures of a view (tests, screenshots). Nothing is retained between calls.
QImage renderToImage(const View& root, QSizeF size, qreal devicePixelRatio = 2);

}  // namespace quorvix
