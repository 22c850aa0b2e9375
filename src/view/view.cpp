// Builders: every call makes one new node around the view it is applied to.
#include "view/view.h"

#include "view/symbol_table.h"
#include "view/view_node.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>

namespace quorvix {
namespace {

// A build makes thousands of nodes and its tree drops them together, so nodes are cut from chunks a thread
// fills in turn instead of one heap block each. A chunk goes when its last node does, on whichever thread.
namespace arena {

// Must stay a power of two: chunks are aligned to their own size as well as sized by it, and
// release finds a chunk's header by clearing the low bits of a block's address.
constexpr size_t kChunkBytes = 32 * 1024;
constexpr size_t kLargest = kChunkBytes / 8;  // larger blocks (a long list of children) come from the heap
constexpr long kHeld = long(1) << 40;        // the filling thread's hold: more than a chunk has blocks

// Sits at the start of its chunk. The alignment pads the header so that the first block, placed
// right behind it, is aligned for any ordinary type.
struct alignas(std::max_align_t) Chunk {
  std::atomic<long> refs{kHeld};  // blocks made, less blocks freed, plus what is left of the hold
};

// Only the owning thread touches these fields, so cutting a block needs no atomic operation; other
// threads reach a chunk through refs alone.
struct Filling {
  Chunk* chunk = nullptr;
  char* next = nullptr;
  long made = 0;
  ~Filling() { retire(); }
  // Trades the hold for the true number of blocks made. With 3 blocks made and 1 freed, refs is
  // kHeld - 1; subtracting kHeld - 3 leaves 2, and the release that takes it to 0 frees the chunk.
  // Had all 3 been freed, refs would already equal kHeld - 3, so the chunk goes here. next and
  // made keep their old values, which is harmless because a null chunk makes allocate reset both.
  void retire() {
    if (chunk && chunk->refs.fetch_sub(kHeld - made, std::memory_order_acq_rel) == kHeld - made) free(chunk);
    chunk = nullptr;
  }
  // Reached once per chunk, by whichever of retire or release brings refs to zero. The delete has
  // to name the same alignment the chunk was allocated with.
  static void free(Chunk* c) {
    c->~Chunk();
    ::operator delete(static_cast<void*>(c), std::align_val_t(kChunkBytes));
  }
};

thread_local Filling filling;

}  // namespace arena
}  // namespace

namespace node_arena {

void* allocate(size_t bytes) {
  using namespace arena;
  // Tested on the size as asked for, before rounding, because release makes the same test on the
  // size it is given. Both must come to the same answer, or a heap block would be treated as part
  // of a chunk.
  if (bytes > kLargest) return ::operator new(bytes);
  // Rounds up so the next block starts aligned too: with a 16-byte maximum alignment, 100 becomes
  // 112 and 112 stays 112.
  bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  Filling& f = filling;
  // A block that does not fit leaves the rest of the chunk unused. A new chunk has room for any
  // block that gets here, as kLargest is an eighth of it.
  if (!f.chunk || f.next + bytes > reinterpret_cast<char*>(f.chunk) + kChunkBytes) {
    // Comes before the new allocation: if that throws, chunk is already null and the next call
    // simply starts over.
    f.retire();
    f.chunk = new (::operator new(kChunkBytes, std::align_val_t(kChunkBytes))) Chunk;
    f.next = reinterpret_cast<char*>(f.chunk + 1);
    f.made = 0;
  }
  void* p = f.next;
  f.next += bytes;
  ++f.made;
  return p;
}

void release(void* p, size_t bytes) {
  using namespace arena;
  if (bytes > kLargest) return ::operator delete(p);
  // Blocks start behind the header and end within the chunk, so masking their address gives the
  // chunk's start: with 32 KiB chunks, 0x1234D670 gives 0x12348000.
  auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kChunkBytes - 1));
  // While a thread still fills the chunk, its hold keeps the count far above 1, so only a retired
  // chunk can go here. Acquire-release ordering makes the work other threads did on their blocks
  // visible before the memory is freed.
  if (c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Filling::free(c);
}

}  // namespace node_arena

