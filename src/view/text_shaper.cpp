// Text shaping with QTextLayout and font metrics, cached across passes: a redraw shows the same strings again.
#include "view/text_shaper.h"

#include <QHash>
#include <QPainter>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace quorvix {
namespace {

// Slack for rounding when a natural width is compared with the width on offer: text 100.005 wide
// still counts as fitting in 100, instead of being elided or wrapped.
constexpr qreal kEpsilon = 0.01;

// Turns spans, which follow one another through the text, into format ranges by index. Spans of 5
// and 4 characters with a length of 7 give the ranges 0 to 5 and 5 to 7, so the same spans also
// serve a text that was cut short.
QList<QTextLayout::FormatRange> spanFormats(const std::vector<TextSpan>& spans, const QFont& base, int length) {
  QList<QTextLayout::FormatRange> formats;
  int start = 0;
  for (const TextSpan& span : spans) {
    const int n = std::min<int>(static_cast<int>(span.text.size()), length - start);
    if (n <= 0) break;
    if (span.weight || span.color) {
      QTextCharFormat f;
      if (span.weight) {
        // Only the weight is meant to differ from the base font: the size is taken from the base,
        // and its family is put back after resolving.
        QFont font = fonts::resolve(ViewFont::system(base.pixelSize(), *span.weight)).font;
        font.setFamily(base.family());
        f.setFont(font, QTextCharFormat::FontPropertiesAll);
      }
      if (span.color) f.setForeground(span.color->qcolor());
      formats.append({start, n, f});
    }
    // Moves on for a span without a format too, or the ranges after it would sit too far left.
    start += n;
  }
  return formats;
}

// Lays text out in `width`; returns the line count, the widest line in `widest`.
int layoutLines(QTextLayout& layout, qreal width, qreal lineHeight, int maxLines, qreal* widest) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int count = 0;
  *widest = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // An unbounded width becomes a very large finite one, so that only line separators break the
    // text.
    line.setLineWidth(std::isinf(width) ? 1e7 : width);
    // Lines are spaced by the given line height, not by the layout's own metrics, so the height is
    // simply count times lineHeight.
    line.setPosition(QPointF(0, count * lineHeight));
    ++count;
    // With maxLines 2 and text that fills 5 lines, the result is 5 while the widest covers the
    // first two. Zero means no limit.
    if (maxLines > 0 && count > maxLines) continue;  // keep counting to learn whether it overflows
    *widest = std::max(*widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return count;
}


// Holds the spans' lengths, weights and colours but not their text, which the caller adds to the
// key as a whole. A plain span of 5 characters gives "5,-1,;".
QString spansKey(const std::vector<TextSpan>& spans) {
  QString key;
  for (const TextSpan& s : spans) {
    key += QString::number(s.text.size()) + QLatin1Char(',') + QString::number(s.weight ? int(*s.weight) : -1) +
           QLatin1Char(',') + (s.color ? QString::number(s.color->qcolor().rgba64(), 16) : QString()) +
           QLatin1Char(';');
  }
  return key;
}

// Lays the text out once, cuts it with an ellipsis if it has too many lines, then aligns the lines
// that result.
std::shared_ptr<ShapedText> shapeWrapped(const QString& text, const std::vector<TextSpan>& spans,
                                         const ResolvedFont& rf, qreal width, int maxLines, TextAlignment alignment) {
  // Wrapped or joined text.
  // QTextLayout breaks lines at U+2028 only; the replacement keeps every index.
  const QString layoutText = QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(layoutText, rf.font);
  layout->setCacheEnabled(true);
  if (!spans.empty()) layout->setFormats(spanFormats(spans, rf.font, static_cast<int>(text.size())));
  qreal widest = 0;
  int lines = layoutLines(*layout, width, rf.lineHeight, maxLines, &widest);
  if (maxLines > 0 && lines > maxLines) {
    // Cut the last kept line so that it ends in "…" within the width.
    const QTextLine lastKept = layout->lineAt(maxLines - 1);
    const int lastStart = lastKept.textStart();
    const int lastLength = lastKept.textLength();
    QString kept;
    // Leaves space for the ellipsis. With a width of 100 and an ellipsis of 10 the tries use 90,
    // 80 and so on, because the cut text may still wrap to one line too many when laid out again.
    qreal room = std::isinf(width) ? lastKept.naturalTextWidth() : width - rf.ellipsisWidth;
    for (int attempt = 0; attempt < 8; ++attempt, room -= rf.ellipsisWidth) {
      QTextLayout rest(layoutText.mid(lastStart), rf.font);
      if (!spans.empty()) {
        auto formats = spanFormats(spans, rf.font, static_cast<int>(text.size()));
        QList<QTextLayout::FormatRange> shifted;
        for (auto f : formats) {
          // Moves a range to indexes counted from the last kept line. With lastStart 40, a range
          // from 35 to 45 becomes 0 to 5; one that ends before the line is dropped.
          const int s = std::max(0, f.start - lastStart), e = f.start + f.length - lastStart;
          if (e <= 0) continue;
          f.start = s;
          f.length = e - s;
          shifted.append(f);
        }
        rest.setFormats(shifted);
      }
      rest.beginLayout();
      QTextLine line = rest.createLine();
      line.setLineWidth(1e7);
      rest.endLayout();
      // xToCursor picks the nearest gap between characters, which can lie beyond the room, so the
      // cut is stepped back below.
      int cut = line.isValid() ? line.xToCursor(std::max<qreal>(0, room), QTextLine::CursorBetweenCharacters) : 0;
      cut = std::min(cut, lastLength);
      while (cut > 0 && line.cursorToX(cut) > room) --cut;
      QString head = layoutText.left(lastStart + cut);
      while (!head.isEmpty() && head.back().isSpace()) head.chop(1);
      kept = head + QChar(0x2026);
      layout = std::make_unique<QTextLayout>(kept, rf.font);
      if (!spans.empty()) layout->setFormats(spanFormats(spans, rf.font, static_cast<int>(kept.size())));
      // No line limit here: the count must show whether the cut text fits now.
      lines = layoutLines(*layout, width, rf.lineHeight, 0, &widest);
      if (lines <= maxLines || room <= 0) break;
    }
    // If no try was enough, the size still covers the allowed lines only, and drawing clips to the
    // frame.
    lines = std::min(lines, maxLines);
  }
  // Lines sit in the widest line's box, aligned by the text alignment.
  const qreal factor = alignment == TextAlignment::center     ? 0.5
                       : alignment == TextAlignment::trailing ? 1.0
                                                                      : 0.0;
  for (int k = 0; k < layout->lineCount(); ++k) {
    QTextLine line = layout->lineAt(k);
    // With a widest line of 100, a line of 60 starts at 20 when centred and at 40 when trailing.
    line.setPosition(QPointF((widest - line.naturalTextWidth()) * factor, k * rf.lineHeight));
  }
  auto shaped = std::make_shared<ShapedText>();
  shaped->lines = lines;
  shaped->size = QSizeF(std::min(widest, width), lines * rf.lineHeight);
  shaped->layout = std::move(layout);
  return shaped;
}

// Glyphs are prepared here, on the layout's thread: prepared on a worker they would hold font engines of
// that thread's font cache, which go with the thread.
void prepareGlyphs(ShapedText& s, const QFont& font) {
  s.staticText.setText(s.display);
  // Without this, Qt could take text that looks like markup for rich text.
  s.staticText.setTextFormat(Qt::PlainText);
  s.staticText.setPerformanceHint(QStaticText::AggressiveCaching);
  s.staticText.prepare(QTransform(), font);
}

using Cache = QHash<QString, std::shared_ptr<const ShapedText>>;

// Shared by all shaping and not locked, so shaping must stay on one thread. The prefixes n, e, w
// and s keep the kinds of entry apart.
Cache& cache() {
  static Cache c;
  return c;
}

template <class Make>
std::shared_ptr<const ShapedText> cached(const QString& key, Make&& make) {
  Cache& c = cache();
  auto it = c.constFind(key);
  if (it != c.constEnd()) return *it;
  // Results already handed out survive the clearing, as their holders share ownership.
  if (c.size() > 8192) c.clear();  // a simple bound; the next pass refills what is still shown
  std::shared_ptr<const ShapedText> made = make();
  c.insert(key, made);
  return made;
}

}  // namespace

