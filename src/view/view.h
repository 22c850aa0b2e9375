// Declarative views: builders make an immutable node tree; each modifier wraps the view it is applied to.
#pragma once

#include "view/view_color.h"
#include "view/view_font.h"

#include <QImage>
#include <QString>

#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace quorvix {

struct ViewNode;
using ViewNodePtr = std::shared_ptr<const ViewNode>;

inline constexpr qreal kInfinity = std::numeric_limits<qreal>::infinity();

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
  static const Alignment center;
  static const Alignment top;
  static const Alignment bottom;
  static const Alignment leading;
  static const Alignment trailing;
  static const Alignment topLeading;
  static const Alignment topTrailing;
  static const Alignment bottomLeading;
  static const Alignment bottomTrailing;
};
inline constexpr Alignment Alignment::center{HorizontalAlignment::center, VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing, VerticalAlignment::bottom};

// Edges as a bit set, for padding.
struct Edges {
  static constexpr unsigned top = 1;
  static constexpr unsigned leading = 2;
  static constexpr unsigned bottom = 4;
  static constexpr unsigned trailing = 8;
  static constexpr unsigned horizontal = leading | trailing;
  static constexpr unsigned vertical = top | bottom;
  static constexpr unsigned all = horizontal | vertical;
};

struct EdgeInsets {
  qreal top = 0;
  qreal leading = 0;
  qreal bottom = 0;
  qreal trailing = 0;
};

// Any field left out is not constrained. width/height give a fixed size on that axis; the min/ideal/max
// fields a flexible one (maxWidth = kInfinity takes all the width offered).
struct FrameSpec {
  std::optional<qreal> width;
  std::optional<qreal> height;
  std::optional<qreal> minWidth;
  std::optional<qreal> idealWidth;
  std::optional<qreal> maxWidth;
  std::optional<qreal> minHeight;
  std::optional<qreal> idealHeight;
  std::optional<qreal> maxHeight;
  Alignment alignment = Alignment::center;
};

enum class TextAlignment { leading, center, trailing };
enum class ContentMode { fit, fill };
enum class ShapeKind { rectangle, roundedRectangle, circle, capsule };

class Shape;

class View {
 public:
  View();  // an empty view: no size, draws nothing, takes no stack spacing
  explicit View(ViewNodePtr node) : node_(std::move(node)) {}

  // Layout
  View padding(qreal all = 16) const;
  View padding(unsigned edges, qreal length) const;
  View padding(EdgeInsets insets) const;
  View frame(const FrameSpec& layout) const;
  View fixedSize(bool horizontal = true, bool vertical = true) const;
  View layoutPriority(double priority) const;

  // Decoration
  View background(const View& view, Alignment alignment = Alignment::center) const;
  View background(const ViewPaint& paint) const;  // a rectangle filled with the paint
  View overlay(const View& view, Alignment alignment = Alignment::center) const;
  View clipShape(const Shape& shape) const;
  View clipped() const;
  View shadow(const ViewColor& color, qreal radius, qreal x = 0, qreal y = 0) const;
  View opacity(double value) const;
  View scaleEffect(qreal scale) const;  // about the centre; does not change layout
  View offset(qreal x, qreal y) const;  // drawing and hit testing only

  // Text and symbol environment (inherited by everything inside)
  View font(const ViewFont& font) const;
  View fontWeight(FontWeight weight) const;
  View foreground(const ViewColor& color) const;
  View lineLimit(int lines) const;  // 0: no limit
  View multilineTextAlignment(TextAlignment alignment) const;

  // Images
  View resizable() const;
  View aspectRatio(ContentMode mode) const;  // implies resizable
  View scaledToFit() const { return aspectRatio(ContentMode::fit); }
  View scaledToFill() const { return aspectRatio(ContentMode::fill); }

  // Interaction and identity
  View onTap(std::function<void()> action, bool enabled = true) const;
  View help(const QString& tooltip) const;
  View allowsHitTesting(bool enabled) const;
  View tag(const QString& tag) const;
  // Drawn once into an image at the device scale and reused while everything it draws (content, layout,
  // colours, scale) stays the same: for repeated rows and static chrome. Looks the same as drawing directly.
  View rasterized() const;

  const ViewNodePtr& node() const { return node_; }
  // Hands the node over without touching its count; the view is spent.
  ViewNodePtr takeNode() && { return std::move(node_); }

 private:
  ViewNodePtr node_;
};

class Shape {
 public:
  Shape(ShapeKind kind, qreal cornerRadius = 0) : kind_(kind), radius_(cornerRadius) {}
  View fill(const ViewPaint& paint) const;
  View stroke(const ViewPaint& paint, qreal lineWidth = 1) const;        // centred on the edge
  View strokeBorder(const ViewPaint& paint, qreal lineWidth = 1) const;  // inside the edge
  ShapeKind kind() const { return kind_; }
  qreal cornerRadius() const { return radius_; }

 private:
  ShapeKind kind_;
  qreal radius_;
};

inline Shape Rectangle() { return Shape(ShapeKind::rectangle); }
inline Shape RoundedRectangle(qreal cornerRadius) { return Shape(ShapeKind::roundedRectangle, cornerRadius); }
inline Shape Circle() { return Shape(ShapeKind::circle); }
inline Shape Capsule() { return Shape(ShapeKind::capsule); }

View VStack(HorizontalAlignment alignment, std::optional<qreal> spacing, std::vector<View> children);
View HStack(VerticalAlignment alignment, std::optional<qreal> spacing, std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
// The same for a braced list of children, without building a vector first.
View VStack(HorizontalAlignment alignment, std::optional<qreal> spacing, std::initializer_list<View> children);
View HStack(VerticalAlignment alignment, std::optional<qreal> spacing, std::initializer_list<View> children);
View ZStack(Alignment alignment, std::initializer_list<View> children);
inline View VStack(std::vector<View> children) { return VStack(HorizontalAlignment::center, {}, std::move(children)); }
inline View HStack(std::vector<View> children) { return HStack(VerticalAlignment::center, {}, std::move(children)); }
inline View ZStack(std::vector<View> children) { return ZStack(Alignment::center, std::move(children)); }

// Flexible space along its stack's axis; no minLength means the default 8 points.
View Spacer(std::optional<qreal> minLength = {});
// A 1-point line across its stack: vertical in an HStack, horizontal otherwise.
View Divider();

// A run of text with its own weight or colour inside a joined text.
struct TextSpan {
  QString text;
  std::optional<FontWeight> weight;
  std::optional<ViewColor> color;
};

View Text(const QString& text);  // shown verbatim
View Text(std::vector<TextSpan> spans);
View Image(const QImage& image);
View SymbolImage(const QString& systemName);  // sized by the font like text; an unknown name draws nothing

}  // namespace quorvix
