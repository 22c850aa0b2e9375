// The one way system code schedules work: the main queue, timers, global queues and the clocks.
#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quorvix {

using Duration = std::chrono::nanoseconds;

// A clock of our own so a monotonic time point never mixes with a std clock's; only an executor's now()
// produces one.
struct MonotonicClock {
  using duration = Duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<MonotonicClock, duration>;
  static constexpr bool is_steady = true;
};
using MonotonicTime = MonotonicClock::time_point;

enum class QueueQoS { background, userInitiated, userInteractive };

// Cancels a timer. Copies share the timer; cancelling twice, or a one-shot that already fired, does
// nothing. Dropping the handle does not cancel. Main thread only.
class TimerHandle {
 public:
  struct Control {
    virtual ~Control() = default;
    virtual void cancel() = 0;
  };

  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<Control> control) : control_(std::move(control)) {}

  void cancel() {
    if (control_) control_->cancel();
  }

 private:
  std::shared_ptr<Control> control_;
};

// post, submit and the clocks may be called from any thread; timers are made and cancelled on the main
// thread. Every fn handed to post or a timer runs on the main thread.
class Executor {
 public:
  virtual ~Executor() = default;

  // Main queue, first in first out.
  virtual void post(std::function<void()> fn) = 0;
  // One shot after delay (a negative delay counts as zero).
  virtual TimerHandle postAfter(Duration delay, std::function<void()> fn) = 0;
  // Every interval until cancelled; an interval under 1 ms counts as 1 ms.
  [[nodiscard]] virtual TimerHandle repeating(Duration interval, std::function<void()> fn) = 0;
  // Runs fn off the main thread on the global queue of that quality; fn hands results back with post.
  virtual void submit(QueueQoS qos, std::function<void()> fn) = 0;

  virtual MonotonicTime now() const = 0;
  virtual QDateTime wallNow() const = 0;  // UTC
  virtual bool isMainThread() const = 0;

  // Runs work on a global queue, then onMain(result) (or onMain() for void work) on the main queue.
  // Work, onMain and the result are moved, never copied, but must be copyable (std::function).
  template <class Work, class OnMain>
  void submitThenPost(QueueQoS qos, Work work, OnMain onMain) {
    submit(qos, [this, work = std::move(work), onMain = std::move(onMain)]() mutable {
      if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
        work();
        post(std::move(onMain));
      } else {
        post([onMain = std::move(onMain), result = work()]() mutable { onMain(std::move(result)); });
      }
    });
  }
};

// Smallest interval a repeating timer uses, so a zero interval cannot spin the main queue.
inline constexpr Duration kMinimumRepeatInterval = std::chrono::milliseconds(1);

}  // namespace quorvix
