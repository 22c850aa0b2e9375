/*
 * Makes sources and key events as plain values, answering nullopt where a fault is set, and stamps
 * each post with the clock's current time.
 */
#include "platform/sim/sim_event_poster.h"

namespace quorvix::sim {

std::optional<EventSource> SimEventPoster::createEventSource(EventSourceStateID state) {
  sourceRequests_.push_back(state);
  if (sourceUnavailable_) return std::nullopt;
  return EventSource{state};
}

std::optional<KeyboardEvent> SimEventPoster::createKeyboardEvent(const EventSource&, VirtualKeyCode keyCode,
                                                                 bool keyDown) {
  if (failingEvents_.count({keyCode, keyDown})) return std::nullopt;
  return KeyboardEvent{keyCode, keyDown, 0};
}

void SimEventPoster::post(EventTapLocation tap, const KeyboardEvent& event) {
  posted_.push_back({event.keyCode, event.keyDown, event.flags, tap, clock_.now()});
  if (postObserver_) postObserver_();
}

// Faults and the observer stay set; only the two records are emptied.
void SimEventPoster::clear() {
  posted_.clear();
  sourceRequests_.clear();
}

}  // namespace quorvix::sim
