// Proposal-based layout: a parent proposes a size, the child answers; stacks share space among children by
// priority, least flexible first. Nodes are flattened in pre-order so a subtree is one index range.
#include "view/layout_tree.h"

#include "view/layout_tree_internal.h"
#include "view/symbol_table.h"
#include "view/text_shaper.h"

#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvix {
namespace {

// Turns a view tree into positioned frames and answers queries on the result. The constructor
// copies the nodes into a flat pre-order array, measures the root, places it and its descendants,
// and then derives painting bounds. Measuring is cached per node and proposal, and both passes
// must derive the same child proposals, or the placed sizes would differ from the measured ones.
// The cache and scratch space are dropped once the constructor ends, so later calls such as hit
// testing and tag lookup only read the frames, shaped texts and environments left behind.
constexpr qreal kNil = -1;  // "no proposal": the child answers its ideal size
// Slack for rounding when text is compared with a width or a height, so a line that fits exactly
// is not rejected.
constexpr qreal kEpsilon = 0.01;

bool isNil(qreal v) { return v < 0; }

// Keeps "no proposal" and infinity as they are. The floor at 0 matters because a negative length
// would read as "no proposal": 10 less 16 gives 0, not -6.
qreal reduce(qreal v, qreal by) {
  if (isNil(v) || std::isinf(v)) return v;
  return std::max<qreal>(0, v - by);
}

// The share of the free space that goes before the child: 0 puts it at the start, 0.5 in the
// middle and 1 at the end.
qreal alignFactor(HorizontalAlignment a) {
  switch (a) {
    case HorizontalAlignment::leading: return 0;
    case HorizontalAlignment::center: return 0.5;
    case HorizontalAlignment::trailing: return 1;
  }
  return 0.5;
}

// Outside a horizontal stack there is no shared baseline to line up with, so the first baseline
// acts as top and the last as bottom.
qreal alignFactor(VerticalAlignment a) {
  switch (a) {
    case VerticalAlignment::top:
    case VerticalAlignment::firstTextBaseline: return 0;
    case VerticalAlignment::center: return 0.5;
    case VerticalAlignment::bottom:
    case VerticalAlignment::lastTextBaseline: return 1;
  }
  return 0.5;
}

// A 40 wide child centred in a box 100 wide starts 30 from the left. A child larger than the box
// gives a negative offset and hangs over, equally on both sides when centred.
QPointF aligned(const QRectF& box, QSizeF size, Alignment a) {
  return {box.left() + (box.width() - size.width()) * alignFactor(a.horizontal),
          box.top() + (box.height() - size.height()) * alignFactor(a.vertical)};
}

bool isBaseline(VerticalAlignment a) {
  return a == VerticalAlignment::firstTextBaseline || a == VerticalAlignment::lastTextBaseline;
}

// One axis of a FrameSpec, so that width and height can share the same rules.
struct AxisSpec {
  std::optional<qreal> fixed, min, ideal, max;
};

// The proposal a frame passes to its content. A fixed length wins outright; otherwise the ideal
// replaces a missing proposal and the limits clamp it. The maximum is applied last and so wins
// over a larger minimum. With limits 50 and 200, a proposal of 300 becomes 200. With neither a
// proposal nor an ideal, the limits are left to resultAxis.
qreal proposeAxis(const AxisSpec& a, qreal p) {
  if (a.fixed) return *a.fixed;
  qreal q = p;
  if (isNil(q)) {
    if (!a.ideal) return kNil;
    q = *a.ideal;
  }
  if (a.min && q < *a.min) q = *a.min;
  if (a.max && q > *a.max) q = *a.max;
  return q;
}

// The length a frame reports. A minimum alone keeps the content's length, cut to the proposal but
// not below the minimum. A maximum makes the frame grow towards the proposal: content of 80 under
// a proposal of 300 gives 100 with a minimum of 100, 200 with a maximum of 200, and 300 with an
// infinite maximum.
qreal resultAxis(const AxisSpec& a, qreal p, qreal child) {
  if (a.fixed) return *a.fixed;
  qreal q = p;
  if (isNil(q) && a.ideal) q = *a.ideal;
  qreal r = child;
  if (isNil(q)) {
    if (a.min) r = std::max(r, *a.min);
    if (a.max) r = std::min(r, *a.max);
    return r;
  }
  if (a.min) r = std::max(*a.min, std::min(r, q));
  if (a.max) r = std::min(*a.max, std::max(r, q));
  return r;
}

AxisSpec horizontalSpec(const FrameSpec& s) { return {s.width, s.minWidth, s.idealWidth, s.maxWidth}; }
AxisSpec verticalSpec(const FrameSpec& s) { return {s.height, s.minHeight, s.idealHeight, s.maxHeight}; }

// Modifiers that answer their content's size for the same proposal: measured through, so a chain of them
// costs one cache lookup at the content.
bool measuresAsContent(NodeKind kind) {
  // The three excluded kinds change the proposal or the size, so they need a cache slot of their
  // own.
  return isModifier(kind) && kind != NodeKind::padding && kind != NodeKind::frame && kind != NodeKind::fixedSize;
}

// A symbol is a fifth larger than the font size: 15 gives 18. The floor of 1 keeps tiny fonts from
// giving an empty square.
int symbolEm(const ViewFont& font) { return std::max(1, static_cast<int>(std::lround(font.size() * 1.2))); }

}  // namespace

