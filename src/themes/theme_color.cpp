// Resolution of palette colours to drawable colours.
#include "themes/theme_color.h"

#include <QPalette>
#include <algorithm>

namespace quorvix {

namespace {

// Stand-ins for the platform's system colours, one per scheme.
QColor systemColor(ThemeColor::Kind kind, const ThemeAppearance& appearance) {
  const bool dark = appearance.scheme == ColorScheme::dark;
  switch (kind) {
    case ThemeColor::Kind::systemBlue:
      return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case ThemeColor::Kind::systemPurple:
      return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case ThemeColor::Kind::systemSecondary:
      return dark ? QColor::fromRgbF(1, 1, 1, 0.55f) : QColor::fromRgbF(0, 0, 0, 0.5f);
    case ThemeColor::Kind::systemAccent:
      // An invalid accent falls through to the scheme's blue. The recursive call asks for
      // systemBlue, which returns at once, so it goes one level deep.
      if (appearance.accent.isValid()) return appearance.accent;
      return systemColor(ThemeColor::Kind::systemBlue, appearance);
    case ThemeColor::Kind::srgb:
      break;
  }
  return QColor(0, 0, 0);
}

// Repeated opacity factors are not clamped in ThemeColor, so the limit to 0 to 1 is applied here.
float unitAlpha(double alpha) { return static_cast<float>(std::clamp(alpha, 0.0, 1.0)); }

}  // namespace

// Reads the Active group, so the accent does not change when the window loses focus.
ThemeAppearance ThemeAppearance::fromPalette(ColorScheme scheme, const QPalette& palette) {
  return ThemeAppearance{scheme, palette.color(QPalette::Active, QPalette::Highlight)};
}

QColor ThemeColor::resolved(const ThemeAppearance& appearance) const {
  if (kind_ == Kind::srgb) {
    return QColor::fromRgbF(static_cast<float>(red_ / 255.0), static_cast<float>(green_ / 255.0),
                            static_cast<float>(blue_ / 255.0), unitAlpha(alpha_));
  }
  QColor color = systemColor(kind_, appearance);
  // The system colour's own alpha is kept as a factor: dark systemSecondary at 0.55 with opacity
  // 0.5 draws at about 0.275.
  color.setAlphaF(unitAlpha(color.alphaF() * alpha_));
  return color;
}

}  // namespace quorvix
