// Colour mixing for animated transitions.
#include "view/view_color.h"

#include <algorithm>

namespace quorvix {

// Clamps t first, so a value outside 0 to 1 gives one of the two end colours; a channel going from
// 0.2 to 0.6 is 0.3 at t = 0.25.
ViewColor mixColor(const ViewColor& a, const ViewColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const QColor& x = a.qcolor();
  const QColor& y = b.qcolor();
  auto lerp = [t](float p, float q) { return p + (q - p) * static_cast<float>(t); };
  QColor c;
  c.setRgbF(lerp(x.redF(), y.redF()), lerp(x.greenF(), y.greenF()), lerp(x.blueF(), y.blueF()),
            lerp(x.alphaF(), y.alphaF()));
  return ViewColor(c);
}

}  // namespace quorvix
