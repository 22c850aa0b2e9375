// Text styles, weights and designs of the system font, and their resolution to loaded font files.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace quorvix {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// rounded has no face of its own here and draws like standard.
enum class FontDesign { standard, monospaced, rounded };

class ViewFont {
 public:
  ViewFont() = default;
  static ViewFont system(qreal size, FontWeight weight = FontWeight::regular,
                         FontDesign design = FontDesign::standard) {
    ViewFont f;
    f.size_ = size;
    f.weight_ = weight;
    f.design_ = design;
    return f;
  }
  // A named font: "Menlo" is the monospaced face; any other name falls back to the system font.
  static ViewFont custom(const QString& name, qreal size);

  static ViewFont title2() { return system(17); }
  static ViewFont title3() { return system(15); }
  static ViewFont headline() { return system(13, FontWeight::semibold); }
  static ViewFont body() { return system(13); }
  static ViewFont subheadline() { return system(11); }
  static ViewFont caption() { return system(10); }
  static ViewFont caption2() { return system(10); }

  ViewFont weight(FontWeight w) const {
    ViewFont f = *this;
    f.weight_ = w;
    return f;
  }
  ViewFont bold() const { return weight(FontWeight::bold); }
  ViewFont monospaced() const {
    ViewFont f = *this;
    f.design_ = FontDesign::monospaced;
    return f;
  }

  qreal size() const { return size_; }
  FontWeight fontWeight() const { return weight_; }
  FontDesign design() const { return design_; }
  friend bool operator==(const ViewFont&, const ViewFont&) = default;

 private:
  qreal size_ = 13;
  FontWeight weight_ = FontWeight::regular;
  FontDesign design_ = FontDesign::standard;
};

// A font ready to measure and draw. Owned by the font cache; lives as long as the process.
struct ResolvedFont {
  QFont font;
  QFontMetricsF metrics;
  qreal ascent = 0;
  qreal descent = 0;
  qreal lineHeight = 0;
  qreal ellipsisWidth = 0;
};

// Loads the font files once (main thread) and hands out cached resolved fonts.
namespace fonts {
// Registers Inter, DejaVu Sans Mono and the icon font from the system font folders. Safe to call often.
void ensureLoaded();
QString systemFamily();
QString monospacedFamily();
QString symbolFamily();  // empty when the icon font is not installed
const ResolvedFont& resolve(const ViewFont& font);
// Equal for fonts that resolve to the same face and size.
quint64 cacheKey(const ViewFont& font);
// The icon font at this pixel size (symbols are drawn on a square em box).
const ResolvedFont& resolveSymbol(int pixelSize);
}  // namespace fonts

}  // namespace quorvix
