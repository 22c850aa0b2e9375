// Threads for work that one call splits into parts and waits for, such as rasterising a frame's layers at
// once. Unlike the executor's queues it answers within the call: the parts must not touch main-thread state.
#pragma once

#include <QThreadPool>

#include <cstddef>
#include <functional>

namespace quorvix {

class WorkerPool {
 public:
  // `threads` besides the caller's own; none: every part runs on the caller. Idle threads end after a while.
  explicit WorkerPool(int threads);
  ~WorkerPool();  // waits for the parts started
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threadCount() const { return threads_; }
  // Runs `part` on a worker (on the caller when there are none).
  void start(std::function<void()> part);
  // Returns once every part started has finished.
  void wait();
  // Runs part(0) .. part(n - 1) on the workers and the caller, and returns once all have finished.
  void run(size_t n, const std::function<void(size_t)>& part);

 private:
  int threads_;
  QThreadPool pool_;
};

}  // namespace quorvix
