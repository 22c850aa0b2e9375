// The role through which other services reach the switcher panel's window manager.
#pragma once

#include "platform/panel_window.h"

#include <memory>

namespace quorvix {

// Held through shared/weak pointers; main thread only.
class SwitcherWindowControlling {
 public:
  virtual ~SwitcherWindowControlling() = default;

  // The attached panel, or none before attach.
  virtual std::shared_ptr<PanelWindow> window() const = 0;
  virtual void attach(std::shared_ptr<PanelWindow> window) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void positionOnMouseScreen(PanelWindow& window) = 0;
};

}  // namespace quorvix
