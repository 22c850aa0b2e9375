// Simulated keyboard-event posting: every posted event is recorded with the virtual time it was posted.
#pragma once

#include "platform/dispatch/executor.h"
#include "platform/event_poster.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace quorvix::sim {

// Nothing reaches the host's input system. The clock must outlive the poster.
class SimEventPoster final : public EventPoster {
 public:
  struct PostedEvent {
    VirtualKeyCode keyCode = 0;
    bool keyDown = true;
    EventFlags flags = 0;
    EventTapLocation tap = EventTapLocation::hidEventTap;
    MonotonicTime time;

    bool operator==(const PostedEvent&) const = default;
  };

  explicit SimEventPoster(const Executor& clock) : clock_(clock) {}

  std::optional<EventSource> createEventSource(EventSourceStateID state) override;
  std::optional<KeyboardEvent> createKeyboardEvent(const EventSource& source, VirtualKeyCode keyCode,
                                                   bool keyDown) override;
  void post(EventTapLocation tap, const KeyboardEvent& event) override;

  // Faults: no source can be made; events for this key and direction cannot be made.
  void setSourceUnavailable(bool unavailable) { sourceUnavailable_ = unavailable; }
  void failEventCreation(VirtualKeyCode keyCode, bool keyDown) { failingEvents_.insert({keyCode, keyDown}); }

  // Runs after each posted event is recorded (the visible desktop shows them).
  void setPostObserver(std::function<void()> observer) { postObserver_ = std::move(observer); }

  const std::vector<PostedEvent>& postedEvents() const { return posted_; }
  // The states sources were asked for, in call order (also the refused ones).
  const std::vector<EventSourceStateID>& sourceRequests() const { return sourceRequests_; }
  void clear();

 private:
  const Executor& clock_;
  bool sourceUnavailable_ = false;
  std::set<std::pair<VirtualKeyCode, bool>> failingEvents_;
  std::vector<PostedEvent> posted_;
  std::vector<EventSourceStateID> sourceRequests_;
  std::function<void()> postObserver_;
};

}  // namespace quorvix::sim
