// The status item as an item of the simulated desktop's menu bar.
#pragma once

#include "platform/sim_window/sim_desktop_window.h"
#include "platform/status_item.h"

#include <QPointer>

#include <memory>

namespace quorvix::sim {

// Added to the bar when made, removed when destroyed; a click opens the menu under the item. The window
// may go first: the item then does nothing.
class SimMenuBarStatusItem final : public StatusItem {
 public:
  explicit SimMenuBarStatusItem(SimDesktopWindow& window);
  ~SimMenuBarStatusItem() override;
  SimMenuBarStatusItem(const SimMenuBarStatusItem&) = delete;
  SimMenuBarStatusItem& operator=(const SimMenuBarStatusItem&) = delete;

  bool hasButton() const override { return true; }
  void setImage(const StatusItemImage& image) override;
  void setToolTip(const QString& toolTip) override;
  void setMenu(std::shared_ptr<QMenu> menu) override { menu_ = std::move(menu); }

  SimDesktopWindow::StatusItemID id() const { return id_; }

 private:
  QPointer<SimDesktopWindow> window_;
  SimDesktopWindow::StatusItemID id_;
  std::shared_ptr<QMenu> menu_;
};

}  // namespace quorvix::sim
