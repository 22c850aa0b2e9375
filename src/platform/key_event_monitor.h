// The application's local key-down monitor: handlers see every key press of the application's windows.
#pragma once

#include "platform/key_event.h"

#include <cstdint>
#include <functional>

namespace quorvix {

// Answers true to swallow the event: later monitors and the windows never see it.
using KeyDownHandler = std::function<bool(const KeyEvent&)>;
// Names one monitor; 0 is never handed out.
using KeyEventMonitorToken = std::uint64_t;

// Main thread only. Handlers run in the order they were added, on the main thread.
class KeyEventMonitor {
 public:
  virtual ~KeyEventMonitor() = default;
  virtual KeyEventMonitorToken addLocalKeyDownMonitor(KeyDownHandler handler) = 0;
  // Unknown or already removed tokens are ignored.
  virtual void removeMonitor(KeyEventMonitorToken token) = 0;
};

}  // namespace quorvix
