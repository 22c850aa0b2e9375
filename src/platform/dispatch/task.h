// Task<T>: a lazy coroutine that runs on the main thread inside a task started by startMainTask.
#pragma once

#include <cassert>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvix {

namespace detail {
struct TaskRoot;

// Every promise knows the root of its task chain: the awaitables hand the root to the executor so the
// whole chain stays alive while it waits, and dies with the executor's pending work.
struct PromiseBase {
  std::coroutine_handle<> continuation;
  TaskRoot* root = nullptr;

  std::suspend_always initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { std::terminate(); }  // tasks report failures as values

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& self = h.promise();
      if (self.continuation) return self.continuation;
      if (self.root) finishRoot(*self.root);
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  static void finishRoot(TaskRoot& root) noexcept;
};
}  // namespace detail

template <class T = void>
class Task;

namespace detail {
template <class T>
struct TaskPromise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object();
  void return_value(T v) { value.emplace(std::move(v)); }
};

template <>
struct TaskPromise<void> : PromiseBase {
  Task<void> get_return_object();
  void return_void() noexcept {}
};
}  // namespace detail

// Move-only; nothing runs until it is awaited (co_await std::move(task), or co_await f() directly) or
// returned by the body handed to startMainTask. Destroying it destroys the coroutine.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  struct Awaiter {
    std::coroutine_handle<promise_type> child;
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      child.promise().continuation = parent;
      child.promise().root = parent.promise().root;
      return child;
    }
    T await_resume() {
      if constexpr (!std::is_void_v<T>) return std::move(*child.promise().value);
    }
  };
  Awaiter operator co_await() && noexcept {
    assert(handle_ && "a task is awaited once");
    return Awaiter{handle_};
  }

 private:
  friend promise_type;
  friend struct detail::TaskRoot;  // runs the top of a chain
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace quorvix