// Used by hit testing for clips, so the corners cut off here do not react to the pointer either.
QPainterPath shapePath(ShapeKind kind, qreal r, const QRectF& rect) {
  QPainterPath path;
  switch (kind) {
    case ShapeKind::rectangle: path.addRect(rect); break;
    case ShapeKind::circle: {
      // The circle takes the shorter side and is centred: in a 60 by 40 box it is 40 across and
      // starts 10 in from the left.
      const qreal d = std::min(rect.width(), rect.height());
      path.addEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
      break;
    }
    case ShapeKind::capsule: {
      const qreal cr = std::min(rect.width(), rect.height()) / 2;
      path.addRoundedRect(rect, cr, cr);
      break;
    }
    case ShapeKind::roundedRectangle: {
      // Continuous corners: the curve starts further along each edge and eases into the turn.
      const qreal d = std::min({r * 1.28, rect.width() / 2, rect.height() / 2});
      // A zero radius or an empty rectangle leaves no room for a curve.
      if (d <= 0) {
        path.addRect(rect);
        break;
      }
      // Control points sit at 0.3 of the curve's length from the corner. A radius of 10 in a large
      // rectangle gives d = 12.8 and k = 3.84. The outline runs clockwise from the top edge.
      const qreal k = 0.3 * d;
      const qreal l = rect.left(), t = rect.top(), rr = rect.right(), b = rect.bottom();
      path.moveTo(l + d, t);
      path.lineTo(rr - d, t);
      path.cubicTo(rr - k, t, rr, t + k, rr, t + d);
      path.lineTo(rr, b - d);
      path.cubicTo(rr, b - k, rr - k, b, rr - d, b);
      path.lineTo(l + d, b);
      path.cubicTo(l + k, b, l, b - k, l, b - d);
      path.lineTo(l, t + d);
      path.cubicTo(l, t + k, l + k, t, l + d, t);
      path.closeSubpath();
      break;
    }
  }
  return path;
}

LayoutTree::LayoutTree() = default;
LayoutTree::~LayoutTree() = default;
LayoutTree::LayoutTree(LayoutTree&&) noexcept = default;
LayoutTree& LayoutTree::operator=(LayoutTree&&) noexcept = default;

// The order of steps is fixed: instantiate counts the cache slots before they are allocated, the
// slots need their measuring item before the first measure, and bounds need final frames.
LayoutTree::LayoutTree(const View& root, QSizeF size) : root_(root.node()), size_(size) {
  fonts::ensureLoaded();
  // Environment 0 holds the defaults, and the root is instantiated with that index.
  envs_.push_back(Environment{});
  items_.reserve(root_->count);
  slots_.reserve(root_->count);
  instantiate(root_, -1, 0, 0, 0);
  measures_ = std::make_unique_for_overwrite<MeasureCache[]>(size_t(measured_));  // only the counts are set
  // A chain of wrappers shares its content's slot and comes before it: the last item of a slot measures.
  for (int i = 0; i < nodeCount(); ++i) measures_[size_t(slots_[size_t(i)])].item = i;
  const Proposal p{size.width(), size.height()};
  const QSizeF s = measure(0, p);
  // A root that does not fill the given size is centred in it. It is placed with the same proposal
  // it was measured with, not with its resulting size.
  place(0, QPointF((size.width() - s.width()) / 2, (size.height() - s.height()) / 2), p);
  // Only measuring and placing use these three, so measure() and place() must not be called after
  // this point.
  scratch_.clear();
  measures_.reset();
  slots_ = {};
  computeBounds();
}

// Returns 0 for an index outside the tree, such as the -1 that a failed hit test gives.
quint64 LayoutTree::identityOf(int item) const {
  return item >= 0 && item < nodeCount() ? items_[item].identity : 0;
}

// A linear search. It lets a caller find in a rebuilt tree the item that had this identity in an
// earlier one, or -1 when it is gone.
int LayoutTree::itemWithIdentity(quint64 identity) const {
  for (int i = 0; i < nodeCount(); ++i)
    if (items_[i].identity == identity) return i;
  return -1;
}

void LayoutTree::computeBounds() {
  // Children come after their parent, so one backward sweep sees every subtree complete.
  bounds_.assign(items_.size(), QRectF());
  for (int i = nodeCount() - 1; i >= 0; --i) {
    const Item& it = items_[i];
    const NodeKind kind = it.kind;
    QRectF b;
    // A drawing node without any extent adds nothing, but one with extent on a single axis still
    // counts.
    if (traitsOf(kind).draws && (it.frame.width() > 0 || it.frame.height() > 0)) {
      // A stroke may reach half its width outside the frame, and one more unit is added as a
      // margin: a line width of 4 grows the frame by 3 on each side.
      const qreal grow = kind == NodeKind::shape ? it.node->as<ShapeData>().lineWidth / 2 + 1 : 1;
      b = it.frame.adjusted(-grow, -grow, grow, grow);
    }
    for (int c = firstChild(i); c < it.end; c = nextSibling(c)) b = b.isNull() ? bounds_[c] : (bounds_[c].isNull() ? b : b.united(bounds_[c]));
    if (b.isNull()) {
      bounds_[i] = b;
      continue;
    }
    if (kind == NodeKind::shadow) {
      const ShadowData& d = it.node->as<ShadowData>();
      // The shadow covers the whole subtree shifted by its offset and widened by twice the radius
      // plus one, so a radius of 10 reaches 21 further. The union keeps the content's own area.
      const qreal reach = 2 * d.radius + 1;
      b = b.united(b.translated(d.x, d.y).adjusted(-reach, -reach, reach, reach));
    } else if (kind == NodeKind::transform) {
      const TransformData& t = it.node->as<TransformData>();
      const QPointF c = it.frame.center();
      // QTransform applies these last to first: move the centre to the origin, scale, then move
      // back with the shift added. With centre 50, scale 2 and no shift, x = 60 maps to 70. The
      // hit test undoes the same mapping.
      b = QTransform::fromTranslate(c.x() + t.dx, c.y() + t.dy).scale(t.scale, t.scale).translate(-c.x(), -c.y()).mapRect(b);
      b.adjust(-1, -1, 1, 1);
    }
    bounds_[i] = b;
  }
}

