// A status item that keeps what it was given.
#pragma once

#include "platform/status_item.h"

#include <optional>

namespace quorvix::test {

// Keeps the latest value each setter was given, with empty optionals meaning never set; menuSets
// counts the setMenu() calls, so that setting the same menu again still shows.
struct RecordingStatusItem : StatusItem {
  bool button = true;
  std::optional<StatusItemImage> image;
  std::optional<QString> toolTip;
  std::shared_ptr<QMenu> menu;
  int menuSets = 0;

  bool hasButton() const override { return button; }
  void setImage(const StatusItemImage& i) override { image = i; }
  void setToolTip(const QString& t) override { toolTip = t; }
  void setMenu(std::shared_ptr<QMenu> m) override {
    menu = std::move(m);
    ++menuSets;
  }
};

}  // namespace quorvix::test
