/*
 * A press travels from the event system to a static handler, which recovers the manager from its
 * user data pointer, then through the debounce check and out as a task posted to the executor. The
 * event system holds a bare pointer to the manager, so the object must stay alive while its
 * handler is installed.
 */
#include "switcher/global_hotkey_manager.h"

#include "windows/switcher_lifecycle_log.h"

#include <array>

namespace quorvix {

GlobalHotkeyManager::GlobalHotkeyManager(Executor& executor, HotKeyEventSystem& events, Logger errorLog,
                                         std::function<void()> onPressed)
    : executor_(executor),
      events_(events),
      errorLog_(std::move(errorLog)),
      hotKeyID_{fourCharCode("QRVX"), 1},
      onPressed_(std::move(onPressed)) {}

GlobalHotkeyManager::~GlobalHotkeyManager() {
  // Each reference is set only after its own call succeeded, so a manager that never registered,
  // or stopped halfway, undoes just what it did.
  if (hotKeyRef_) {
    events_.unregisterEventHotKey(*hotKeyRef_);
    hotKeyRef_.reset();
  }
  if (eventHandler_) {
    events_.removeEventHandler(*eventHandler_);
    eventHandler_.reset();
  }
}

void GlobalHotkeyManager::registerHotKey() {
  static constexpr std::array<EventTypeSpec, 1> kTypes{EventTypeSpec{kEventClassKeyboard, kEventHotKeyPressed}};
  EventHandlerRef handler;
  const OSStatus installStatus = events_.installEventHandler(&hotKeyEventHandler, kTypes, this, &handler);
  if (installStatus != noErr) {
    errorLog_.log(LogLevel::error,
                  QStringLiteral("hotkey handler installation failed status=") + QString::number(installStatus));
    return;
  }
  eventHandler_ = handler;

  EventHotKeyRef hotKey;
  const OSStatus registerStatus = events_.registerEventHotKey(kKeyCode, kModifiers, hotKeyID_, 0, &hotKey);
  if (registerStatus != noErr) {
    errorLog_.log(LogLevel::error,
                  QStringLiteral("hotkey registration failed status=") + QString::number(registerStatus));
    return;
  }
  hotKeyRef_ = hotKey;
}

void GlobalHotkeyManager::handlePressed() {
  const MonotonicTime now = executor_.now();
  // The gap is measured from the last accepted press: with presses at 0, 300 and 600 ms the second
  // is dropped and the third passes, because a dropped press does not restart the interval.
  if (lastAcceptedPressTime_ && now - *lastAcceptedPressTime_ < kDebounceInterval) {
    logSwitcherLifecycle(QStringLiteral("hotkey ignored because of debounce"));
    return;
  }
  lastAcceptedPressTime_ = now;
  logSwitcherLifecycle(QStringLiteral("hotkey accepted"));
  if (onPressed_) executor_.post(onPressed_);
}

OSStatus GlobalHotkeyManager::hotKeyEventHandler(EventHandlerCallRef, const HotKeyEvent*, void* userData) {
  if (userData) static_cast<GlobalHotkeyManager*>(userData)->handlePressed();
  return noErr;
}

}  // namespace quorvix
