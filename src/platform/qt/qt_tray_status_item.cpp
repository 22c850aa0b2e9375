#include "platform/qt/qt_tray_status_item.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace quorvix {

bool QtTrayStatusItem::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QtTrayStatusItem::QtTrayStatusItem() : tray_(std::make_unique<QSystemTrayIcon>()) {
  // A click opens the menu, as on a menu bar; the tray's own context-menu click does the same.
  QObject::connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger && menu_) menu_->popup(QCursor::pos());
  });
}

QtTrayStatusItem::~QtTrayStatusItem() {
  // Leave the tray before the menu it refers to goes away.
  tray_->hide();
  tray_->setContextMenu(nullptr);
}

QImage QtTrayStatusItem::tinted(const QImage& templateImage, const QColor& color) {
  QImage image = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), color);
  return image;
}

void QtTrayStatusItem::setImage(const StatusItemImage& image) {
  const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
  QIcon icon(QPixmap::fromImage(tinted(image.templateImage, ink)));
  tray_->setIcon(icon);
  // The tray has no separate accessible name; its tool tip is what a screen reader announces.
  if (tray_->toolTip().isEmpty()) tray_->setToolTip(image.accessibilityDescription);
  tray_->show();
}

void QtTrayStatusItem::setToolTip(const QString& toolTip) { tray_->setToolTip(toolTip); }

void QtTrayStatusItem::setMenu(std::shared_ptr<QMenu> menu) {
  menu_ = std::move(menu);
  tray_->setContextMenu(menu_.get());
}

}  // namespace quorvix