namespace {

// allocate_shared puts the node and its reference counts into one block, so a node costs a single
// allocation.
std::shared_ptr<ViewNode> newNode() { return std::allocate_shared<ViewNode>(node_arena::Allocator<ViewNode>()); }

const ViewNodePtr& emptyNode() {
  static const ViewNodePtr node = std::make_shared<ViewNode>();  // lives on: kept out of the chunks
  return node;
}

// The payload is built in place in the node.
template <class Data>
ViewNodePtr makeNode(NodeKind kind, Data&& data, ViewNodePtr content = {}, ViewNodePtr decoration = {}) {
  auto node = newNode();
  node->kind = kind;
  // Rebuilding an existing node passes its whole NodeData, which is assigned as it is; a single
  // payload type is emplaced as that alternative.
  if constexpr (std::is_same_v<std::decay_t<Data>, NodeData>)
    node->data = std::forward<Data>(data);
  else
    node->data.template emplace<std::decay_t<Data>>(std::forward<Data>(data));
  node->content = std::move(content);
  node->decoration = std::move(decoration);
  // Size of the subtree, this node included: content of 3 nodes and a decoration of 2 give 6. A
  // node shared by several parents counts once in each place.
  node->count = 1 + (node->content ? node->content->count : 0) + (node->decoration ? node->decoration->count : 0);
  return node;
}

template <class Data>
View wrap(const View& view, NodeKind kind, Data&& data) {
  return View(makeNode(kind, std::forward<Data>(data), view.node()));
}

// Fills a gap only; a value set closer to the content stays.
template <class T>
void keepInner(std::optional<T>& inner, const std::optional<T>& outer) {
  if (!inner) inner = outer;
}

// Environment modifiers on one view fold into a single node; as with separate nodes, the inner value wins.
template <class Change>
View withEnvironment(const View& view, Change&& change) {
  // The change is made on blank data first, so that only the field it sets can take part in the
  // merge.
  EnvironmentData outer;
  change(outer);
  const ViewNodePtr& node = view.node();
  if (node->kind != NodeKind::environment) return wrap(view, NodeKind::environment, std::move(outer));
  // Works on a copy, since other views may share the node.
  // Text(t).lineLimit(2).foreground(c).lineLimit(5) ends as one environment node with limit 2 and
  // colour c. A new environment modifier needs its field in the list below, or its value is lost
  // whenever it is folded.
  EnvironmentData data = node->as<EnvironmentData>();
  keepInner(data.font, outer.font);
  keepInner(data.weight, outer.weight);
  keepInner(data.foreground, outer.foreground);
  keepInner(data.lineLimit, outer.lineLimit);
  keepInner(data.textAlignment, outer.textAlignment);
  return View(makeNode(NodeKind::environment, std::move(data), node->content));
}

// Applies an image option to the image this view shows, through any environment wrapper.
template <class Change>
View withImage(const View& view, const Change& change) {
  const ViewNodePtr& node = view.node();
  if (node->kind == NodeKind::image) {
    ImageData data = node->as<ImageData>();
    change(data);
    return View(makeNode(NodeKind::image, std::move(data)));
  }
  if (node->kind == NodeKind::environment && node->content)
    return View(makeNode(NodeKind::environment, node->data, withImage(View(node->content), change).node()));
  return view;
}

// Children handed in a vector are moved in; those of a braced list are copied (its elements are const).
template <class Children>
View stack(NodeKind kind, Alignment alignment, std::optional<qreal> spacing, Children&& children) {
  // Filled in directly, as makeNode knows content and decoration but not children. The node
  // becomes const once it is handed to the View.
  auto node = newNode();
  node->kind = kind;
  node->data = StackData{alignment, spacing.value_or(8)};
  node->children.reserve(children.size());
  for (auto& child : children) {
    // Only a bare empty view is dropped; one with a modifier around it is a node of another kind
    // and stays a child.
    if (child.node()->kind == NodeKind::empty) continue;
    // Read before the child is moved from, because takeNode leaves its pointer null.
    node->count += child.node()->count;
    if constexpr (std::is_same_v<std::decay_t<Children>, std::vector<View>>)
      node->children.push_back(std::move(child).takeNode());
    else
      node->children.push_back(child.node());
  }
  return View(std::move(node));
}

}  // namespace