QRectF LayoutTree::rootFrame() const { return items_.empty() ? QRectF() : items_[0].frame; }

int LayoutTree::nodeCount() const { return static_cast<int>(items_.size()); }

// Appends the node and then its descendants, so a subtree occupies the indices from its own up to
// end, and a modifier's content sits right after it. The stackAxis argument tells spacers and
// dividers which way the enclosing stack runs.
void LayoutTree::instantiate(const ViewNodePtr& node, int parent, int env, int stackAxis, int ordinal) {
  const int index = static_cast<int>(items_.size());
  {
    // The reference must not outlive this block: the recursion below appends to items_ and may
    // move its elements. The item is fetched again by index afterwards.
    Item& item = items_.emplace_back();
    item.node = node.get();
    item.parent = parent;
    item.env = env;
    item.stackAxis = static_cast<std::uint8_t>(stackAxis);
    item.kind = node->kind;
    // Identity is a hash of the path from the root, made of each step's ordinal and kind, so an
    // unchanged structure yields the same identities when the tree is rebuilt.
    item.identity = parent >= 0 ? items_[parent].identity : 0x51ed27a9u;
    hashCombine(item.identity, quint64(ordinal) << 8 | quint64(node->kind));
    // The tag's text joins the hash, so replacing a tagged view by one with another tag at the
    // same position changes the identities below it.
    if (node->kind == NodeKind::tag) hashCombine(item.identity, qHash(node->as<StringData>().value));
    slots_.push_back(measuresAsContent(node->kind) ? -1 : measured_++);  // -1: its content's, once known
  }

  switch (node->kind) {
    case NodeKind::vstack:
    case NodeKind::hstack:
    case NodeKind::zstack: {
      // 1 stands for horizontal, 2 for vertical and 0 for none, the values measureUncached tests
      // for spacers and dividers.
      const int axis = node->kind == NodeKind::hstack ? 1 : node->kind == NodeKind::vstack ? 2 : 0;
      int ordinal = 0;
      // The ordinal enters the identity, so inserting a child at the front also changes the
      // identities of its later siblings, even tagged ones.
      for (const ViewNodePtr& child : node->children) instantiate(child, index, env, axis, ordinal++);
      break;
    }
    case NodeKind::environment: {
      const EnvironmentData& d = node->as<EnvironmentData>();
      // A copy, because the siblings must keep the outer environment and push_back may move envs_.
      Environment e = envs_[env];
      if (d.font) e.font = *d.font;
      // Applied after the font, so a weight set together with a font modifies the new font, and a
      // weight alone modifies the inherited one.
      if (d.weight) e.font = e.font.weight(*d.weight);
      // The cached font belongs to the outer settings; keeping it would measure text with the
      // wrong metrics.
      if (d.font || d.weight) e.resolved = nullptr;
      if (d.foreground) e.foreground = *d.foreground;
      if (d.lineLimit) e.lineLimit = *d.lineLimit;
      if (d.textAlignment) e.textAlignment = *d.textAlignment;
      envs_.push_back(e);
      instantiate(node->content, index, static_cast<int>(envs_.size()) - 1, stackAxis, 0);
      break;
    }
    case NodeKind::background:
    case NodeKind::overlay:
      // Content comes first and decoration second; place() and hit() find them by that order. The
      // decoration gets axis 0, as it does not take part in the surrounding stack.
      instantiate(node->content, index, env, stackAxis, 0);
      instantiate(node->decoration, index, env, 0, 1);
      break;
    default:
      if (isModifier(node->kind)) instantiate(node->content, index, env, stackAxis, 0);
      break;
  }
  Item& self = items_[index];
  self.end = static_cast<int>(items_.size());
  // The content is the next item and its recursion has finished, so its slot is already known,
  // even through several nested wrappers.
  if (slots_[size_t(index)] < 0) slots_[size_t(index)] = slots_[size_t(index) + 1];
  // A priority must reach the enclosing stack through the modifiers around it, so each modifier
  // takes over its content's value. Where two priority nodes are nested, the outer one wins.
  if (node->kind == NodeKind::priority)
    self.priority = node->as<PriorityData>().priority;
  else if (isModifier(node->kind))
    self.priority = items_[index + 1].priority;
}

// Inline, for the callers in this file: a hit is a few loads.
inline QSizeF LayoutTree::measure(int i, Proposal p) {
  const size_t slot = size_t(slots_[size_t(i)]);
  const MeasureCache& c = measures_[slot];
  for (int k = 0; k < c.count; ++k)
    if (c.entries[k].w == p.w && c.entries[k].h == p.h) return {c.entries[k].width, c.entries[k].height};
  return measureAndKeep(slot, p);  // apart, so that a hit keeps the proposal in registers
}

QSizeF LayoutTree::measureAndKeep(size_t slot, Proposal p) {
  const QSizeF s = measureUncached(measures_[slot].item, p);
  MeasureCache& c = measures_[slot];
  // The entries form a ring: once it is full, the oldest one is overwritten. Losing an entry costs
  // a new measurement and does not change the result.
  c.entries[c.next] = {p.w, p.h, s.width(), s.height()};
  c.next = static_cast<std::uint8_t>((c.next + 1) % c.entries.size());
  c.count = static_cast<std::uint8_t>(std::min<size_t>(c.count + 1, c.entries.size()));
  return s;
}

