// Pieces the settings panes share: the card frame with its header, the column panel, the permission
// status mark, and a container that draws the soft shadows of its panels.
#pragma once

#include "settings_ui/settings_style.h"

#include <QVBoxLayout>
#include <QWidget>

namespace quorvix {

// The column panel: content in a leading-aligned stack, padded 14, over the panel surface.
class ColumnPanel : public QWidget {
 public:
  explicit ColumnPanel(QWidget* parent = nullptr);
  QVBoxLayout* contentLayout() const { return content_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QVBoxLayout* content_;
};

// The symbol tile and the title-and-subtitle stack of a card.
QWidget* cardHeader(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent);

// A card: the 290-point header column and the content column (12 points between children), 28 apart,
// inside the column panel surface.
class SettingsCard : public ColumnPanel {
 public:
  SettingsCard(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
  QVBoxLayout* cardContent() const { return cardContent_; }
  const QString& title() const { return title_; }

 private:
  QVBoxLayout* cardContent_;
  QString title_;
};

// The check or cross of a permission row and its title.
class PermissionStatusLabel : public QWidget {
 public:
  PermissionStatusLabel(const QString& text, QWidget* parent = nullptr);
  void setGranted(bool granted);
  bool isGranted() const { return granted_; }

 private:
  SymbolView* mark_;
  bool granted_ = false;
};

// Draws the shadow of every ColumnPanel child behind it: black at 0.06, radius 14, 4 points down.
class PanelShadowHost : public QWidget {
 public:
  explicit PanelShadowHost(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace quorvix
