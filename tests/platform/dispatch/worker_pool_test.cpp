#include "platform/dispatch/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace quorvix {
namespace {

// Every part runs exactly once, whether there are workers or not, and all have finished on return.
TEST(WorkerPoolTest, RunsEveryPartOnceAndReturnsWhenAllHaveFinished) {
  for (const int threads : {0, 1, 5}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    for (const size_t n : {size_t(0), size_t(1), size_t(37)}) {
      std::vector<std::atomic<int>> runs(n);
      pool.run(n, [&](size_t k) { ++runs[k]; });
      for (size_t k = 0; k < n; ++k) EXPECT_EQ(runs[k].load(), 1) << k;
    }
    std::atomic<int> started = 0;
    for (int k = 0; k < 20; ++k) pool.start([&] { ++started; });
    pool.wait();
    EXPECT_EQ(started.load(), 20);
  }
}

}  // namespace
}  // namespace quorvix
