// Ordering and virtual time of the test executor.
#include "platform/dispatch/manual_executor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvix {
namespace {

using namespace std::chrono_literals;

// Checks the ordering and the virtual clock of ManualExecutor, the executor that stands still
// until a test drives it. Callbacks made by record() append their name and the virtual time to
// log, so one comparison of log proves both the order and the moment of each run. Posts and timers
// go through runUntilIdle, advanceBy and advanceToNextTimer, while jobs wait in a queue of their
// own until runJob, runNextJob or runAllJobs is called. The last test builds its own executor,
// because it has to watch the destruction.
class ManualExecutorTest : public ::testing::Test {
 protected:
  // Records "name@ms", ms since the executor's start.
  std::function<void()> record(std::string name) {
    // The time is read when the callback runs, not when record() is called, so a timer made at 0
    // and due at 10 logs "@10".
    return [this, name] { log.push_back(name + "@" + std::to_string(elapsedMs())); };
  }
  long long elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(exec.now() - ManualExecutor::kDefaultStart).count();
  }

  ManualExecutor exec;
  std::vector<std::string> log;
};

TEST_F(ManualExecutorTest, PostsRunFirstInFirstOutWithoutMovingTime) {
  exec.post([this] {
    record("a")();
    // Posted while the queue is being drained, so it goes behind "b" but still runs in the same
    // runUntilIdle call. That is why the count is 3.
    exec.post(record("c"));
  });
  exec.post(record("b"));
  // Due 1 ms ahead, and runUntilIdle leaves the clock alone, so this timer must still be pending
  // at the end.
  exec.postAfter(1ms, record("later"));

  EXPECT_EQ(exec.runUntilIdle(), 3u);
  EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@0", "c@0"}));
  EXPECT_EQ(exec.now(), ManualExecutor::kDefaultStart);
  EXPECT_EQ(exec.pendingTimerCount(), 1u);
}

TEST_F(ManualExecutorTest, TimersRunByTimeThenCreationOrderAndDrainTheirPosts) {
  exec.postAfter(20ms, record("t20"));
  exec.postAfter(10ms, [this] {
    record("t10a")();
    exec.post(record("post-from-t10a"));
    // Due at 10 ms like t10b but created later, so it runs after t10b. The post beside it goes
    // first, because posts are drained before the next timer.
    exec.postAfter(0ms, record("zero-from-t10a"));
  });
  exec.postAfter(10ms, record("t10b"));
  exec.postAfter(30ms, record("t30"));
  // Due at 15 and again at 30 ms. At 30 it ties with t30, which was created earlier and therefore
  // runs first.
  auto rep = exec.repeating(15ms, record("rep"));
  // A delay in the past counts as due at once: it runs at 0, not at -5.
  exec.postAfter(-5ms, record("negative"));

  exec.advanceBy(20ms);
  EXPECT_EQ(log, (std::vector<std::string>{"negative@0", "t10a@10", "post-from-t10a@10", "t10b@10",
                                           "zero-from-t10a@10", "rep@15", "t20@20"}));
  EXPECT_EQ(elapsedMs(), 20);

  log.clear();
  exec.advanceBy(10ms);  // a timer due exactly at the end runs
  EXPECT_EQ(log, (std::vector<std::string>{"t30@30", "rep@30"}));
  rep.cancel();
}

TEST_F(ManualExecutorTest, RepeatingTimerFiresEveryIntervalUntilCancelled) {
  int ticks = 0;
  auto timer = exec.repeating(1s, [&] { ++ticks; });
  // Ticks fall at 1, 2 and 3 s; the next one at 4 s is beyond the 3.5 s reached here.
  exec.advanceBy(3500ms);
  EXPECT_EQ(ticks, 3);

  timer.cancel();
  timer.cancel();
  exec.advanceBy(10s);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(exec.pendingTimerCount(), 0u);

  // Cancelled from inside its own tick.
  TimerHandle self;
  int selfTicks = 0;
  // The callback captures the handle by reference, so self must be declared before the timer is
  // made. Without the cancel at 200 ms, one second would give ten ticks.
  self = exec.repeating(100ms, [&] {
    if (++selfTicks == 2) self.cancel();
  });
  exec.advanceBy(1s);
  EXPECT_EQ(selfTicks, 2);

  // A zero interval cannot spin: it counts as the minimum.
  int fast = 0;
  auto zero = exec.repeating(0ms, [&] { ++fast; });
  exec.advanceBy(5ms);
  EXPECT_EQ(fast, 5);
  zero.cancel();
}

