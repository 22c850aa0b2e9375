// Main-thread tasks on virtual time: sleeps, background awaits, nesting, cancellation and lifetime.
#include "platform/dispatch/main_task.h"
#include "platform/dispatch/manual_executor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvix {
namespace {

using namespace std::chrono_literals;

// Tests drive the executor by hand: posts, timers and queue jobs wait until a test runs them or
// advances the clock. Order and times in the log are therefore exact, with no real waiting.
class MainTaskTest : public ::testing::Test {
 protected:
  long long elapsedMs() const {
    // Counts from the time a fresh executor starts at, so the first turn is marked "@0".
    return std::chrono::duration_cast<std::chrono::milliseconds>(exec.now() - ManualExecutor::kDefaultStart).count();
  }
  void mark(const std::string& what) { log.push_back(what + "@" + std::to_string(elapsedMs())); }

  ManualExecutor exec;
  std::vector<std::string> log;
};

TEST_F(MainTaskTest, BodyStartsOnTheNextMainTurnAndSleepsOnVirtualTime) {
  TaskHandle handle = startMainTask(exec, [this](CancellationToken token) -> Task<> {
    mark("start");
    co_await sleepFor(exec, 80ms, token);
    mark("after 80");
    co_await sleepFor(exec, 120ms, token);
    mark("after 200");
  });
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(handle.isFinished());

  // Runs what is ready without moving the clock: the body gets as far as its first sleep and the
  // log still says 0.
  exec.runUntilIdle();
  EXPECT_EQ(log, std::vector<std::string>{"start@0"});
  // One millisecond short of the 80 ms sleep, to show that it does not end early.
  exec.advanceBy(79ms);
  EXPECT_EQ(log.size(), 1u);
  exec.advanceBy(1ms);
  EXPECT_EQ(log.back(), "after 80@80");
  EXPECT_FALSE(handle.isFinished());

  // The second sleep began at 80 and is due at 80 + 120 = 200. Although the clock is moved by a
  // whole second, the task wakes at its due time, so the mark is 200 and not 1080.
  exec.advanceBy(1s);
  EXPECT_EQ(log.back(), "after 200@200");
  EXPECT_TRUE(handle.isFinished());
  EXPECT_FALSE(handle.isCancelled());
}

// The shape of a retrying activation: checks at fixed offsets, stopping at the first checkpoint after
// cancel.
Task<> checkAtOffsets(ManualExecutor& exec, CancellationToken token, std::vector<std::string>& log) {
  const Duration offsets[] = {0ms, 80ms, 200ms, 380ms, 640ms};
  Duration slept = 0ms;
  for (Duration offset : offsets) {
    // Offsets count from the start, so only the difference is slept: 0, 80, 120, 180 and 260 ms.
    co_await sleepFor(exec, offset - slept, token);
    slept = offset;
    // A cancelled sleep ends early but returns normally, so the body has to look at the token
    // itself before it does more work.
    if (token.isCancelled()) {
      log.push_back("stopped");
      co_return;
    }
    log.push_back("check");
  }
}

TEST_F(MainTaskTest, CancelledTaskStopsAtItsNextCheckpointAndItsSleepEndsAtOnce) {
  TaskHandle handle = startMainTask(exec, [this](CancellationToken token) -> Task<> {
    co_await checkAtOffsets(exec, token, log);
    mark("done");
  });
  // Covers the checks at 0 and 80 ms and stops inside the sleep that ends at 200.
  exec.advanceBy(100ms);
  EXPECT_EQ(log, (std::vector<std::string>{"check", "check"}));

  handle.cancel();  // during the sleep to 200 ms
  EXPECT_TRUE(handle.isCancelled());
  EXPECT_EQ(log.size(), 2u);  // cancel only sets the flag; the wake comes on the next turn

  exec.runUntilIdle();
  // The time stays at 100 because the wake needs no clock movement. "done" still follows
  // "stopped": the inner task returns normally and its caller carries on.
  EXPECT_EQ(log, (std::vector<std::string>{"check", "check", "stopped", "done@100"}));
  EXPECT_TRUE(handle.isFinished());
  // The timer for 200 ms must be gone too, not left to fire for a finished task.
  EXPECT_EQ(exec.pendingTimerCount(), 0u);
  handle.cancel();  // cancelling a finished task does nothing
}

TEST_F(MainTaskTest, SleepWithAnAlreadyCancelledTokenDoesNotSuspend) {
  TaskHandle handle = startMainTask(exec, [this](CancellationToken token) -> Task<> {
    mark("start");
    co_await sleepFor(exec, 10s, token);
    mark("slept");
    co_await sleepFor(exec, 10s, token);
    mark("slept again");
  });
  handle.cancel();  // before the body starts: it still runs and sees the flag
  exec.runUntilIdle();
  // Two sleeps of 10 s pass at time 0 with no advance of the clock.
  EXPECT_EQ(log, (std::vector<std::string>{"start@0", "slept@0", "slept again@0"}));
  EXPECT_TRUE(handle.isFinished());
}

TEST_F(MainTaskTest, HandlesCompareByTaskAndEmptyOnesAnswerFalse) {
  auto body = [](CancellationToken) -> Task<> { co_return; };
  TaskHandle a = startMainTask(exec, body);
  TaskHandle b = startMainTask(exec, body);
  TaskHandle copy = a;
  EXPECT_TRUE(copy == a);
  EXPECT_FALSE(a == b);
  // Copies share one task state, so cancelling through one shows in the other, while a separate
  // task with the same body is unaffected.
  copy.cancel();
  EXPECT_TRUE(a.isCancelled());
  EXPECT_TRUE(a.token() == copy.token());
  EXPECT_FALSE(b.isCancelled());

  TaskHandle empty;
  empty.cancel();
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty.isCancelled());
  EXPECT_FALSE(empty.isFinished());

