// The status item as an icon in the host desktop's system tray, where the host has one.
#pragma once

#include "platform/status_item.h"

#include <QColor>
#include <QObject>

#include <memory>

class QSystemTrayIcon;

namespace quorvix {

class QtTrayStatusItem final : public QObject, public StatusItem {
 public:
  // Whether the host desktop shows tray icons at all; create the item only then.
  static bool isAvailable();

  QtTrayStatusItem();
  ~QtTrayStatusItem() override;

  bool hasButton() const override { return true; }
  void setImage(const StatusItemImage& image) override;
  void setToolTip(const QString& toolTip) override;
  void setMenu(std::shared_ptr<QMenu> menu) override;

  QSystemTrayIcon& trayIcon() const { return *tray_; }

  // The template image filled with one colour.
  static QImage tinted(const QImage& templateImage, const QColor& color);

 private:
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::shared_ptr<QMenu> menu_;
};

}  // namespace quorvix
