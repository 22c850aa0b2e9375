// Main-thread tasks with cooperative cancellation, and what they may await.
#pragma once

#include "platform/dispatch/cancellation_token.h"
#include "platform/dispatch/executor.h"
#include "platform/dispatch/task.h"

#include <atomic>
#include <cassert>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvix {

namespace detail {
struct TaskStatus {
  CancellationToken token;
  std::atomic<bool> finished{false};
};

// Owns the body (and so its captures) and the top coroutine. Only closures queued on the executor
// hold it, one per suspension, so a chain nobody will resume is freed with the executor's pending work.
struct TaskRoot : std::enable_shared_from_this<TaskRoot> {
  std::function<Task<void>(CancellationToken)> body;
  Task<void> task;  // declared after body: the coroutine dies before the captures it uses
  std::shared_ptr<TaskStatus> status;
  void start();
};

template <class P>
std::shared_ptr<TaskRoot> keepAlive(std::coroutine_handle<P> h) {
  assert(h.promise().root && "awaited outside a task started by startMainTask");
  return h.promise().root->shared_from_this();
}
}  // namespace detail

// Refers to a started task. Copies refer to the same task; equal handles are the same task. An empty
// handle refers to none: cancel() does nothing and every query answers false.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::TaskStatus> status) : status_(std::move(status)) {}

  // Sets the flag and wakes a pending sleep; the body stops at its next checkpoint. Any thread.
  void cancel() {
    if (status_) status_->token.cancel();
  }
  bool isCancelled() const { return status_ && status_->token.isCancelled(); }
  bool isFinished() const { return status_ && status_->finished.load(std::memory_order_acquire); }
  CancellationToken token() const { return status_ ? status_->token : CancellationToken(); }
  explicit operator bool() const { return static_cast<bool>(status_); }

  friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.status_ == b.status_; }

 private:
  std::shared_ptr<detail::TaskStatus> status_;
};

// Calls body(token) on the next main turn, never inside this call, so the caller can store the handle
// before any of the body runs. The body runs on the main thread and resumes there after every await.
// If the executor is destroyed while the task waits, the task is destroyed where it waits (its locals and
// the body are freed) and never finishes.
TaskHandle startMainTask(Executor& exec, std::function<Task<void>(CancellationToken)> body);

namespace detail {
struct SleepState {
  std::coroutine_handle<> handle;
  std::shared_ptr<TaskRoot> root;  // dropped when woken
  CancellationToken token;
  std::uint64_t wakerId = 0;
  TimerHandle timer;
  bool woken = false;

  ~SleepState() { token.removeWaker(wakerId); }
  // False when the token was cancelled meanwhile: the caller resumes at once.
  static bool arm(const std::shared_ptr<SleepState>& self, Executor& exec, Duration delay);
  void wake();
};

struct SleepAwaiter {
  Executor& exec;
  Duration delay;
  CancellationToken token;

  bool await_ready() const noexcept { return token.isCancelled(); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    auto state = std::make_shared<SleepState>();
    state->handle = h;
    state->root = keepAlive(h);
    state->token = token;
    return SleepState::arm(state, exec, delay);
  }
  void await_resume() noexcept {}
};

// Fn is an lvalue reference (the task's own local, alive across the await) or a trivially destructible
// callable held by value.
template <class Fn>
struct QueueAwaiter {
  using Result = std::invoke_result_t<Fn&>;
  Executor& exec;
  QueueQoS qos;
  Fn fn;
  std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> result;

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    // The frame (and this awaiter in it) lives as long as the root this job holds. The result is
    // written off the main thread and read after the post that follows it.
    exec.submit(qos, [this, h = std::coroutine_handle<>(h), root = keepAlive(h)]() mutable {
      if constexpr (std::is_void_v<Result>) {
        fn();
        result.emplace();
      } else {
        result.emplace(fn());
      }
      exec.post([h, root = std::move(root)] { h.resume(); });
    });
  }
  Result await_resume() {
    if constexpr (!std::is_void_v<Result>) return std::move(*result);
  }
};

struct NextTurnAwaiter {
  Executor& exec;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    exec.post([h = std::coroutine_handle<>(h), root = keepAlive(h)] { h.resume(); });
  }
  void await_resume() noexcept {}
};
}  // namespace detail

// co_await sleepFor(exec, d, token): resumes after d, or on the next main turn after token is cancelled
// (at once if it already is). Either way the sleep has simply ended.
inline detail::SleepAwaiter sleepFor(Executor& exec, Duration d, CancellationToken token) {
  return {exec, d, std::move(token)};
}

// co_await runOnQueue(exec, qos, fn): runs fn through submit and resumes on the main thread with its
// result, which need not be copyable. fn is a local of the task, used in place (so its captures may be
// move-only), or a callable without owning captures such as [this] or [&]: g++ 12 destroys a temporary
// with a destructor that is written inside a co_await expression twice, so those are refused here.
template <class Fn>
detail::QueueAwaiter<Fn> runOnQueue(Executor& exec, QueueQoS qos, Fn&& fn) {
  static_assert(std::is_lvalue_reference_v<Fn> || std::is_trivially_destructible_v<Fn>,
                "bind a lambda that owns captures to a local and pass the local");
  return {exec, qos, std::forward<Fn>(fn), std::nullopt};
}

// co_await nextMainTurn(exec): lets everything already on the main queue run first.
inline detail::NextTurnAwaiter nextMainTurn(Executor& exec) { return {exec}; }

}  // namespace quorvix