QSizeF LayoutTree::measureUncached(int i, Proposal p) {
  const ViewNode& node = *items_[i].node;
  switch (items_[i].kind) {
    case NodeKind::empty: return {0, 0};
    case NodeKind::vstack:
    case NodeKind::hstack: return stackLayout(i, p, false, {});
    case NodeKind::zstack: {
      qreal w = 0, h = 0;
      for (int c = firstChild(i); c < items_[i].end; c = nextSibling(c)) {
        const QSizeF s = measure(c, p);
        w = std::max(w, s.width());
        h = std::max(h, s.height());
      }
      return {w, h};
    }
    case NodeKind::spacer: {
      // Without a proposal a spacer takes its minimum, otherwise the larger of the two. Inside a
      // stack it has no extent across, so it does not widen the stack.
      const qreal minLength = node.as<SpacerData>().minLength;
      auto grow = [&](qreal v) { return isNil(v) ? minLength : std::max(minLength, v); };
      switch (items_[i].stackAxis) {
        case 1: return {grow(p.w), 0};
        case 2: return {0, grow(p.h)};
        default: return {grow(p.w), grow(p.h)};
      }
    }
    case NodeKind::divider:
      // In a horizontal stack the divider is an upright line one unit wide; anywhere else it lies
      // flat. It fills the other direction if a length is proposed and is 0 long otherwise.
      if (items_[i].stackAxis == 1) return {1, isNil(p.h) ? 0 : p.h};
      return {isNil(p.w) ? 0 : p.w, 1};
    case NodeKind::shape: return {isNil(p.w) ? 10 : p.w, isNil(p.h) ? 10 : p.h};
    case NodeKind::text: return measureText(i, p, false);
    case NodeKind::symbol: {
      const qreal em = symbolEm(envs_[items_[i].env].font);
      return {em, em};
    }
    case NodeKind::image: {
      const ImageData& d = node.as<ImageData>();
      const QSizeF natural = d.image.isNull() ? QSizeF(0, 0) : d.image.deviceIndependentSize();
      if (!d.resizable) return natural;
      if (!d.mode) return {isNil(p.w) ? natural.width() : p.w, isNil(p.h) ? natural.height() : p.h};
      // Guards the divisions below against an image with zero width or height.
      if (natural.isEmpty()) return {0, 0};
      // -1 marks an axis that sets no bound. With one bounded axis the other follows the aspect
      // ratio; with none the image keeps its natural size. An image of 200 by 100 in a 100 by 100
      // proposal has scales 0.5 and 1, so fit gives 100 by 50 and the other mode 200 by 100.
      const qreal sx = isNil(p.w) || std::isinf(p.w) ? -1 : p.w / natural.width();
      const qreal sy = isNil(p.h) || std::isinf(p.h) ? -1 : p.h / natural.height();
      qreal scale = 1;
      if (sx >= 0 && sy >= 0)
        scale = *d.mode == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
      else if (sx >= 0 || sy >= 0)
        scale = std::max(sx, sy);
      return natural * scale;
    }
    case NodeKind::padding: {
      const EdgeInsets& in = node.as<PaddingData>().insets;
      const qreal dx = in.leading + in.trailing, dy = in.top + in.bottom;
      // The content sees the proposal less the insets, which are then added back. When the insets
      // exceed the proposal the content gets 0 and the padded size is larger than proposed.
      const QSizeF s = measure(firstChild(i), {reduce(p.w, dx), reduce(p.h, dy)});
      return {s.width() + dx, s.height() + dy};
    }
    case NodeKind::frame: {
      const FrameSpec& frame = node.as<FrameData>().frame;
      const AxisSpec hs = horizontalSpec(frame), vs = verticalSpec(frame);
      const QSizeF s = measure(firstChild(i), {proposeAxis(hs, p.w), proposeAxis(vs, p.h)});
      return {resultAxis(hs, p.w, s.width()), resultAxis(vs, p.h, s.height())};
    }
    case NodeKind::fixedSize: {
      const FixedSizeData& d = node.as<FixedSizeData>();
      // A fixed axis hides the proposal, so the content answers with its ideal length there and
      // may exceed what the parent offered.
      return measure(firstChild(i), {d.horizontal ? kNil : p.w, d.vertical ? kNil : p.h});
    }
    default: return measure(firstChild(i), p);  // every other modifier takes its content's size
  }
}

// Looks through the wrappers named here and no others, so a spacer inside padding or a frame is
// ranked like an ordinary child.
inline bool LayoutTree::isSpacer(int i) const {
  while (items_[i].kind == NodeKind::tag || items_[i].kind == NodeKind::environment ||
         items_[i].kind == NodeKind::priority)
    i = firstChild(i);
  return items_[i].kind == NodeKind::spacer;
}

