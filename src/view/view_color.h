// Colours, unit points and linear gradients as the view layer paints them.
#pragma once

#include <QColor>
#include <QPointF>

#include <initializer_list>
#include <variant>
#include <vector>

namespace quorvix {

// An sRGB colour with its opacity; applying an opacity multiplies the one it already has.
class ViewColor {
 public:
  ViewColor() = default;  // clear
  ViewColor(const QColor& c) : color_(c) {}  // NOLINT: themes hand QColor values straight in
  static ViewColor rgb255(int r, int g, int b, double opacity = 1.0) {
    QColor c(r, g, b);
    c.setAlphaF(static_cast<float>(opacity));
    return ViewColor(c);
  }
  static ViewColor clear() { return ViewColor(QColor(0, 0, 0, 0)); }
  static ViewColor white() { return ViewColor(QColor(255, 255, 255)); }
  static ViewColor black() { return ViewColor(QColor(0, 0, 0)); }

  ViewColor opacity(double factor) const {
    QColor c = color_;
    c.setAlphaF(static_cast<float>(c.alphaF() * factor));
    return ViewColor(c);
  }
  const QColor& qcolor() const { return color_; }
  bool isClear() const { return color_.alpha() == 0; }
  friend bool operator==(const ViewColor& a, const ViewColor& b) { return a.color_ == b.color_; }

 private:
  QColor color_{0, 0, 0, 0};
};

// A point in a frame's unit square: (0, 0) is the top leading corner.
struct UnitPoint {
  qreal x = 0.5;
  qreal y = 0.5;
  static const UnitPoint topLeading;
  static const UnitPoint top;
  static const UnitPoint topTrailing;
  static const UnitPoint leading;
  static const UnitPoint center;
  static const UnitPoint trailing;
  static const UnitPoint bottomLeading;
  static const UnitPoint bottom;
  static const UnitPoint bottomTrailing;
  friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

// Colours spread evenly from start to end.
struct LinearGradient {
  std::vector<ViewColor> colors;
  UnitPoint start = UnitPoint::top;
  UnitPoint end = UnitPoint::bottom;

  LinearGradient() = default;
  LinearGradient(std::vector<ViewColor> cs, UnitPoint s, UnitPoint e) : colors(std::move(cs)), start(s), end(e) {}
  LinearGradient(std::initializer_list<ViewColor> cs, UnitPoint s, UnitPoint e) : colors(cs), start(s), end(e) {}
  bool isClear() const {
    for (const ViewColor& c : colors)
      if (!c.isClear()) return false;
    return true;
  }
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

// What fills or strokes a shape.
class ViewPaint {
 public:
  ViewPaint() = default;
  ViewPaint(const ViewColor& c) : value_(c) {}          // NOLINT
  ViewPaint(const QColor& c) : value_(ViewColor(c)) {}  // NOLINT
  ViewPaint(LinearGradient g) : value_(std::move(g)) {} // NOLINT

  const ViewColor* color() const { return std::get_if<ViewColor>(&value_); }
  const LinearGradient* gradient() const { return std::get_if<LinearGradient>(&value_); }
  bool isClear() const { return color() ? color()->isClear() : gradient()->isClear(); }
  friend bool operator==(const ViewPaint&, const ViewPaint&) = default;

 private:
  std::variant<ViewColor, LinearGradient> value_;
};

// Linear mix of two colours (each component and the opacity), t in [0, 1].
ViewColor mixColor(const ViewColor& a, const ViewColor& b, double t);

}  // namespace quorvix
