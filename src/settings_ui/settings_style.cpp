/*
 * Turns palette roles into colours and paints the settings window's labels, symbols, buttons,
 * segmented control, panels and shadows with them. The custom-painted widgets ask semanticColor
 * for their colours during each paint, so they pick up a new palette at the next repaint.
 * SettingsLabel leaves its painting to QLabel, so it has to store the colour in its own palette
 * and redo that when the palette changes. The remaining functions set up or update combo boxes,
 * scroll areas and layouts, and leave ownership to Qt's parent tree.
 */
#include "settings_ui/settings_style.h"

#include "settings_ui/picker_option.h"
#include "view/symbol_table.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvix {

namespace {

// Scales the alpha the colour already has instead of replacing it: a palette colour at 0.5 with an
// opacity of 0.5 comes out at 0.25.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

QPainterPath roundedPath(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

}  // namespace

QColor semanticColor(const QPalette& palette, SemanticColor color, double opacity) {
  QColor c;
  switch (color) {
    case SemanticColor::windowBackground: c = palette.color(QPalette::Window); break;
    case SemanticColor::controlBackground: c = palette.color(QPalette::Base); break;
    case SemanticColor::separator: c = palette.color(QPalette::Mid); break;
    case SemanticColor::accent: c = palette.color(QPalette::Highlight); break;
    case SemanticColor::primary: c = palette.color(QPalette::Text); break;
    case SemanticColor::secondary: c = palette.color(QPalette::PlaceholderText); break;
  }
  return withOpacity(c, opacity);
}

ColorScheme colorScheme(const QPalette& palette) {
  // Lightness runs from 0 to 1, and exactly 0.5 counts as light. A window grey of 32 out of 255
  // gives about 0.13, so dark; 236 gives about 0.93, so light.
  return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

QColor systemGreen(const QPalette& palette, double opacity) {
  return withOpacity(colorScheme(palette) == ColorScheme::dark ? QColor(48, 209, 88) : QColor(52, 199, 89), opacity);
}

QColor systemRed(const QPalette& palette, double opacity) {
  return withOpacity(colorScheme(palette) == ColorScheme::dark ? QColor(255, 69, 58) : QColor(255, 59, 48), opacity);
}

QFont settingsFont(qreal size, FontWeight weight) { return fonts::resolve(ViewFont::system(size, weight)).font; }

SettingsLabel::SettingsLabel(const QString& text, const QFont& font, SemanticColor color, double opacity, bool wraps,
                             QWidget* parent)
    : QLabel(parent), color_(color), opacity_(opacity) {
  // Without this QLabel guesses the format, and text that looks like markup would be rendered as
  // rich text instead of shown as typed.
  setTextFormat(Qt::PlainText);
  setText(text);
  setFont(font);
  setWordWrap(wraps);
  if (wraps) {
    // Its height follows the wrapped text at the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  applyColor();
}

void SettingsLabel::setColor(SemanticColor color, double opacity) {
  color_ = color;
  opacity_ = opacity;
  applyColor();
}

void SettingsLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // setPalette in applyColor sends a PaletteChange back to this label before it returns; applying_
  // keeps that from calling applyColor again without end.
  if (event->type() == QEvent::PaletteChange && !applying_) applyColor();
}

void SettingsLabel::applyColor() {
  applying_ = true;
  QPalette p = palette();
  // Only WindowText is written, a role semanticColor does not read. Repeated calls therefore start
  // from the unchanged source colour, and an opacity of 0.5 does not fade to 0.25 on the second
  // call.
  p.setColor(QPalette::WindowText, semanticColor(p, color_, opacity_));
  setPalette(p);
  applying_ = false;
}

SymbolView::SymbolView(const QString& symbol, int pointSize, SemanticColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), pointSize_(pointSize), color_(color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A repaint is enough, since the size hint depends on the point size and not on the symbol.
void SymbolView::setSymbol(const QString& symbol) {
  if (symbol_ == symbol) return;
  symbol_ = symbol;
  update();
}

// An invalid QColor brings the semantic colour back, because paintEvent uses the fixed one only
// while it is valid.
void SymbolView::setFixedColor(QColor color) {
  fixed_ = color;
  update();
}

QSize SymbolView::sizeHint() const { return {pointSize_ + 2, pointSize_ + 2}; }

void SymbolView::paintEvent(QPaintEvent*) {
  const std::optional<char32_t> cp = symbolCodepoint(symbol_);
  // An unknown symbol or an absent symbol font leaves the widget blank at its usual size, rather
  // than drawing a character from some other font.
  if (!cp || fonts::symbolFamily().isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(fonts::resolveSymbol(pointSize_).font);
  p.setPen(fixed_.isValid() ? fixed_ : semanticColor(palette(), color_));
  // Built from UCS-4 because a code point above U+FFFF needs two QChars.
  p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&*cp, 1));
}

LinkButton::LinkButton(const QString& text, const QFont& font, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFont(font);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
  const QFontMetrics m(font());
  return {m.horizontalAdvance(text()) + 2, m.height() + 2};
}

void LinkButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QFont f = font();
  f.setUnderline(underMouse());
  p.setFont(f);
  p.setPen(semanticColor(palette(), SemanticColor::accent));
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

ProminentButton::ProminentButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFont(settingsFont(13, FontWeight::medium));
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ProminentButton::sizeHint() const {
  const QFontMetrics m(font());
  // Leaves 12 pixels at each side of the text and 5 above and below it.
  return {m.horizontalAdvance(text()) + 24, m.height() + 10};
}

void ProminentButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Disabled is tested first, so a disabled button stays at 0.35 whether or not it is down.
  const double opacity = isEnabled() ? (isDown() ? 0.8 : 1.0) : 0.35;
  p.setPen(Qt::NoPen);
  p.setBrush(semanticColor(palette(), SemanticColor::accent, opacity));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  p.setPen(QColor(255, 255, 255, isEnabled() ? 255 : 160));
  p.drawText(rect(), Qt::AlignCenter, text());
  if (hasFocus()) {
    p.setPen(QPen(semanticColor(palette(), SemanticColor::accent, 0.5), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the whole ring within
    // the widget, outside which it would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
  }
}

SegmentedControl::SegmentedControl(QStringList titles, QWidget* parent) : QWidget(parent), titles_(std::move(titles)) {
  setFont(settingsFont(12, FontWeight::medium));
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The index is stored without a range check; one that matches no title leaves no segment
// highlighted.
void SegmentedControl::setCurrentIndex(int index) {
  if (index == current_) return;
  current_ = index;
  update();
}

QSize SegmentedControl::sizeHint() const {
  const QFontMetrics m(font());
  int widest = 0;
  for (const QString& t : titles_) widest = std::max(widest, m.horizontalAdvance(t));
  // Every segment gets the width of the widest title plus 28, since segmentRect divides the
  // control evenly. Titles 40 and 60 wide give 2 * (60 + 28) = 176.
  return {static_cast<int>(titles_.size()) * (widest + 28), 26};
}

// Painting, hit testing and segmentCenter all use this rectangle, so they agree on where a segment
// lies. One pixel is kept free at each edge: a width of 202 with two titles gives segments 100
// wide, starting at 1 and 101. The lower bound of 1 avoids dividing by zero when there are no
// titles.
QRectF SegmentedControl::segmentRect(int index) const {
  const qreal w = (width() - 2.0) / std::max<qsizetype>(1, titles_.size());
  return {1 + index * w, 1, w, height() - 2.0};
}

QPoint SegmentedControl::segmentCenter(int index) const { return segmentRect(index).center().toPoint(); }

void SegmentedControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(semanticColor(pal, SemanticColor::separator, 0.9), 1));
  p.setBrush(semanticColor(pal, SemanticColor::primary, 0.06));
  p.drawRoundedRect(outer, 7, 7);
  for (int i = 0; i < titles_.size(); ++i) {
    const QRectF seg = segmentRect(i);
    if (i == current_) {
      p.setPen(QPen(semanticColor(pal, SemanticColor::separator, 0.6), 1));
      p.setBrush(semanticColor(pal, SemanticColor::controlBackground));
      p.drawRoundedRect(seg.adjusted(1.5, 1.5, -1.5, -1.5), 5.5, 5.5);
    } else if (i > 0 && i - 1 != current_) {
      // A divider is drawn at the left edge of a segment only when neither it nor its left
      // neighbour is selected. Of three segments, selecting the first leaves one divider, between
      // the second and third; selecting the middle one leaves none.
      p.setPen(QPen(semanticColor(pal, SemanticColor::separator, 0.7), 1));
      p.drawLine(QPointF(seg.left(), seg.top() + 6), QPointF(seg.left(), seg.bottom() - 6));
    }
    p.setPen(semanticColor(pal, SemanticColor::primary, i == current_ ? 1.0 : 0.8));
    p.drawText(seg, Qt::AlignCenter, titles_[i]);
  }
  if (hasFocus()) {
    p.setPen(QPen(semanticColor(pal, SemanticColor::accent, 0.6), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 6, 6);
  }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
  for (int i = 0; i < titles_.size(); ++i) {
    // QRectF counts its edges as inside, so a press exactly on a shared edge goes to the left
    // segment, which is tested first.
    if (segmentRect(i).contains(event->position())) {
      // The index is set before the signal, so a slot that reads currentIndex sees the new choice.
      // Pressing the selected segment emits again, whereas the arrow keys emit only on a change.
      setCurrentIndex(i);
      emit activated(i);
      return;
    }
  }
}

// The arrows stop at the first and last segment without wrapping. Other keys go to QWidget, which
// lets them travel on to the parent.
void SegmentedControl::keyPressEvent(QKeyEvent* event) {
  int next = current_;
  if (event->key() == Qt::Key_Left) next = std::max(0, current_ - 1);
  else if (event->key() == Qt::Key_Right) next = std::min(static_cast<int>(titles_.size()) - 1, current_ + 1);
  else return QWidget::keyPressEvent(event);
  if (next != current_) {
    setCurrentIndex(next);
    emit activated(next);
  }
}

void setPickerOptions(QComboBox* box, const QList<PickerOption>& options, const QString& current) {
  // Clearing, adding and selecting would each be able to emit a change of index; the blocker holds
  // the box's signals until the function returns.
  const QSignalBlocker block(box);
  // The items are rebuilt only if the count, a title, an identifier or the order differs. The
  // selection is set in either case, and the rows then match the options, so an index into one is
  // valid for the other.
  bool same = box->count() == options.size();
  for (int i = 0; same && i < box->count(); ++i) {
    same = box->itemText(i) == options[i].title && box->itemData(i).toString() == options[i].identifier;
  }
  if (!same) {
    box->clear();
    for (const PickerOption& o : options) box->addItem(o.title, o.identifier);
  }
  box->setCurrentIndex(indexOfPickerOption(options, current));
}

QScrollArea* makeTransparentScrollArea(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  // Keeps the content from being squeezed below its layout's minimum, so it scrolls instead. The
  // content must have its layout before this call, or the constraint is not applied.
  if (content->layout()) content->layout()->setSizeConstraint(QLayout::SetMinimumSize);
  // The scroll area takes ownership of the content here.
  scroll->setWidget(content);
  content->setAutoFillBackground(false);  // after setWidget, which turns it on
  return scroll;
}

QComboBox* makeNamedPicker(const QString& name, QWidget* parent, int fixedWidth) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setAccessibleName(name);
  box->setFont(bodyFont());
  if (fixedWidth > 0) box->setFixedWidth(fixedWidth);
  return box;
}

void relayoutEnclosingScrollArea(QWidget* content) {
  for (QWidget* w = content; w; w = w->parentWidget()) {
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(w)) {
      // Posted rather than sent, so the request is handled from the event loop after the caller
      // has finished changing rows. Qt owns the event once posted. Only the nearest scroll area is
      // asked, and without one nothing happens.
      QCoreApplication::postEvent(scroll, new QEvent(QEvent::LayoutRequest));
      return;
    }
  }
}

QVBoxLayout* flushColumn(QWidget* box, int spacing) {
  auto* stack = new QVBoxLayout(box);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(spacing);
  return stack;
}

void clearLayoutLater(QLayout* layout) {
  // takeAt removes the item and hands it over, so index 0 is the next one each time and the loop
  // ends at null. Deleting an item does not delete its widget, which is why the widget is dealt
  // with separately.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

void paintColumnPanel(QPainter& painter, const QRectF& rect, const QPalette& palette) {
  // The half-pixel inset centres the 1-wide stroke on the pixels and keeps its outer half inside
  // the rectangle.
  const QPainterPath path = roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), 14);
  QLinearGradient fill(rect.topLeft(), rect.bottomRight());
  fill.setColorAt(0, semanticColor(palette, SemanticColor::controlBackground));
  fill.setColorAt(1, semanticColor(palette, SemanticColor::windowBackground, 0.94));
  painter.fillPath(path, fill);
  painter.strokePath(path, QPen(QColor(255, 255, 255, qRound(0.08 * 255)), 1));
}