// Shares the proposal among the children and returns the stack's size; with placeChildren it also
// positions them from origin. Measuring and placing run the same code, so they arrive at the same
// sizes.
QSizeF LayoutTree::stackLayout(int i, Proposal p, bool placeChildren, QPointF origin) {
  const ViewNode& node = *items_[i].node;
  const StackData& data = node.as<StackData>();
  const bool horizontal = node.kind == NodeKind::hstack;
  // Nested stacks share scratch_ as one growing stack: this call owns the entries from base on and
  // cuts them off before returning.
  const int base = static_cast<int>(scratch_.size());
  for (int c = firstChild(i); c < items_[i].end; c = nextSibling(c)) scratch_.push_back({c, 0, {}, 0});
  const int n = static_cast<int>(scratch_.size()) - base;
  if (n == 0) return {0, 0};

  const qreal pMajor = horizontal ? p.w : p.h;
  const qreal pMinor = horizontal ? p.h : p.w;
  // Spacing lies between children only, so three children have two gaps.
  const qreal spacingTotal = data.spacing * (n - 1);
  auto proposal = [&](qreal major) { return horizontal ? Proposal{major, pMinor} : Proposal{pMinor, major}; };
  auto majorOf = [&](QSizeF s) { return horizontal ? s.width() : s.height(); };
  auto minorOf = [&](QSizeF s) { return horizontal ? s.height() : s.width(); };

  if (isNil(pMajor) || std::isinf(pMajor)) {
    for (int k = 0; k < n; ++k) {
      // Without a finite length there is nothing to divide, so each child receives the stack's own
      // proposal.
      scratch_[base + k].proposal = pMajor;
      // The right side of an assignment is evaluated before the left, so the element is located
      // after measuring, which may have moved scratch_.
      scratch_[base + k].size = measure(scratch_[base + k].item, proposal(pMajor));
    }
  } else {
    // Higher priority first; within a priority the least flexible child picks first, and spacers take what
    // the others leave (beyond their minimum length).
    struct Order {
      int slot;
      double priority;
      qreal minMajor;
      qreal flexibility;
      bool spacer;
    };
    std::array<Order, 16> few;
    // Stays empty, and so allocates nothing, for stacks of up to 16 children.
    std::vector<Order> many(n > 16 ? size_t(n) : 0);
    Order* order = n > 16 ? many.data() : few.data();
    for (int k = 0; k < n; ++k) {
      const int c = scratch_[base + k].item;
      // Probes the child with no room and with unlimited room. The difference is its flexibility:
      // 0 for a fixed width, infinite for a spacer along the stack.
      const qreal lo = majorOf(measure(c, proposal(0)));
      const qreal hi = majorOf(measure(c, proposal(kInfinity)));
      order[k] = {base + k, items_[c].priority, lo, hi - lo, isSpacer(c)};
    }
    auto before = [](const Order& a, const Order& b) {
      if (a.priority != b.priority) return a.priority > b.priority;
      if (a.spacer != b.spacer) return b.spacer;
      return a.flexibility < b.flexibility;
    };
    if (n <= 16) {
      for (int k = 1; k < n; ++k)  // stable, and no buffer for the few children a stack usually has
        for (int j = k; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    } else {
      std::stable_sort(order, order + n, before);
    }
    qreal remaining = std::max<qreal>(0, pMajor - spacingTotal);
    const size_t count = static_cast<size_t>(n);
    for (size_t g = 0; g < count;) {
      size_t groupEnd = g;
      while (groupEnd < count && order[groupEnd].priority == order[g].priority) ++groupEnd;
      // Children of lower priority are sure of their minimum lengths; the current group may only
      // use what lies beyond them.
      qreal reservedForLower = 0;
      for (size_t k = groupEnd; k < count; ++k) reservedForLower += order[k].minMajor;
      qreal available = remaining - reservedForLower;
      size_t spacers = 0;
      qreal spacerMinimum = 0;
      for (size_t k = g; k < groupEnd; ++k)
        if (order[k].spacer) {
          ++spacers;
          spacerMinimum += order[k].minMajor;
        }
      for (size_t k = g; k < groupEnd; ++k) {
        qreal share;
        if (!order[k].spacer) {
          // Spacers sort last within a group, so this counts the ordinary children still waiting,
          // this one included, and is at least 1.
          const size_t others = groupEnd - k - spacers;
          // Three ordinary children in 320 with spacing 10 have 300 to share. The first is offered
          // 100; if it takes 60, the other two are offered 120 each.
          share = std::max<qreal>(0, (available - spacerMinimum) / qreal(others));
        } else {
          // Spacers split what is left, 90 between two giving 45 each. One whose minimum is larger
          // than its share takes the minimum, and the next gets less.
          share = std::max<qreal>(0, available / qreal(groupEnd - k));
        }
        // By index: measuring may grow scratch_ and move it.
        const int slot = order[k].slot;
        const QSizeF size = measure(scratch_[slot].item, proposal(share));
        scratch_[slot].proposal = share;
        scratch_[slot].size = size;
        // The length taken is subtracted, not the share offered, so unused room passes on to the
        // children after it.
        available -= majorOf(size);
        remaining -= majorOf(size);
      }
      g = groupEnd;
    }
  }

  qreal major = spacingTotal, minor = 0;
  for (int k = 0; k < n; ++k) {
    major += majorOf(scratch_[base + k].size);
    minor = std::max(minor, minorOf(scratch_[base + k].size));
  }

  // Baselines are read from a trial placement of each child at the origin.
  const bool baseline = horizontal && isBaseline(data.alignment.vertical);
  qreal above = 0;
  if (baseline) {
    const bool first = data.alignment.vertical == VerticalAlignment::firstTextBaseline;
    qreal below = 0;
    for (int k = 0; k < n; ++k) {
      const int c = scratch_[base + k].item;
      // At the origin, text positions inside the child can be read as offsets from its top. These
      // frames are provisional; the placement further down sets the real ones.
      place(c, QPointF(0, 0), proposal(scratch_[base + k].proposal));
      const qreal h = scratch_[base + k].size.height();
      // A child without text rests its bottom edge on the baseline.
      const qreal offset = textBaseline(c, items_[c].end, first).value_or(h);
      scratch_[base + k].baseline = offset;
      above = std::max(above, offset);
      below = std::max(below, h - offset);
    }
    // The height is the largest part above the baseline plus the largest below. Children of
    // heights 20 and 30 with baselines at 15 and 22 give 22 + 8 = 30, and the first is placed 7
    // lower.
    minor = above + below;
  }

  if (placeChildren) {
    qreal cursor = horizontal ? origin.x() : origin.y();
    for (int k = 0; k < n; ++k) {
      // A copy, as placing the child may grow scratch_ and move its entries.
      const Slot slot = scratch_[base + k];
      QPointF at;
      if (horizontal) {
        const qreal y = baseline ? origin.y() + above - slot.baseline
                                 : origin.y() + (minor - slot.size.height()) * alignFactor(data.alignment.vertical);
        at = QPointF(cursor, y);
      } else {
        at = QPointF(origin.x() + (minor - slot.size.width()) * alignFactor(data.alignment.horizontal), cursor);
      }
      place(slot.item, at, proposal(slot.proposal));
      cursor += majorOf(slot.size) + data.spacing;
    }
  }
  scratch_.resize(base);
  return horizontal ? QSizeF(major, minor) : QSizeF(minor, major);
}

// Returns the distance from the top of item first to a text baseline within its range, or nothing
// when no shaped text is there. For the last baseline it takes the last text in tree order, which
// need not be the lowest one.
std::optional<qreal> LayoutTree::textBaseline(int first, int end, bool firstBaseline) const {
  std::optional<qreal> found;
  for (int k = first; k < end; ++k) {
    const Item& it = items_[k];
    if (it.kind != NodeKind::text || it.text < 0) continue;
    const Environment& env = envs_[it.env];
    const ResolvedFont& rf = env.resolved ? *env.resolved : fonts::resolve(env.font);
    const int lines = std::max(1, texts_[it.text]->lines);
    // With an ascent of 12 and a line height of 16, the last of three lines has its baseline at 12
    // + 2 × 16 = 44.
    const qreal y = it.frame.top() + rf.ascent + (firstBaseline ? 0 : (lines - 1) * rf.lineHeight);
    if (firstBaseline) return y - items_[first].frame.top();
    found = y - items_[first].frame.top();
  }
  return found;
}

// Measures for a proposal; with keep, which place() passes, it also stores the shaped text that
// later queries read.
QSizeF LayoutTree::measureText(int i, Proposal p, bool keep) {
  Item& it = items_[i];
  Environment& env = envs_[it.env];
  // Resolved on first use and kept in the environment, so texts that share the environment share
  // the lookup.
  if (!env.resolved) env.resolved = &fonts::resolve(env.font);
  const ResolvedFont& rf = *env.resolved;
  int maxLines = env.lineLimit;
  if (!isNil(p.h) && !std::isinf(p.h)) {
    // As many whole lines as fit the height, but at least one: 40 at a line height of 16 allows 2.
    // A line limit of 0 means no limit, so the height alone decides then.
    const int byHeight = std::max(1, static_cast<int>(std::floor((p.h + kEpsilon) / rf.lineHeight)));
    maxLines = maxLines > 0 ? std::min(maxLines, byHeight) : byHeight;
  }
  const qreal width = isNil(p.w) ? kInfinity : p.w;
  if (width <= 0 && !keep) return {0, rf.lineHeight};  // a probe for the least width: nothing needs shaping
  const TextData& data = it.node->as<TextData>();
  // A one-line text shaped at its natural width is what the shaper answers for every width it fits in; it is
  // looked up once per tree, not once per proposal.
  if (it.natural == -1) {
    // natural is -1 before the first look and -2 for a text with spans or line breaks, which is
    // shaped anew for each measurement.
    if (data.spans.empty() && !data.text.contains(QLatin1Char('\n'))) {
      naturals_.push_back(shapeText(data.text, data.spans, env.font, kInfinity, 0, env.textAlignment));
      it.natural = static_cast<int>(naturals_.size()) - 1;
    } else {
      it.natural = -2;
    }
  }
  std::shared_ptr<const ShapedText> shaped;
  if (it.natural >= 0 && naturals_[it.natural]->size.width() <= width + kEpsilon) shaped = naturals_[it.natural];
  if (!shaped) shaped = shapeText(data.text, data.spans, env.font, width, maxLines, env.textAlignment);
  const QSizeF size = shaped->size;
  if (keep) {
    // A text can be placed more than once, for instance in a baseline trial. Reusing its entry
    // keeps texts_ from growing and leaves the latest shape in force.
    if (it.text < 0) {
      texts_.push_back(std::move(shaped));
      it.text = static_cast<int>(texts_.size()) - 1;
    } else {
      texts_[it.text] = std::move(shaped);
    }
  }
  return size;
}

// Gives the item its frame and passes matching proposals down. Each case must repeat the child
// proposal used in measureUncached; the sizes then agree and usually come from the cache.
void LayoutTree::place(int i, QPointF origin, Proposal p) {
  const QSizeF s = measure(i, p);
  items_[i].frame = QRectF(origin, s);
  // Wrappers that take their content's size put it where they are: the chain shares one frame.
  for (NodeKind k = items_[i].kind; measuresAsContent(k) && k != NodeKind::background && k != NodeKind::overlay;
       k = items_[i].kind) {
    // Moves i down the chain, so the switch below handles the first item that needs work of its
    // own. Backgrounds and overlays end the walk because their decoration must be placed as well.
    i = firstChild(i);
    items_[i].frame = QRectF(origin, s);
  }
  const ViewNode& node = *items_[i].node;
  switch (items_[i].kind) {
    case NodeKind::vstack:
    case NodeKind::hstack: stackLayout(i, p, true, origin); break;
    case NodeKind::zstack: {
      const Alignment a = node.as<StackData>().alignment;
      for (int c = firstChild(i); c < items_[i].end; c = nextSibling(c))
        place(c, aligned(items_[i].frame, measure(c, p), a), p);
      break;
    }
    case NodeKind::text: measureText(i, p, true); break;
    case NodeKind::symbol: {
      // Shaped here, on the layout's thread, so that drawing only reads it.
      const std::optional<char32_t>& cp = node.as<SymbolData>().codepoint;
      // Without a code point or a symbol font no glyph is stored, though the symbol still occupies
      // its square.
      if (!cp || fonts::symbolFamily().isEmpty()) break;
      std::shared_ptr<const ShapedText> glyph = shapeSymbol(*cp, std::max(1, static_cast<int>(std::lround(s.height()))));
      if (items_[i].text >= 0) {
        texts_[items_[i].text] = std::move(glyph);
      } else {
        texts_.push_back(std::move(glyph));
        items_[i].text = static_cast<int>(texts_.size()) - 1;
      }
      break;
    }
    case NodeKind::padding: {
      const EdgeInsets& in = node.as<PaddingData>().insets;
      place(firstChild(i), origin + QPointF(in.leading, in.top),
            {reduce(p.w, in.leading + in.trailing), reduce(p.h, in.top + in.bottom)});
      break;
    }
    case NodeKind::frame: {
      const FrameSpec& frame = node.as<FrameData>().frame;
      const Proposal cp{proposeAxis(horizontalSpec(frame), p.w), proposeAxis(verticalSpec(frame), p.h)};
      // The content is aligned within the frame's reported size, so content smaller than the frame
      // can be centred and larger content overhangs it.
      place(firstChild(i), aligned(items_[i].frame, measure(firstChild(i), cp), frame.alignment), cp);
      break;
    }
    case NodeKind::fixedSize: {
      const FixedSizeData& d = node.as<FixedSizeData>();
      place(firstChild(i), origin, {d.horizontal ? kNil : p.w, d.vertical ? kNil : p.h});
      break;
    }
    case NodeKind::background:
    case NodeKind::overlay: {
      const int content = firstChild(i);
      place(content, origin, p);
      const int decoration = nextSibling(content);
      // The decoration is offered the content's final size and aligned to it. It may turn out
      // larger, but that does not change the size reported to the parent.
      const Proposal dp{s.width(), s.height()};
      place(decoration, aligned(items_[i].frame, measure(decoration, dp), node.as<DecorationData>().alignment), dp);
      break;
    }
    default:
      if (isModifier(node.kind)) place(firstChild(i), origin, p);
      break;
  }
}

// Reports whether the subtree is hit, together with the item indices of the tap and the tooltip
// found, or -1 for each that is absent.
LayoutTree::HitResult LayoutTree::hit(int i, QPointF pt) const {
  const Item& it = items_[i];
  const ViewNode& node = *it.node;
  switch (node.kind) {
    case NodeKind::empty:
    case NodeKind::spacer: return {};
    case NodeKind::shape: {
      // A shape that is only stroked is hit on its line, so a border laid over content leaves it clickable.
      const ShapeData& d = node.as<ShapeData>();
      if (d.fill) return {it.frame.contains(pt), -1, -1};
      const qreal w = std::max<qreal>(d.lineWidth, 1);
      const QRectF outer = d.strokeInside ? it.frame : it.frame.adjusted(-w / 2, -w / 2, w / 2, w / 2);
      // The inner edge of the line. A stroke inside the frame lies wholly within it; otherwise it
      // straddles the edge, so a width of 2 covers 1 on each side. Points within the inner
      // rectangle miss.
      const QRectF inner = d.strokeInside ? it.frame.adjusted(w, w, -w, -w) : it.frame.adjusted(w / 2, w / 2, -w / 2, -w / 2);
      return {outer.contains(pt) && !inner.contains(pt), -1, -1};
    }
    case NodeKind::text:
    case NodeKind::image:
    case NodeKind::symbol:
    case NodeKind::divider: return {it.frame.contains(pt), -1, -1};
    case NodeKind::vstack:
    case NodeKind::hstack:
    case NodeKind::zstack: {
      // Later children draw on top: the last one hit wins.
      HitResult best;
      for (int c = firstChild(i); c < it.end; c = nextSibling(c))
        if (HitResult r = hit(c, pt); r.hit) best = r;
      // The last child hit supplies the whole result, so a plain shape on top hides the tap and
      // tooltip of what it covers.
      return best;
    }
    case NodeKind::hitTesting:
      // With the flag off the subtree lets the pointer through to whatever lies behind it.
      if (!node.as<FlagData>().value) return {};
      return hit(firstChild(i), pt);
    case NodeKind::transform: {
      const TransformData& t = node.as<TransformData>();
      const QPointF c = it.frame.center();
      // The inverse of the drawing transform: remove the shift, then divide the distance from the
      // centre by the scale. With centre 50, shift 10 and scale 2, x = 80 becomes 50 + (80 - 10 -
      // 50) / 2 = 60.
      const QPointF local = t.scale != 0 ? c + (pt - QPointF(t.dx, t.dy) - c) / t.scale : pt;
      return hit(firstChild(i), local);
    }
    case NodeKind::clip: {
      const ClipData& d = node.as<ClipData>();
      // A point outside the clip misses even where the content's frame extends past it.
      if (!shapePath(d.kind, d.cornerRadius, it.frame).contains(pt)) return {};
      return hit(firstChild(i), pt);
    }
    case NodeKind::background: {
      const int content = firstChild(i);
      // Content is drawn over its background, so it is asked first; for an overlay the order is
      // reversed.
      if (HitResult r = hit(content, pt); r.hit) return r;
      return hit(nextSibling(content), pt);
    }
    case NodeKind::overlay: {
      const int content = firstChild(i);
      if (HitResult r = hit(nextSibling(content), pt); r.hit) return r;
      return hit(content, pt);
    }
    case NodeKind::tap: {
      HitResult r = hit(firstChild(i), pt);
      if (r.hit) {
        // A tap found deeper down has already set its index, so the innermost one wins.
        if (r.tap < 0) r.tap = i;
        return r;
      }
      // The whole frame reacts, including gaps where the content itself is not hit, such as
      // spacers.
      if (it.frame.contains(pt)) return {true, i, -1};
      return {};
    }
    case NodeKind::tooltip: {
      const bool has = !node.as<StringData>().value.isEmpty();
      HitResult r = hit(firstChild(i), pt);
      if (r.hit) {
        // An empty tooltip does not claim the hit, so an enclosing one can still supply its text.
        if (r.tooltip < 0 && has) r.tooltip = i;
        return r;
      }
      return {};
    }
    default: return hit(firstChild(i), pt);
  }
}

int LayoutTree::tapTargetAt(QPointF point) const {
  if (items_.empty()) return -1;
  return hit(0, point).tap;
}

// Accepts any integer: indices outside the tree, items of other kinds, disabled taps and taps
// without an action are all rejected.
bool LayoutTree::isEnabledTarget(int target) const {
  if (target < 0 || target >= nodeCount() || items_[target].node->kind != NodeKind::tap) return false;
  const TapData& d = items_[target].node->as<TapData>();
  return d.enabled && d.action;
}

// Returns whether an action was run. After the call this tree may be gone, so nothing here touches
// its members again.
bool LayoutTree::tapTarget(int target) const {
  if (!isEnabledTarget(target)) return false;
  // A copy: the action may replace the tree that owns it.
  const std::function<void()> action = items_[target].node->as<TapData>().action;
  action();
  return true;
}

// A disabled tap that is hit still ends the search: the result is false, and nothing behind it is
// triggered.
bool LayoutTree::tap(QPointF point) const { return tapTarget(tapTargetAt(point)); }

QString LayoutTree::tooltipAt(QPointF point) const {
  if (items_.empty()) return {};
  const HitResult r = hit(0, point);
  return r.tooltip >= 0 ? items_[r.tooltip].node->as<StringData>().value : QString();
}

// Summarises the subtree in pre-order, taking the first text, symbol, fill, stroke, shadow and
// non-empty tooltip it meets. Fill and stroke are tracked separately and can come from different
// shapes.
void LayoutTree::describe(int i, TaggedNode& out) const {
  const Item& self = items_[i];
  out.frame = self.frame;
  bool haveText = false, haveSymbol = false;
  for (int k = i; k < self.end; ++k) {
    const Item& it = items_[k];
    const ViewNode& node = *it.node;
    switch (node.kind) {
      case NodeKind::text:
        if (!haveText && it.text >= 0) {
          haveText = true;
          const ShapedText& st = *texts_[it.text];
          out.text = node.as<TextData>().text;
          out.displayedText = st.displayedText();
          out.lineCount = st.lines;
          out.font = envs_[it.env].font;
          out.foreground = envs_[it.env].foreground;
        }
        break;
      case NodeKind::symbol:
        if (!haveSymbol) {
          haveSymbol = true;
          out.symbolName = node.as<SymbolData>().name;
          out.symbolDrawn = node.as<SymbolData>().codepoint.has_value() && !fonts::symbolFamily().isEmpty();
          // A symbol supplies font and colour only until a text is found; a text that comes later
          // overwrites them.
          if (!haveText) {
            out.font = envs_[it.env].font;
            out.foreground = envs_[it.env].foreground;
          }
        }
        break;
      case NodeKind::shape: {
        const ShapeData& d = node.as<ShapeData>();
        if (d.fill && !out.fill) out.fill = d.fill;
        if (d.stroke && !out.stroke) {
          out.stroke = d.stroke;
          out.strokeWidth = d.lineWidth;
        }
        break;
      }
      case NodeKind::shadow:
        if (!out.shadow) {
          const ShadowData& d = node.as<ShadowData>();
          out.shadow = ShadowInfo{d.color, d.radius, d.x, d.y};
        }
        break;
      case NodeKind::tooltip:
        if (out.tooltip.isEmpty()) out.tooltip = node.as<StringData>().value;
        break;
      case NodeKind::tap: out.tappable = true; break;
      default: break;
    }
  }
  // Opacity and scale: everything above, and the chain of modifiers wrapping the node's content.
  auto account = [&](const ViewNode& node) {
    if (node.kind == NodeKind::opacity) out.opacity *= node.as<OpacityData>().value;
    if (node.kind == NodeKind::transform) out.scale *= node.as<TransformData>().scale;
  };
  // Starts at the parent, and the next loop starts at the item itself, so no node is counted
  // twice. Factors multiply: 0.5 around 0.8 gives 0.4.
  for (int k = self.parent; k >= 0; k = items_[k].parent) account(*items_[k].node);
  // Follows the content only and stops at the first item that is not a modifier, so an opacity
  // inside a stack or a decoration is not included.
  for (int k = i; k < self.end && isModifier(items_[k].node->kind); k = firstChild(k)) account(*items_[k].node);
}

// Returns matches in pre-order, so an outer tagged item comes before one of the same tag nested in
// it.
std::vector<TaggedNode> LayoutTree::findAll(const QString& tag) const {
  std::vector<TaggedNode> found;
  for (int i = 0; i < nodeCount(); ++i) {
    const ViewNode& node = *items_[i].node;
    if (node.kind != NodeKind::tag || node.as<StringData>().value != tag) continue;
    TaggedNode t;
    t.tag = tag;
    describe(i, t);
    found.push_back(std::move(t));
  }
  return found;
}

// Stops at the first match in pre-order, the one findAll would list first.
std::optional<TaggedNode> LayoutTree::find(const QString& tag) const {
  for (int i = 0; i < nodeCount(); ++i) {
    const ViewNode& node = *items_[i].node;
    if (node.kind != NodeKind::tag || node.as<StringData>().value != tag) continue;
    TaggedNode t;
    t.tag = tag;
    describe(i, t);
    return t;
  }
  return std::nullopt;
}

}  // namespace quorvix
