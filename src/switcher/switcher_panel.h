// The switcher's panel: a borderless floating panel that can still become key and main.
#pragma once

#include "platform/panel_window.h"

#include <memory>

namespace quorvix {

// A window class rather than a wrapper, so a window the system hands back (the key window) is
// recognised as the switcher's panel.
class SwitcherPanel {
 public:
  SwitcherPanel() = delete;

  static const WindowClass& windowClass();
  // The arguments go to the system's panel unchanged.
  static std::shared_ptr<PanelWindow> create(PanelApplication& app, const PanelInit& init);
  static bool isSwitcherPanel(const PanelWindow* window);
};

}  // namespace quorvix
