// A palette colour: sRGB components out of 255, or a system colour kept symbolic until it is drawn.
#pragma once

#include <QColor>
#include <cstdint>

class QPalette;

namespace quorvix {

// The light or dark appearance a view is drawn in.
enum class ColorScheme : std::uint8_t { dark, light };

// What system colours resolve against at paint time.
struct ThemeAppearance {
  ColorScheme scheme = ColorScheme::dark;
  // The user's accent colour; an invalid colour stands for the platform blue of the scheme.
  QColor accent;

  // Takes the accent from the palette's highlight role.
  static ThemeAppearance fromPalette(ColorScheme scheme, const QPalette& palette);
};

class ThemeColor {
 public:
  enum class Kind : std::uint8_t { srgb, systemBlue, systemPurple, systemSecondary, systemAccent };

  // Fully transparent.
  constexpr ThemeColor() = default;

  // Components out of 255 (fractions allowed); opacity 0 to 1.
  static constexpr ThemeColor srgb(double red, double green, double blue, double opacity = 1.0) {
    return ThemeColor(Kind::srgb, red, green, blue, opacity);
  }
  static constexpr ThemeColor white() { return srgb(255, 255, 255); }
  static constexpr ThemeColor black() { return srgb(0, 0, 0); }
  static constexpr ThemeColor clear() { return ThemeColor(); }
  static constexpr ThemeColor systemBlue() { return ThemeColor(Kind::systemBlue); }
  static constexpr ThemeColor systemPurple() { return ThemeColor(Kind::systemPurple); }
  // The platform's secondary foreground style.
  static constexpr ThemeColor systemSecondary() { return ThemeColor(Kind::systemSecondary); }
  // The user's accent colour.
  static constexpr ThemeColor systemAccent() { return ThemeColor(Kind::systemAccent); }

  // This colour with its opacity multiplied by factor: applying 0.5 twice gives 0.25.
  constexpr ThemeColor opacity(double factor) const {
    ThemeColor c = *this;
    c.alpha_ *= factor;
    return c;
  }

  constexpr Kind kind() const { return kind_; }
  constexpr bool isSystem() const { return kind_ != Kind::srgb; }
  // Components out of 255; 0 for system colours.
  constexpr double red() const { return red_; }
  constexpr double green() const { return green_; }
  constexpr double blue() const { return blue_; }
  // The opacity carried by this value; a system colour's own opacity multiplies with it when drawn.
  constexpr double alpha() const { return alpha_; }

  QColor resolved(const ThemeAppearance& appearance) const;
  QColor resolved(ColorScheme scheme) const { return resolved(ThemeAppearance{scheme, QColor()}); }

  friend constexpr bool operator==(const ThemeColor&, const ThemeColor&) = default;

 private:
  constexpr explicit ThemeColor(Kind kind, double red = 0, double green = 0, double blue = 0,
                                double alpha = 1.0)
      : kind_(kind), red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  Kind kind_ = Kind::srgb;
  double red_ = 0;
  double green_ = 0;
  double blue_ = 0;
  double alpha_ = 0;
};

}  // namespace quorvix