// Empty views share one node, so node_ is non-null from the start and the builders can read its
// kind unchecked. A view spent by takeNode no longer has that guarantee.
View::View() : node_(emptyNode()) {}

View View::padding(qreal all) const { return padding(Edges::all, all); }

// Edges not named keep an inset of 0: Edges::horizontal with 12 gives leading and trailing 12, top
// and bottom 0.
View View::padding(unsigned edges, qreal length) const {
  EdgeInsets insets;
  if (edges & Edges::top) insets.top = length;
  if (edges & Edges::leading) insets.leading = length;
  if (edges & Edges::bottom) insets.bottom = length;
  if (edges & Edges::trailing) insets.trailing = length;
  return padding(insets);
}

View View::padding(EdgeInsets insets) const { return wrap(*this, NodeKind::padding, PaddingData{insets}); }
View View::frame(const FrameSpec& layout) const { return wrap(*this, NodeKind::frame, FrameData{layout}); }
View View::fixedSize(bool horizontal, bool vertical) const {
  return wrap(*this, NodeKind::fixedSize, FixedSizeData{horizontal, vertical});
}
View View::layoutPriority(double priority) const { return wrap(*this, NodeKind::priority, PriorityData{priority}); }

// This view becomes the content and the argument the decoration; overlay stores them the same way
// round, and only the node kind tells the two apart.
View View::background(const View& view, Alignment alignment) const {
  return View(makeNode(NodeKind::background, DecorationData{alignment}, node_, view.node()));
}
View View::background(const ViewPaint& paint) const { return background(Rectangle().fill(paint)); }
View View::overlay(const View& view, Alignment alignment) const {
  return View(makeNode(NodeKind::overlay, DecorationData{alignment}, node_, view.node()));
}
// Takes just the shape's kind and radius, so clipping adds one node and no shape node.
View View::clipShape(const Shape& shape) const {
  return wrap(*this, NodeKind::clip, ClipData{shape.kind(), shape.cornerRadius()});
}
View View::clipped() const { return clipShape(Rectangle()); }
View View::shadow(const ViewColor& color, qreal radius, qreal x, qreal y) const {
  return wrap(*this, NodeKind::shadow, ShadowData{color, radius, x, y});
}
View View::opacity(double value) const { return wrap(*this, NodeKind::opacity, OpacityData{value}); }
// Scale and offset share one payload, each leaving the other's part neutral. Chained calls nest as
// separate nodes, so their order is kept.
View View::scaleEffect(qreal scale) const { return wrap(*this, NodeKind::transform, TransformData{scale, 0, 0}); }
View View::offset(qreal x, qreal y) const { return wrap(*this, NodeKind::transform, TransformData{1, x, y}); }

View View::font(const ViewFont& font) const {
  return withEnvironment(*this, [&](EnvironmentData& d) { d.font = font; });
}
View View::fontWeight(FontWeight weight) const {
  return withEnvironment(*this, [&](EnvironmentData& d) { d.weight = weight; });
}
View View::foreground(const ViewColor& color) const {
  return withEnvironment(*this, [&](EnvironmentData& d) { d.foreground = color; });
}
View View::lineLimit(int lines) const {
  return withEnvironment(*this, [&](EnvironmentData& d) { d.lineLimit = lines; });
}
View View::multilineTextAlignment(TextAlignment alignment) const {
  return withEnvironment(*this, [&](EnvironmentData& d) { d.textAlignment = alignment; });
}

