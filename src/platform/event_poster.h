// Synthetic keyboard events: a source, events made from it, and posting them to an event tap.
#pragma once

#include <cstdint>
#include <optional>

namespace quorvix {

using VirtualKeyCode = std::uint16_t;
using EventFlags = std::uint64_t;

inline constexpr EventFlags kEventFlagMaskControl = 0x40000;

enum class EventSourceStateID : std::int32_t { privateState = -1, combinedSessionState = 0, hidSystemState = 1 };
enum class EventTapLocation : std::uint32_t { hidEventTap = 0, sessionEventTap = 1, annotatedSessionEventTap = 2 };

struct EventSource {
  EventSourceStateID state = EventSourceStateID::hidSystemState;
};

// One key press or release; a value, so dropping it releases it.
struct KeyboardEvent {
  VirtualKeyCode keyCode = 0;
  bool keyDown = true;
  EventFlags flags = 0;

  void setFlags(EventFlags newFlags) { flags = newFlags; }
};

// Main thread only.
class EventPoster {
 public:
  virtual ~EventPoster() = default;

  // None when the system gives no source.
  virtual std::optional<EventSource> createEventSource(EventSourceStateID state) = 0;
  // None when the event cannot be made.
  virtual std::optional<KeyboardEvent> createKeyboardEvent(const EventSource& source, VirtualKeyCode keyCode,
                                                           bool keyDown) = 0;
  virtual void post(EventTapLocation tap, const KeyboardEvent& event) = 0;
};

}  // namespace quorvix
