// A key-down monitor for tests: the test presses keys, the installed handlers see them in order.
#pragma once

#include "platform/key_event_monitor.h"

#include <map>
#include <vector>

namespace quorvix::test {

class FakeKeyEventMonitor final : public KeyEventMonitor {
 public:
  KeyEventMonitorToken addLocalKeyDownMonitor(KeyDownHandler handler) override {
    const KeyEventMonitorToken token = nextToken_++;
    handlers_.emplace(token, std::move(handler));
    return token;
  }
  void removeMonitor(KeyEventMonitorToken token) override { handlers_.erase(token); }

  // True when a handler swallowed the event.
  bool press(const KeyEvent& event) {
    std::vector<KeyDownHandler> snapshot;
    for (const auto& [token, handler] : handlers_) snapshot.push_back(handler);
    for (const KeyDownHandler& handler : snapshot) {
      if (handler(event)) return true;
    }
    return false;
  }
  std::size_t monitorCount() const { return handlers_.size(); }

 private:
  std::map<KeyEventMonitorToken, KeyDownHandler> handlers_;
  KeyEventMonitorToken nextToken_ = 1;
};

// A typed character: `characters` as given, the modifiers applied; Shift keeps its case in both fields.
inline KeyEvent typedKey(const QString& characters, ModifierFlags modifiers = 0) {
  KeyEvent event;
  event.characters = characters;
  event.charactersIgnoringModifiers = characters;
  event.modifierFlags = modifiers;
  return event;
}

inline KeyEvent specialKey(std::uint16_t keyCode) {
  KeyEvent event;
  event.keyCode = keyCode;
  return event;
}

}  // namespace quorvix::test
