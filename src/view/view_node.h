// The node a View holds. Immutable once built; shared between trees that reuse a subview.
#pragma once

#include "view/view.h"

#include <cstddef>
#include <cstdint>
#include <variant>

namespace quorvix {

enum class NodeKind : std::uint8_t {
  empty,
  vstack,
  hstack,
  zstack,
  spacer,
  divider,
  shape,
  text,
  image,
  symbol,
  padding,
  frame,
  fixedSize,
  priority,
  background,
  overlay,
  clip,
  shadow,
  opacity,
  transform,
  environment,
  tap,
  tooltip,
  hitTesting,
  tag,
  rasterized,
};

struct StackData {
  Alignment alignment;
  qreal spacing = 8;
};
struct SpacerData {
  qreal minLength = 8;
};
struct ShapeData {
  ShapeKind kind = ShapeKind::rectangle;
  qreal cornerRadius = 0;
  std::optional<ViewPaint> fill;
  std::optional<ViewPaint> stroke;
  qreal lineWidth = 0;
  bool strokeInside = false;
};
struct TextData {
  QString text;  // the spans joined, when there are spans
  std::vector<TextSpan> spans;
};
struct ImageData {
  QImage image;
  bool resizable = false;
  std::optional<ContentMode> mode;
};
struct SymbolData {
  QString name;
  std::optional<char32_t> codepoint;
};
struct PaddingData {
  EdgeInsets insets;
};
struct FrameData {
  FrameSpec frame;
};
struct FixedSizeData {
  bool horizontal = true;
  bool vertical = true;
};
struct PriorityData {
  double priority = 0;
};
struct DecorationData {
  Alignment alignment;
};
struct ClipData {
  ShapeKind kind = ShapeKind::rectangle;
  qreal cornerRadius = 0;
};
struct ShadowData {
  ViewColor color;
  qreal radius = 0;
  qreal x = 0;
  qreal y = 0;
};
struct OpacityData {
  double value = 1;
};
struct TransformData {
  qreal scale = 1;
  qreal dx = 0;
  qreal dy = 0;
};
struct EnvironmentData {
  std::optional<ViewFont> font;
  std::optional<FontWeight> weight;
  std::optional<ViewColor> foreground;
  std::optional<int> lineLimit;
  std::optional<TextAlignment> textAlignment;
};
struct TapData {
  std::function<void()> action;
  bool enabled = true;
};
struct StringData {
  QString value;  // tooltip or tag
};
struct FlagData {
  bool value = true;
};

using NodeData = std::variant<std::monostate, StackData, SpacerData, ShapeData, TextData, ImageData, SymbolData,
                              PaddingData, FrameData, FixedSizeData, PriorityData, DecorationData, ClipData,
                              ShadowData, OpacityData, TransformData, EnvironmentData, TapData, StringData, FlagData>;

// Nodes and their lists of children are cut from chunks the building thread fills (view.cpp): a build makes
// thousands and its tree drops them together.
namespace node_arena {
void* allocate(size_t bytes);
void release(void* p, size_t bytes);

template <class T>
struct Allocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t));
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}  // NOLINT: rebinding
  T* allocate(size_t n) { return static_cast<T*>(node_arena::allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { release(p, n * sizeof(T)); }
  friend bool operator==(const Allocator&, const Allocator&) { return true; }
};
}  // namespace node_arena

struct ViewNode {
  NodeKind kind = NodeKind::empty;
  std::uint32_t count = 1;            // nodes in this subtree, itself included
  ViewNodePtr content;                // the wrapped view of a modifier
  ViewNodePtr decoration;             // background or overlay view
  std::vector<ViewNodePtr, node_arena::Allocator<ViewNodePtr>> children;  // stack children
  NodeData data;

  template <class T>
  const T& as() const {
    return std::get<T>(data);
  }
};

}  // namespace quorvix
