/*
 * Fans each setter out to a fixed list of items, gathered once in the constructor.
 */
#include "platform/status_item.h"

#include <algorithm>

namespace quorvix {

MirroredStatusItem::MirroredStatusItem(std::vector<std::shared_ptr<StatusItem>> items) {
  // Null entries are dropped here, which lets the other methods dereference without a check.
  for (auto& item : items)
    if (item) items_.push_back(std::move(item));
}

bool MirroredStatusItem::hasButton() const {
  // One item with a button is enough; an empty list answers false.
  return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return item->hasButton(); });
}

void MirroredStatusItem::setImage(const StatusItemImage& image) {
  for (const auto& item : items_) item->setImage(image);
}

void MirroredStatusItem::setToolTip(const QString& toolTip) {
  for (const auto& item : items_) item->setToolTip(toolTip);
}

void MirroredStatusItem::setMenu(std::shared_ptr<QMenu> menu) {
  for (const auto& item : items_) item->setMenu(menu);
}

}  // namespace quorvix
