/*
 * Shares indexed parts between the calling thread and a thread pool through one atomic counter,
 * then blocks until the pool is idle.
 */
#include "platform/dispatch/worker_pool.h"

#include <algorithm>
#include <atomic>

namespace quorvix {

WorkerPool::WorkerPool(int threads) : threads_(std::max(0, threads)) {
  pool_.setMaxThreadCount(std::max(1, threads_));
}

WorkerPool::~WorkerPool() { pool_.waitForDone(); }

void WorkerPool::start(std::function<void()> part) {
  if (threads_ == 0) return part();
  pool_.start(std::move(part));
}

void WorkerPool::wait() { pool_.waitForDone(); }

void WorkerPool::run(size_t n, const std::function<void(size_t)>& part) {
  std::atomic<size_t> next = 0;
  auto work = [&] {
    for (size_t k; (k = next++) < n;) part(k);
  };
  // The caller works too, so n = 3 with 8 threads queues only 2 helpers.
  const int helpers = static_cast<int>(std::min<size_t>(size_t(threads_), n > 0 ? n - 1 : 0));
  for (int k = 0; k < helpers; ++k) pool_.start(work);
  work();
  // The helpers use next and part by reference, so they must finish before this frame ends.
  pool_.waitForDone();
}

}  // namespace quorvix