  // An empty body finishes without running anything.
  TaskHandle none = startMainTask(exec, nullptr);
  exec.runUntilIdle();
  EXPECT_TRUE(none.isFinished());
}

Task<int> square(ManualExecutor& exec, int x, CancellationToken token) {
  co_await sleepFor(exec, 10ms, token);
  co_return x * x;
}

Task<int> immediate(int x) { co_return x + 1; }  // completes without suspending

// With x = 3, square gives 9 at 10 ms, immediate gives 10 at once, the sleep ends at 15 ms, and
// the second square gives 100 at 25 ms. The move-only result checks that values are moved out of a
// task, not copied.
Task<std::unique_ptr<std::string>> describe(ManualExecutor& exec, CancellationToken token) {
  const int a = co_await square(exec, 3, token);
  const int b = co_await immediate(a);
  Task<int> later = square(exec, b, token);  // lazy: nothing runs until awaited
  co_await sleepFor(exec, 5ms, token);
  const int c = co_await std::move(later);
  co_return std::make_unique<std::string>(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
}

TEST_F(MainTaskTest, NestedTasksReturnTheirResults) {
  std::string result;
  TaskHandle handle = startMainTask(exec, [&](CancellationToken token) -> Task<> {
    auto text = co_await describe(exec, token);
    result = *text;
    mark("done");
  });
  exec.advanceBy(1s);
  EXPECT_EQ(result, "9,10,100");
  // 10 + 5 + 10 ms. Had the stored task started when it was created, its sleep would have
  // overlapped the 5 ms one and the total would be 20.
  EXPECT_EQ(log, std::vector<std::string>{"done@25"});
  EXPECT_TRUE(handle.isFinished());
}

TEST_F(MainTaskTest, QueueResultsReachTheTaskOnlyAfterTheJobAndAPost) {
  auto body = [this](std::string name) {
    return [this, name](CancellationToken) -> Task<> {
      auto owned = std::make_unique<std::string>(name);
      auto job = [this, owned = std::move(owned)]() mutable {  // move-only captures and results
        EXPECT_FALSE(exec.isMainThread());
        return std::move(owned);
      };
      auto value = co_await runOnQueue(exec, QueueQoS::background, job);
      EXPECT_TRUE(exec.isMainThread());
      log.push_back(*value);
      co_await runOnQueue(exec, QueueQoS::userInitiated, [] {});
      log.push_back(name + " void");
    };
  };
  TaskHandle first = startMainTask(exec, body("first"));
  TaskHandle second = startMainTask(exec, body("second"));
  exec.runUntilIdle();
  ASSERT_EQ(exec.pendingJobCount(), 2u);

  // Index 1 is the second task's job, run first to show that results arrive in the order jobs
  // finish, not the order tasks started.
  exec.runJob(1);
  // The job is done, but its result waits for a main turn.
  EXPECT_TRUE(log.empty());
  exec.runUntilIdle();
  EXPECT_EQ(log, std::vector<std::string>{"second"});

  exec.runNextJob();
  exec.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  // The second task resumed first, so its void job is queued ahead of the first task's. That gives
  // the final order of the log.
  ASSERT_EQ(exec.pendingJobCount(), 2u);
  EXPECT_EQ(exec.jobQoS(0), QueueQoS::userInitiated);

  exec.runAllJobs();
  exec.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "second void", "first void"}));
  EXPECT_TRUE(first.isFinished() && second.isFinished());
}

