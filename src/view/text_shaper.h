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

  QString displayedText() const;  // lines joined by "\n"

  mutable QStaticText staticText;  // glyphs of `display`, made on first draw
  mutable bool prepared = false;
};

// Lays text out in `width` (kInfinity: one line per paragraph) with at most `maxLines` lines (0: any), the last
// kept line ending in "…" when text is cut. Results are cached by font, width and text (main thread only).
std::shared_ptr<const ShapedText> shapeText(const QString& text, const std::vector<TextSpan>& spans,
                                            const ViewFont& font, qreal width, int maxLines,
                                            TextAlignment alignment);

void drawShapedText(QPainter& painter, const ShapedText& text, const ResolvedFont& font, const QRectF& frame);

}  // namespace quorvix
