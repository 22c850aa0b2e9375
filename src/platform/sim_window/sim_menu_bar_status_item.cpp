#include "platform/sim_window/sim_menu_bar_status_item.h"

#include <QMenu>

namespace quorvix::sim {

SimMenuBarStatusItem::SimMenuBarStatusItem(SimDesktopWindow& window) : window_(&window) {
  // The bar calls back only while the item is in it, and the destructor takes it out.
  id_ = window.addStatusItem({QImage(), QString(), [this](QPoint globalPosition) {
                                if (menu_) menu_->popup(globalPosition);
                              }});
}

SimMenuBarStatusItem::~SimMenuBarStatusItem() {
  if (window_) window_->removeStatusItem(id_);
}

void SimMenuBarStatusItem::setImage(const StatusItemImage& image) {
  if (window_) window_->setStatusItemImage(id_, image.templateImage);
}

void SimMenuBarStatusItem::setToolTip(const QString& toolTip) {
  if (window_) window_->setStatusItemToolTip(id_, toolTip);
}

}  // namespace quorvix::sim
