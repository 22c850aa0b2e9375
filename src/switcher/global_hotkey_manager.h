// Option+Tab from any application: one registered hot key, debounced, handed to the main queue.
#pragma once

#include "platform/dispatch/executor.h"
#include "platform/hot_key.h"
#include "platform/log_sink.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace quorvix {

class GlobalHotkeyManager {
 public:
  static constexpr std::uint32_t kKeyCode = kVK_Tab;
  static constexpr std::uint32_t kModifiers = optionKey;
  static constexpr Duration kDebounceInterval = std::chrono::milliseconds(500);

  // Registers nothing yet. errorLog receives registration failures (not filtered like the lifecycle log).
  GlobalHotkeyManager(Executor& executor, HotKeyEventSystem& events, Logger errorLog,
                      std::function<void()> onPressed);
  // Unregisters the hot key, then removes the handler.
  ~GlobalHotkeyManager();
  GlobalHotkeyManager(const GlobalHotkeyManager&) = delete;
  GlobalHotkeyManager& operator=(const GlobalHotkeyManager&) = delete;

  static constexpr std::uint32_t fourCharCode(std::string_view utf8) { return fourCharCodeOf(utf8); }

  // Installs the handler, then registers the hot key when that succeeded. Call once.
  void registerHotKey();
  // Debounce and dispatch of one press; main thread.
  void handlePressed();

  const std::optional<EventHotKeyRef>& hotKeyRef() const { return hotKeyRef_; }
  const std::optional<EventHandlerRef>& eventHandler() const { return eventHandler_; }
  const EventHotKeyID& hotKeyID() const { return hotKeyID_; }

  // The handler function given to the event system; user data is the manager, not retained.
  static OSStatus hotKeyEventHandler(EventHandlerCallRef next, const HotKeyEvent* event, void* userData);

 private:
  Executor& executor_;
  HotKeyEventSystem& events_;
  Logger errorLog_;
  std::optional<EventHotKeyRef> hotKeyRef_;
  std::optional<EventHandlerRef> eventHandler_;
  const EventHotKeyID hotKeyID_;
  std::function<void()> onPressed_;
  // Only one manager exists in the application, so this holds for the process.
  std::optional<MonotonicTime> lastAcceptedPressTime_;
};

}  // namespace quorvix