TEST_F(ManualExecutorTest, CancellingOneShots) {
  bool cancelledRan = false;
  auto pending = exec.postAfter(50ms, [&] { cancelledRan = true; });
  // Copies of a handle refer to the same timer, so cancelling the copy must stop the one made
  // through pending.
  TimerHandle copy = pending;
  copy.cancel();

  int firedRuns = 0;
  auto fired = exec.postAfter(10ms, [&] { ++firedRuns; });
  exec.postAfter(80ms, record("other"));
  exec.advanceBy(20ms);
  fired.cancel();  // already fired: nothing happens, the other timers stay
  fired.cancel();
  TimerHandle().cancel();

  // At 20 ms the 10 ms timer has fired and the 50 ms one is cancelled, which leaves "other".
  EXPECT_EQ(exec.pendingTimerCount(), 1u);
  exec.advanceBy(100ms);
  EXPECT_FALSE(cancelledRan);
  EXPECT_EQ(firedRuns, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"other@80"}));
}

TEST_F(ManualExecutorTest, AdvanceToNextTimerSkipsCancelledOnes) {
  EXPECT_FALSE(exec.advanceToNextTimer());
  // If cancelled timers still counted, the first step would stop at 30 ms and run nothing.
  exec.postAfter(30ms, record("a")).cancel();
  exec.postAfter(80ms, record("b"));
  exec.postAfter(80ms, record("c"));
  exec.postAfter(200ms, record("d"));

  EXPECT_TRUE(exec.advanceToNextTimer());
  // One step runs every timer due at the time it reaches, here both at 80 ms.
  EXPECT_EQ(log, (std::vector<std::string>{"b@80", "c@80"}));
  EXPECT_TRUE(exec.advanceToNextTimer());
  EXPECT_EQ(elapsedMs(), 200);
  EXPECT_FALSE(exec.advanceToNextTimer());
}

TEST_F(ManualExecutorTest, WallClockMovesWithVirtualTime) {
  const QDateTime start = exec.wallNow();
  EXPECT_EQ(start.timeSpec(), Qt::UTC);
  exec.advanceBy(1500ms);
  EXPECT_EQ(start.msecsTo(exec.wallNow()), 1500);
}

TEST_F(ManualExecutorTest, JobsRunOnlyWhenTheTestSaysAndOffTheMainThread) {
  EXPECT_TRUE(exec.isMainThread());
  std::vector<bool> mainInJob;
  std::vector<std::string> results;
  exec.submitThenPost(
      QueueQoS::background,
      [&] {
        mainInJob.push_back(exec.isMainThread());
        return std::string("first");
      },
      [&](std::string r) {
        EXPECT_TRUE(exec.isMainThread());
        results.push_back(std::move(r));
      });
  exec.submitThenPost(
      QueueQoS::userInteractive, [] { return std::string("second"); },
      [&](std::string r) { results.push_back(std::move(r)); });

  exec.advanceBy(1s);
  EXPECT_TRUE(results.empty());
  ASSERT_EQ(exec.pendingJobCount(), 2u);
  EXPECT_EQ(exec.jobQoS(0), QueueQoS::background);
  EXPECT_EQ(exec.jobQoS(1), QueueQoS::userInteractive);

  // Complete the later job first; nothing reaches the main thread until it drains.
  EXPECT_TRUE(exec.runJob(1));
  // Index 1 has already been taken out, so the next job is the one submitted first.
  EXPECT_TRUE(exec.runNextJob());
  EXPECT_FALSE(exec.runNextJob());
  EXPECT_FALSE(exec.runJob(3));
  EXPECT_TRUE(results.empty());
  // Just the first job records its thread, hence a single entry.
  EXPECT_EQ(mainInJob, std::vector<bool>{false});
  EXPECT_TRUE(exec.isMainThread());

  exec.runUntilIdle();
  // Results arrive in the order the jobs completed, not the order they were submitted.
  EXPECT_EQ(results, (std::vector<std::string>{"second", "first"}));
}

TEST_F(ManualExecutorTest, RunAllJobsIncludesJobsSubmittedByJobs) {
  int ran = 0;
  exec.submit(QueueQoS::userInitiated, [&] {
    ++ran;
    exec.submit(QueueQoS::userInitiated, [&] { ++ran; });
  });
  bool voidDelivered = false;
  exec.submitThenPost(QueueQoS::background, [&] { ++ran; }, [&] { voidDelivered = true; });
  // Counts the outer job, the job it submits and the void job. The completion callback is a post,
  // so it waits for runUntilIdle.
  EXPECT_EQ(exec.runAllJobs(), 3u);
  EXPECT_EQ(ran, 3);
  exec.runUntilIdle();
  EXPECT_TRUE(voidDelivered);
}

TEST(ManualExecutorLifetime, PendingWorkIsDroppedUnrunOnDestruction) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> weak = token;
  bool ran = false;
  {
    ManualExecutor exec;
    exec.post([token, &ran] { ran = true; });
    exec.postAfter(1s, [token, &ran] { ran = true; });
    auto rep = exec.repeating(1s, [token, &ran] { ran = true; });
    exec.submit(QueueQoS::background, [token, &ran] { ran = true; });
    // From here on the pending callbacks alone keep the integer alive, so weak expires only once
    // each of them has been destroyed.
    token.reset();
    EXPECT_FALSE(weak.expired());
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quorvix
