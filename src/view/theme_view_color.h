// Palette colours resolved for drawing: system colours against the appearance the view is drawn in.
#pragma once

#include "themes/theme_color.h"
#include "view/view_color.h"

#include <QList>

namespace quorvix {

inline ViewColor viewColor(const ThemeColor& color, const ThemeAppearance& appearance) {
  return ViewColor(color.resolved(appearance));
}

inline std::vector<ViewColor> viewColors(const QList<ThemeColor>& colors, const ThemeAppearance& appearance) {
  std::vector<ViewColor> out;
  out.reserve(static_cast<size_t>(colors.size()));
  for (const ThemeColor& c : colors) out.push_back(viewColor(c, appearance));
  return out;
}

}  // namespace quorvix