void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal blurRadius, QPointF offset,
                     QColor color) {
  // Rings of falling opacity approximate a blurred copy; the shape's own area is left to the shape.
  painter.save();
  painter.setPen(Qt::NoPen);
  // About one ring for every 2 of blur: 14 gives 7. A blur of 0 still gives one ring, which also
  // keeps the divisions below from dividing by zero.
  const int steps = std::max(1, static_cast<int>(std::ceil(blurRadius / 2)));
  const QRectF base = rect.translated(offset);
  QPainterPath inside = roundedPath(rect, cornerRadius);
  QPainterPath clip;
  clip.addRect(base.adjusted(-blurRadius - 2, -blurRadius - 2, blurRadius + 2, blurRadius + 2));
  // Cuts the shape's own area out of the drawing region, so the shadow does not show through a
  // translucent panel. The save and restore around it give the caller its clip and pen back.
  painter.setClipPath(clip.subtracted(inside));
  // The rings are filled shapes, largest first, so they overlap and darken towards the panel. With
  // blur 14 the outermost extends 7 past the base on each side and has t = 1 - 7/8 = 0.125; the
  // innermost extends 1 and has t = 0.875. At a colour alpha of 0.06 the innermost adds about
  // 0.013, and all seven together come to roughly 0.0375.
  for (int i = steps; i >= 1; --i) {
    const qreal grow = blurRadius * i / steps;
    const qreal t = 1.0 - static_cast<qreal>(i) / (steps + 1);
    QColor c = color;
    c.setAlphaF(static_cast<float>(color.alphaF() * t * t * 2.0 / steps));
    painter.setBrush(c);
    painter.drawPath(roundedPath(base.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), cornerRadius + grow / 2));
  }
  painter.restore();
}

}  // namespace quorvix
