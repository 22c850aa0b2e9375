// Starting main tasks, and the sleeps that cancellation cuts short.
#include "platform/dispatch/main_task.h"

namespace quorvix {

namespace detail {

void PromiseBase::finishRoot(TaskRoot& root) noexcept { root.status->finished.store(true, std::memory_order_release); }

void TaskRoot::start() {
  if (!body) {
    status->finished.store(true, std::memory_order_release);
    return;
  }
  task = body(status->token);
  auto h = task.handle_;
  h.promise().root = this;
  h.resume();
}

bool SleepState::arm(const std::shared_ptr<SleepState>& self, Executor& exec, Duration delay) {
  // The waker may run on any thread, so it only posts; the wake itself happens on the main thread.
  self->wakerId = self->token.addWaker([weak = std::weak_ptr<SleepState>(self), &exec] {
    if (auto state = weak.lock()) exec.post([state] { state->wake(); });
  });
  if (self->wakerId == 0) {
    self->root.reset();
    return false;
  }
  self->timer = exec.postAfter(delay, [self] { self->wake(); });
  return true;
}

void SleepState::wake() {
  if (woken) return;
  woken = true;
  timer.cancel();
  token.removeWaker(std::exchange(wakerId, 0));
  auto keep = std::move(root);
  handle.resume();
}

}  // namespace detail

TaskHandle startMainTask(Executor& exec, std::function<Task<void>(CancellationToken)> body) {
  auto status = std::make_shared<detail::TaskStatus>();
  auto root = std::make_shared<detail::TaskRoot>();
  root->body = std::move(body);
  root->status = status;
  exec.post([root] { root->start(); });
  return TaskHandle(std::move(status));
}

}  // namespace quorvix
