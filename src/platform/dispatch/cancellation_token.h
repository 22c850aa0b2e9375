// A shared cancellation flag that tasks test at their own checkpoints.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quorvix {

namespace detail {
struct SleepState;
}

// Copies share one flag. A new token is not cancelled; cancel() may be called from any thread and only
// sets the flag (and wakes a sleep of a task that holds the token).
class CancellationToken {
 public:
  CancellationToken() : state_(std::make_shared<State>()) {}

  bool isCancelled() const { return state_->cancelled.load(std::memory_order_acquire); }
  void cancel();

  friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.state_ == b.state_; }

 private:
  friend struct detail::SleepState;

  struct State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> wakers;
  };

  // Runs waker once on cancel(), on the cancelling thread. Returns 0 (and keeps nothing) when already
  // cancelled.
  std::uint64_t addWaker(std::function<void()> waker) const;
  void removeWaker(std::uint64_t id) const;

  std::shared_ptr<State> state_;
};

}  // namespace quorvix