QString ShapedText::displayedText() const {
  if (!layout) return display;
  QStringList out;
  for (int l = 0; l < lines && l < layout->lineCount(); ++l) {
    const QTextLine line = layout->lineAt(l);
    out << layout->text().mid(line.textStart(), line.textLength()).trimmed();
  }
  return out.join(QLatin1Char('\n'));
}

// Tries the cheapest form first: the natural single line, then an elided one when only one line is
// allowed, and a full layout for the rest. Spans or a line break go straight to the layout.
std::shared_ptr<const ShapedText> shapeText(const QString& text, const std::vector<TextSpan>& spans,
                                            const ViewFont& font, qreal width, int maxLines,
                                            TextAlignment alignment) {
  const ResolvedFont& rf = fonts::resolve(font);
  const QString fontKey = QString::number(fonts::cacheKey(font), 16);
  if (spans.empty() && !text.contains(QLatin1Char('\n'))) {
    std::shared_ptr<const ShapedText> natural = cached(QLatin1String("n|") % fontKey % QLatin1Char('|') % text, [&] {
      auto s = std::make_shared<ShapedText>();
      s->display = text;
      s->size = QSizeF(rf.metrics.horizontalAdvance(text), rf.lineHeight);
      prepareGlyphs(*s, rf.font);
      return s;
    });
    if (natural->size.width() <= width + kEpsilon) return natural;
    if (maxLines == 1) {
      // The width is rounded to two decimals, so 120.001 and 120.004 share an entry.
      const QString key = QLatin1String("e|") % fontKey % QLatin1Char('|') % QString::number(width, 'f', 2) %
                          QLatin1Char('|') % text;
      return cached(key, [&] {
        auto s = std::make_shared<ShapedText>();
        s->display = rf.metrics.elidedText(text, Qt::ElideRight, width);
        s->size = QSizeF(std::min(width, rf.metrics.horizontalAdvance(s->display)), rf.lineHeight);
        prepareGlyphs(*s, rf.font);
        return s;
      });
    }
  }
  // Everything that affects the layout is in the key. The text comes last, so a "|" inside it
  // cannot be mistaken for a separator.
  const QString key = QLatin1String("w|") % fontKey % QLatin1Char('|') % QString::number(width, 'f', 2) %
                      QLatin1Char('|') % QString::number(maxLines) % QLatin1Char('|') %
                      QString::number(int(alignment)) % QLatin1Char('|') % spansKey(spans) % QLatin1Char('|') % text;
  return cached(key, [&] { return shapeWrapped(text, spans, rf, width, maxLines, alignment); });
}

