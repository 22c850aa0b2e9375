// Cancellation flag and the wakers of sleeping tasks.
#include "platform/dispatch/cancellation_token.h"

#include <algorithm>

namespace quorvix {

void CancellationToken::cancel() {
  decltype(State::wakers) wakers;
  {
    std::lock_guard lock(state_->mutex);
    // Flag and list change under one lock, so a concurrent addWaker either lands in the swapped
    // list or sees the flag and returns 0.
    if (state_->cancelled.exchange(true, std::memory_order_acq_rel)) return;
    wakers.swap(state_->wakers);
  }
  // Called without the lock, since a waker that used this token's addWaker or removeWaker would
  // deadlock on the mutex.
  for (auto& [id, waker] : wakers) waker();
}

std::uint64_t CancellationToken::addWaker(std::function<void()> waker) const {
  std::lock_guard lock(state_->mutex);
  if (state_->cancelled.load(std::memory_order_relaxed)) return 0;
  const std::uint64_t id = state_->nextId++;
  state_->wakers.emplace_back(id, std::move(waker));
  return id;
}

void CancellationToken::removeWaker(std::uint64_t id) const {
  if (id == 0) return;
  std::function<void()> removed;  // destroyed outside the lock
  std::lock_guard lock(state_->mutex);
  // Finds nothing once cancel() has taken the list; that waker may still be running.
  auto it = std::find_if(state_->wakers.begin(), state_->wakers.end(), [id](const auto& w) { return w.first == id; });
  if (it == state_->wakers.end()) return;
  removed = std::move(it->second);
  state_->wakers.erase(it);
}

}  // namespace quorvix