TEST_F(MainTaskTest, NextMainTurnLetsQueuedPostsRunFirst) {
  startMainTask(exec, [this](CancellationToken) -> Task<> {
    log.push_back("body 1");
    co_await nextMainTurn(exec);
    log.push_back("body 2");
  });
  // Posted after the task's start but before its body runs, so it is ahead of the turn that the
  // body asks for.
  exec.post([this] { log.push_back("post"); });
  exec.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"body 1", "post", "body 2"}));
}

// Flips a flag when the coroutine frame holding it is destroyed.
struct FrameSentinel {
  std::shared_ptr<bool> destroyed;
  ~FrameSentinel() { *destroyed = true; }
};

TEST_F(MainTaskTest, BodyCapturesLiveUntilTheTaskEnds) {
  auto capture = std::make_shared<int>(7);
  std::weak_ptr<int> weak = capture;
  int seen = 0;
  {
    // A lambda coroutine reaches its captures through the lambda object, not through copies in its
    // frame. The task must therefore keep that object alive across the sleep, or this read would
    // touch freed memory.
    TaskHandle handle = startMainTask(exec, [capture, &seen, this](CancellationToken token) -> Task<> {
      co_await sleepFor(exec, 1s, token);
      seen = *capture;  // read after the caller dropped everything it held
    });
  }
  // From here on only the body holds the value, so the weak pointer tells whether the body is
  // still alive.
  capture.reset();
  exec.advanceBy(500ms);
  EXPECT_FALSE(weak.expired());
  exec.advanceBy(500ms);
  EXPECT_EQ(seen, 7);
  // The captures go when the task ends, while the executor itself lives on.
  EXPECT_TRUE(weak.expired());
}

// nextMainTurn's wait is a post like the start's, so notStarted covers a dropped post.
enum class WaitKind { sleep, job, notStarted };

class AbandonedTaskTest : public ::testing::TestWithParam<WaitKind> {};

TEST_P(AbandonedTaskTest, DestroyingTheExecutorFreesAWaitingTask) {
  auto destroyed = std::make_shared<bool>(false);
  auto capture = std::make_shared<int>(0);
  std::weak_ptr<int> weak = capture;
  // The handle and the flags live outside the block so that they can be checked after the executor
  // is gone.
  TaskHandle handle;
  bool resumed = false;
  {
    ManualExecutor exec;
    handle = startMainTask(exec, [&exec, &resumed, destroyed, capture](CancellationToken token) -> Task<> {
      FrameSentinel sentinel{destroyed};
      // A nested frame, so the whole chain must be torn down.
      co_await [](ManualExecutor& e, CancellationToken t, WaitKind kind) -> Task<> {
        switch (kind) {
          case WaitKind::sleep: co_await sleepFor(e, 1s, t); break;
          case WaitKind::job: co_await runOnQueue(e, QueueQoS::background, [] { return 1; }); break;
          case WaitKind::notStarted: break;
        }
      }(exec, token, GetParam());
      resumed = true;
    });
    capture.reset();
    // The sleep and job cases run until they suspend. For notStarted the turn is skipped, so the
    // start post is still queued when the executor is destroyed.
    if (GetParam() != WaitKind::notStarted) exec.runUntilIdle();
    EXPECT_FALSE(resumed);
  }
  EXPECT_FALSE(resumed);
  // A body that never started made no sentinel, so its flag stays false; the expired weak pointer
  // shows that its captures were freed all the same.
  EXPECT_EQ(*destroyed, GetParam() != WaitKind::notStarted);
  EXPECT_TRUE(weak.expired());
  // Being torn down is not finishing: the handle reports only a body that ran to its end.
  EXPECT_FALSE(handle.isFinished());
  handle.cancel();  // the task is gone; its handle stays usable
}

INSTANTIATE_TEST_SUITE_P(Waits, AbandonedTaskTest,
                         ::testing::Values(WaitKind::sleep, WaitKind::job, WaitKind::notStarted));

}  // namespace
}  // namespace quorvix
