// How the settings window draws: semantic colours from the widget palette with fixed opacities, the
// system font's text styles, symbols, and the painted pieces the cards share.
#pragma once

#include "themes/theme_color.h"
#include "view/view_font.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

class QPainter;
class QComboBox;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace quorvix {

struct PickerOption;

// The platform's semantic colours, from a palette.
enum class SemanticColor { windowBackground, controlBackground, separator, accent, primary, secondary };

QColor semanticColor(const QPalette& palette, SemanticColor color, double opacity = 1.0);
// Dark when the palette's window colour is dark.
ColorScheme colorScheme(const QPalette& palette);
// The system green and red of the palette's scheme.
QColor systemGreen(const QPalette& palette, double opacity = 1.0);
QColor systemRed(const QPalette& palette, double opacity = 1.0);

QFont settingsFont(qreal size, FontWeight weight = FontWeight::regular);
inline QFont titleFont() { return settingsFont(22, FontWeight::semibold); }
inline QFont headlineFont() { return settingsFont(13, FontWeight::semibold); }
inline QFont bodyFont() { return settingsFont(13); }
inline QFont subheadlineFont(FontWeight weight = FontWeight::regular) { return settingsFont(11, weight); }
inline QFont captionFont(FontWeight weight = FontWeight::regular) { return settingsFont(10, weight); }

// Plain text in a semantic colour that follows palette changes.
class SettingsLabel : public QLabel {
 public:
  SettingsLabel(const QString& text, const QFont& font, SemanticColor color = SemanticColor::primary,
                double opacity = 1.0, bool wraps = false, QWidget* parent = nullptr);
  void setColor(SemanticColor color, double opacity);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyColor();
  SemanticColor color_;
  double opacity_;
  bool applying_ = false;
};

// A system symbol drawn in a colour; a fixed colour wins over the semantic one.
class SymbolView : public QWidget {
 public:
  SymbolView(const QString& symbol, int pointSize, SemanticColor color, QWidget* parent = nullptr);
  void setSymbol(const QString& symbol);
  void setFixedColor(QColor color);
  const QString& symbol() const { return symbol_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString symbol_;
  int pointSize_;
  SemanticColor color_;
  QColor fixed_;
};

// A plain-styled button that reads as a link: accent text, no frame.
class LinkButton : public QAbstractButton {
 public:
  LinkButton(const QString& text, const QFont& font, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The bordered prominent button: white text on the accent.
class ProminentButton : public QAbstractButton {
 public:
  ProminentButton(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Two or more options side by side, one selected; `activated` reports a user's choice by index.
class SegmentedControl : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentedControl(QStringList titles, QWidget* parent = nullptr);
  int currentIndex() const { return current_; }
  void setCurrentIndex(int index);  // no signal
  // The centre of a segment, for clicks.
  QPoint segmentCenter(int index) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {60, 24}; }

 signals:
  void activated(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRectF segmentRect(int index) const;
  QStringList titles_;
  int current_ = 0;
};

// Puts the options in the combo box when they differ from what it holds and selects `current` (none
// when no option carries it), without emitting; the titles are shown unchanged.
void setPickerOptions(QComboBox* box, const QList<PickerOption>& options, const QString& current);

// A vertical scroll area that shows the panel behind it and grows its content to the content's minimum.
QScrollArea* makeTransparentScrollArea(QWidget* content, QWidget* parent);
// A picker named (and read aloud) as its label.
QComboBox* makeNamedPicker(const QString& name, QWidget* parent, int fixedWidth = 0);

// A scroll area that resizes its content only on its own layout request: after the content's rows
// change, ask it again.
void relayoutEnclosingScrollArea(QWidget* content);
// A column laid over all of `box`, its items `spacing` points apart.
QVBoxLayout* flushColumn(QWidget* box, int spacing);
// Empties the layout. Its widgets are hidden at once and deleted later: one may be the sender of the
// click that is emptying it.
void clearLayoutLater(QLayout* layout);

// The card and column panel surface: a gradient from the control background (top leading) to the window
// background at 0.94 (bottom trailing), stroked white at 0.08, corner radius 14.
void paintColumnPanel(QPainter& painter, const QRectF& rect, const QPalette& palette);
// A soft shadow of a rounded rectangle, drawn outside it.
void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal blurRadius, QPointF offset,
                     QColor color);

}  // namespace quorvix
