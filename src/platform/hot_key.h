// System-wide hot keys, Carbon style: an event handler on the application target and registered keys.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvix {

using OSStatus = std::int32_t;
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventHotKeyInvalidErr = -9879;

// The big-endian packing of the first four bytes; shorter text leaves the low bytes 0.
constexpr std::uint32_t fourCharCodeOf(std::string_view utf8) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < 4 && i < utf8.size(); ++i)
    code += static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])) << (24 - 8 * i);
  return code;
}

inline constexpr std::uint32_t kEventClassKeyboard = fourCharCodeOf("keyb");
inline constexpr std::uint32_t kEventHotKeyPressed = 5;
inline constexpr std::uint32_t kEventHotKeyReleased = 6;
inline constexpr std::uint32_t optionKey = 2048;
inline constexpr std::uint32_t kVK_Tab = 48;

struct EventTypeSpec {
  std::uint32_t eventClass = 0;
  std::uint32_t eventKind = 0;
};

struct EventHotKeyID {
  std::uint32_t signature = 0;
  std::uint32_t id = 0;
  friend bool operator==(const EventHotKeyID&, const EventHotKeyID&) = default;
};

// Opaque references handed out by the system; 0 is never a valid one.
struct EventHotKeyRef {
  std::uint64_t value = 0;
  friend bool operator==(const EventHotKeyRef&, const EventHotKeyRef&) = default;
};
struct EventHandlerRef {
  std::uint64_t value = 0;
  friend bool operator==(const EventHandlerRef&, const EventHandlerRef&) = default;
};

// What a handler receives for one event.
struct HotKeyEvent {
  std::uint32_t eventClass = kEventClassKeyboard;
  std::uint32_t eventKind = kEventHotKeyPressed;
  EventHotKeyID hotKeyID;
};

// The next handler in the chain; unused by our handlers but part of the call's shape.
struct EventHandlerCall;
using EventHandlerCallRef = EventHandlerCall*;
using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef next, const HotKeyEvent* event, void* userData);

// Everything targets the application's event target; events arrive on the main thread.
class HotKeyEventSystem {
 public:
  virtual ~HotKeyEventSystem() = default;
  virtual OSStatus installEventHandler(EventHandlerProcPtr handler, std::span<const EventTypeSpec> types,
                                       void* userData, EventHandlerRef* outRef) = 0;
  virtual OSStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                                       std::uint32_t options, EventHotKeyRef* outRef) = 0;
  virtual OSStatus unregisterEventHotKey(EventHotKeyRef ref) = 0;
  virtual OSStatus removeEventHandler(EventHandlerRef ref) = 0;
};

}  // namespace quorvix
