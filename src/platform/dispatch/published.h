// A published value: subscribers get the current value at once and every later assignment after it is stored;
// with helpers for handlers that want only later values, and for posting work to an owner held weakly.
#pragma once

#include "platform/dispatch/executor.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvix {

// Ends a subscription when destroyed (or when reset).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// Main-thread only. Every assignment notifies, equal values too. A subscriber removed during a
// notification is not called again, not even later in that one; one added during it gets the current
// value at once and follows from the next assignment.
template <class T>
class Published {
 public:
  using Handler = std::function<void(const T&)>;

  Published() : Published(T{}) {}
  explicit Published(T initial) : value_(std::move(initial)), subscribers_(std::make_shared<List>()) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& get() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

  void set(T value) {
    value_ = std::move(value);
    auto snapshot = *subscribers_;
    for (auto& entry : snapshot) {
      if (isSubscribed(entry.id)) (*entry.handler)(value_);
    }
  }

  [[nodiscard]] Subscription subscribe(Handler handler) {
    const int id = nextId_++;
    subscribers_->push_back({id, std::make_shared<Handler>(std::move(handler))});
    auto handlerCopy = subscribers_->back().handler;
    std::weak_ptr<List> weak = subscribers_;
    (*handlerCopy)(value_);
    return Subscription([weak, id] {
      if (auto list = weak.lock()) std::erase_if(*list, [id](const Entry& e) { return e.id == id; });
    });
  }

  // Only later values that differ from the one before: neither the current value nor a repeat is
  // delivered.
  [[nodiscard]] Subscription subscribeToChanges(Handler handler);

  std::size_t subscriberCount() const { return subscribers_->size(); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  using List = std::vector<Entry>;

  bool isSubscribed(int id) const {
    for (const auto& e : *subscribers_)
      if (e.id == id) return true;
    return false;
  }

  T value_;
  std::shared_ptr<List> subscribers_;
  int nextId_ = 0;
};

// Adapters for handlers of subscriptions that are called with the current value at once (as every
// Published subscription is): the first call is that value.

// Passes on every call after the first, equal values too.
template <class T>
std::function<void(const T&)> skippingCurrent(std::function<void(const T&)> handler) {
  return [handler = std::move(handler), first = true](const T& value) mutable {
    if (!std::exchange(first, false)) handler(value);
  };
}

// Passes on the calls after the first whose value differs from the one before; the first is the baseline.
template <class T>
std::function<void(const T&)> changesAfterCurrent(std::function<void(const T&)> handler) {
  return [handler = std::move(handler), last = std::optional<T>()](const T& value) mutable {
    const bool changed = last && !(*last == value);
    last = value;
    if (changed) handler(value);
  };
}

template <class T>
Subscription Published<T>::subscribeToChanges(Handler handler) {
  return subscribe(changesAfterCurrent<T>(std::move(handler)));
}

namespace detail {
template <class Owner, class Fn>
std::function<void()> callWhileOwnerLives(const std::weak_ptr<Owner>& owner, Fn fn) {
  return [owner, fn = std::move(fn)] {
    if (const std::shared_ptr<Owner> alive = owner.lock()) fn(*alive);
  };
}
}  // namespace detail

// Posts fn(owner) to the main queue, unless the owner is gone now or by the time the post runs.
template <class Owner, class Fn>
void postToOwner(Executor& executor, const std::weak_ptr<Owner>& owner, Fn fn) {
  if (!owner.expired()) executor.post(detail::callWhileOwnerLives(owner, std::move(fn)));
}

// The same after `delay`.
template <class Owner, class Fn>
void postToOwnerAfter(Executor& executor, Duration delay, const std::weak_ptr<Owner>& owner, Fn fn) {
  if (!owner.expired()) executor.postAfter(delay, detail::callWhileOwnerLives(owner, std::move(fn)));
}

}  // namespace quorvix
