// Role interface: bringing an application or one window to the front.
#pragma once

#include "platform/workspace.h"
#include "windows/switcher_window.h"

namespace quorvix {

// Called on the main thread; every call returns at once.
class WindowActivating {
 public:
  virtual ~WindowActivating() = default;
  virtual void cancelPendingActivation() = 0;
  virtual void activateApplication(const RunningApplicationRef& application) = 0;
  virtual void activateWindow(const SwitcherWindow& window) = 0;
};

}  // namespace quorvix