View View::resizable() const {
  return withImage(*this, [](ImageData& d) { d.resizable = true; });
}
// Changes the image's own data, so the last call wins, unlike the environment modifiers:
// scaledToFit().scaledToFill() ends as fill.
View View::aspectRatio(ContentMode mode) const {
  return withImage(*this, [&](ImageData& d) {
    d.resizable = true;
    d.mode = mode;
  });
}

View View::onTap(std::function<void()> action, bool enabled) const {
  return wrap(*this, NodeKind::tap, TapData{std::move(action), enabled});
}
View View::help(const QString& tooltip) const { return wrap(*this, NodeKind::tooltip, StringData{tooltip}); }
View View::allowsHitTesting(bool enabled) const { return wrap(*this, NodeKind::hitTesting, FlagData{enabled}); }
View View::tag(const QString& tag) const { return wrap(*this, NodeKind::tag, StringData{tag}); }
View View::rasterized() const { return wrap(*this, NodeKind::rasterized, std::monostate{}); }

// A shape node made here carries either a fill or a stroke; showing both takes two nodes, for
// instance a stroke laid over a fill.
View Shape::fill(const ViewPaint& paint) const {
  return View(makeNode(NodeKind::shape, ShapeData{kind_, radius_, paint, std::nullopt, 0, false}));
}
View Shape::stroke(const ViewPaint& paint, qreal lineWidth) const {
  return View(makeNode(NodeKind::shape, ShapeData{kind_, radius_, std::nullopt, paint, lineWidth, false}));
}
View Shape::strokeBorder(const ViewPaint& paint, qreal lineWidth) const {
  return View(makeNode(NodeKind::shape, ShapeData{kind_, radius_, std::nullopt, paint, lineWidth, true}));
}

View VStack(HorizontalAlignment alignment, std::optional<qreal> spacing, std::vector<View> children) {
  return stack(NodeKind::vstack, Alignment{alignment, VerticalAlignment::center}, spacing, std::move(children));
}
View HStack(VerticalAlignment alignment, std::optional<qreal> spacing, std::vector<View> children) {
  return stack(NodeKind::hstack, Alignment{HorizontalAlignment::center, alignment}, spacing, std::move(children));
}
// Passes 0 explicitly, as an absent spacing would become the default 8 in stack.
View ZStack(Alignment alignment, std::vector<View> children) {
  return stack(NodeKind::zstack, alignment, 0, std::move(children));
}
// The list is passed without a move, and stack copies the node pointers out of it.
View VStack(HorizontalAlignment alignment, std::optional<qreal> spacing, std::initializer_list<View> children) {
  return stack(NodeKind::vstack, Alignment{alignment, VerticalAlignment::center}, spacing, children);
}
View HStack(VerticalAlignment alignment, std::optional<qreal> spacing, std::initializer_list<View> children) {
  return stack(NodeKind::hstack, Alignment{HorizontalAlignment::center, alignment}, spacing, children);
}
View ZStack(Alignment alignment, std::initializer_list<View> children) {
  return stack(NodeKind::zstack, alignment, 0, children);
}

// An explicit 0 is kept as 0; only an absent length becomes 8.
View Spacer(std::optional<qreal> minLength) {
  return View(makeNode(NodeKind::spacer, SpacerData{minLength.value_or(8)}));
}
View Divider() { return View(makeNode(NodeKind::divider, std::monostate{})); }

View Text(const QString& text) { return View(makeNode(NodeKind::text, TextData{text, {}})); }
View Text(std::vector<TextSpan> spans) {
  // The full string is stored beside the spans: "ab" and "c" give "abc". It is built before the
  // spans are moved into the node.
  QString joined;
  for (const TextSpan& s : spans) joined += s.text;
  return View(makeNode(NodeKind::text, TextData{std::move(joined), std::move(spans)}));
}
View Image(const QImage& image) { return View(makeNode(NodeKind::image, ImageData{image, false, std::nullopt})); }
// The codepoint is looked up once, while building, and kept in the node along with the name.
View SymbolImage(const QString& systemName) {
  return View(makeNode(NodeKind::symbol, SymbolData{systemName, symbolCodepoint(systemName)}));
}

}  // namespace quorvix