std::shared_ptr<const ShapedText> shapeSymbol(char32_t codepoint, int em) {
  return cached(QLatin1String("s|") % QString::number(em) % QLatin1Char('|') % QString::number(quint32(codepoint)), [&] {
    const ResolvedFont& rf = fonts::resolveSymbol(em);
    auto s = std::make_shared<ShapedText>();
    s->display = QString::fromUcs4(&codepoint, 1);
    s->size = QSizeF(rf.metrics.horizontalAdvance(s->display), rf.ascent + rf.descent);
    prepareGlyphs(*s, rf.font);
    // Tells drawShapedText to use the symbol font at this size and to centre the glyph.
    s->symbolEm = em;
    return s;
  });
}

void drawShapedText(QPainter& painter, const ShapedText& text, const ResolvedFont& font, const QRectF& frame) {
  if (text.layout) {
    painter.setFont(font.font);
    painter.save();
    // The 2 units on each side spare glyphs that overhang their box; lines below the frame are cut
    // off.
    painter.setClipRect(frame.adjusted(-2, 0, 2, 0), Qt::IntersectClip);
    text.layout->draw(&painter, frame.topLeft());
    painter.restore();
    return;
  }
  if (text.display.isEmpty()) return;
  // Has to be the font the glyphs were prepared with, or Qt would lay the static text out again.
  const ResolvedFont& used = text.symbolEm > 0 ? fonts::resolveSymbol(text.symbolEm) : font;
  painter.setFont(used.font);
  // A symbol is centred: a 12 by 16 glyph in a 20 by 20 frame is drawn 4 in and 2 down.
  const QPointF at = text.symbolEm > 0 ? frame.center() - QPointF(text.size.width() / 2, text.size.height() / 2)
                                       : frame.topLeft();
  painter.drawStaticText(at, text.staticText);
}

}  // namespace quorvix
