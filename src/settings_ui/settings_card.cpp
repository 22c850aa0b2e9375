/*
 * Provides the framed building blocks of the settings panes: a padded column, a card with its
 * header beside its content, a permission status line and a host that paints shadows behind
 * panels. SettingsCard derives from ColumnPanel, so it inherits the frame and places one row in
 * the column's layout. A widget cannot paint outside itself, so shadows come from PanelShadowHost,
 * which must be the direct parent of the panels.
 */
#include "settings_ui/settings_card.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quorvix {

// Creating the layout with this widget as parent installs it at once, so derived classes can add
// to it in their own constructors.
ColumnPanel::ColumnPanel(QWidget* parent) : QWidget(parent), content_(new QVBoxLayout(this)) {
  content_->setContentsMargins(14, 14, 14, 14);
  content_->setSpacing(0);
  content_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void ColumnPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintColumnPanel(p, rect(), palette());
}

namespace {

class SymbolTile : public QWidget {
 public:
  SymbolTile(const QString& symbol, QWidget* parent) : QWidget(parent) {
    setFixedSize(38, 38);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new SymbolView(symbol, 18, SemanticColor::accent, this);
    mark->setObjectName(QStringLiteral("cardSymbol"));
    layout->addWidget(mark, 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(semanticColor(palette(), SemanticColor::accent, 0.14));
    // Painted by the tile itself, so the symbol, a child widget, lies on top of the tint.
    p.drawRoundedRect(rect(), 12, 12);
  }
};

}  // namespace

QWidget* cardHeader(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  row->addWidget(new SymbolTile(symbol, header), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* titleLabel = new SettingsLabel(title, headlineFont(), SemanticColor::primary, 1.0, false, header);
  titleLabel->setObjectName(QStringLiteral("cardTitle"));
  texts->addWidget(titleLabel);
  texts->addWidget(new SettingsLabel(subtitle, subheadlineFont(), SemanticColor::secondary, 1.0, true, header));
  // The stretch takes up spare height, which keeps title and subtitle together at the top.
  texts->addStretch();
  row->addLayout(texts, 1);
  return header;
}

SettingsCard::SettingsCard(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent)
    : ColumnPanel(parent), cardContent_(new QVBoxLayout), title_(title) {
  setObjectName(QStringLiteral("settingsCard"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  auto* row = new QHBoxLayout;
  row->setSpacing(28);
  QWidget* header = cardHeader(symbol, title, subtitle, this);
  // A fixed header width lines up the content of stacked cards: it starts at 14 + 290 + 28 = 332
  // from the card's left edge.
  header->setFixedWidth(290);
  row->addWidget(header, 0, Qt::AlignTop);
  cardContent_->setSpacing(12);
  cardContent_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The content layout is created without a parent. It passes to the row here, and the row passes
  // to the column's layout below, which completes the ownership chain.
  row->addLayout(cardContent_, 1);
  contentLayout()->addLayout(row);
}

PermissionStatusLabel::PermissionStatusLabel(const QString& text, QWidget* parent)
    : QWidget(parent), mark_(new SymbolView(QStringLiteral("xmark.circle.fill"), 14, SemanticColor::primary, this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(mark_, 0, Qt::AlignVCenter);
  row->addWidget(new SettingsLabel(text, subheadlineFont(FontWeight::semibold), SemanticColor::primary, 1.0, false, this));
  row->addStretch();
  // Sets the symbol and colour through the same path as later updates, so a new label reads as not
  // granted until told otherwise.
  setGranted(false);
}

// Symbol and colour change together, and the colour is taken from the palette at the time of the
// call.
void PermissionStatusLabel::setGranted(bool granted) {
  granted_ = granted;
  mark_->setSymbol(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"));
  mark_->setFixedColor(granted ? systemGreen(palette()) : systemRed(palette()));
}

void PanelShadowHost::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (QObject* child : children()) {
    auto* panel = qobject_cast<QWidget*>(child);
    // The children include layouts, which the first cast turns into null. Hidden panels are
    // skipped so they leave no stray shadow, and the last cast also accepts derived classes such
    // as SettingsCard.
    if (!panel || !panel->isVisible() || !dynamic_cast<ColumnPanel*>(panel)) continue;
    // The geometry is relative to this host, so it needs no mapping. The alpha is 0.06 * 255 =
    // 15.3, rounded to 15.
    paintSoftShadow(p, panel->geometry(), 14, 14, QPointF(0, 4), QColor(0, 0, 0, qRound(0.06 * 255)));
  }
}

}  // namespace quorvix
