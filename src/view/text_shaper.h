// Shaped text shared between layout passes: single lines keep their drawn string, wrapped or joined text a layout.
#pragma once

#include "view/view.h"

#include <QStaticText>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace quorvix {

struct ShapedText {
  QString display;                      // single-line text as drawn (tail-truncated when needed)
  std::unique_ptr<QTextLayout> layout;  // wrapped or joined text
  int lines = 1;
  QSizeF size;
  int symbolEm = 0;  // a symbol's glyph: drawn in the icon font at this size, centred in its frame

  QString displayedText() const;  // lines joined by "\n"

  QStaticText staticText;  // glyphs of `display`, prepared when shaped
};

// Lays text out in `width` (kInfinity: one line per paragraph) with at most `maxLines` lines (0: any), the last
// kept line ending in "…" when text is cut. Results are cached by font, width and text; layout runs on the
// main thread only.
std::shared_ptr<const ShapedText> shapeText(const QString& text, const std::vector<TextSpan>& spans,
                                            const ViewFont& font, qreal width, int maxLines,
                                            TextAlignment alignment);

// One symbol glyph of the icon font on an `em` pixel square, ready to draw centred in its frame.
std::shared_ptr<const ShapedText> shapeSymbol(char32_t codepoint, int em);

// Main thread only (the glyphs were prepared with its font engines).
void drawShapedText(QPainter& painter, const ShapedText& text, const ResolvedFont& font, const QRectF& frame);

}  // namespace quorvix
