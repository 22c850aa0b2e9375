// The Qt executor on a real event loop: posts, jobs, timers and a task, each bounded by a guard timer.
#include "platform/qt/qt_executor.h"
#include "platform/dispatch/main_task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvix {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until done() holds; false if the guard ran out first.
bool spinUntil(const std::function<bool()>& done) {
  // The zero-interval timer asks done() again on each pass of the loop, so posts, timers and
  // results from other threads are handled between two checks. The guard ends the loop after 5000
  // ms, so a callback that never comes fails the test instead of hanging it.
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(0);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(5000);
  loop.exec();
  // Asked once more, because either timer may have ended the loop and only the condition itself
  // tells success from a timeout.
  return done();
}

TEST(QtExecutorTest, PostsFromAnyThreadRunOnTheMainThreadInOrder) {
  QtExecutor exec;
  std::vector<std::string> log;
  std::vector<bool> onMain;
  auto note = [&](std::string what) {
    return [&, what] {
      log.push_back(what);
      onMain.push_back(exec.isMainThread());
    };
  };
  exec.post(note("a"));
  exec.post(note("b"));
  bool jobOnMain = true;
  // The job runs on another thread but only posts the finished callback from there, so log and
  // onMain are touched by the main thread alone and need no lock.
  exec.submit(QueueQoS::background, [&, done = note("from job")] {
    jobOnMain = exec.isMainThread();
    exec.post(done);
  });
  std::string result;
  exec.submitThenPost(
      QueueQoS::userInteractive, [] { return std::string("computed"); },
      [&](std::string r) {
        result = std::move(r);
        onMain.push_back(exec.isMainThread());
      });

  // The job's post and the result come from separate jobs and may arrive in either order, so the
  // wait covers both.
  ASSERT_TRUE(spinUntil([&] { return log.size() == 3 && !result.empty(); }));
  EXPECT_EQ(log[0], "a");
  EXPECT_EQ(log[1], "b");
  // Last for certain: "a" and "b" were posted before the job was submitted.
  EXPECT_EQ(log[2], "from job");
  EXPECT_EQ(result, "computed");
  EXPECT_FALSE(jobOnMain);
  // Four entries: the three notes and the result callback.
  EXPECT_EQ(onMain, std::vector<bool>(4, true));
}

TEST(QtExecutorTest, CancelledTimerNeverFires) {
  QtExecutor exec;
  bool cancelledFired = false;
  exec.postAfter(0ms, [&] { cancelledFired = true; }).cancel();
  bool later = false;
  // Same delay but created after the cancelled timer, so its firing shows that the earlier one has
  // had its chance to run.
  exec.postAfter(0ms, [&] { later = true; });
  ASSERT_TRUE(spinUntil([&] { return later; }));
  EXPECT_FALSE(cancelledFired);
}

TEST(QtExecutorTest, TaskAwaitsAJobAndItsLongSleepEndsOnCancel) {
  QtExecutor exec;
  std::vector<std::string> log;
  TaskHandle handle = startMainTask(exec, [&](CancellationToken token) -> Task<> {
    co_await sleepFor(exec, 0ms, token);
    const int value = co_await runOnQueue(exec, QueueQoS::userInitiated, [] { return 42; });
    log.push_back(std::to_string(value) + (exec.isMainThread() ? " on main" : " off main"));
    co_await nextMainTurn(exec);
    // Posted rather than called directly, so the cancel arrives while the task is suspended in the
    // long sleep. The sleep then returns early and the task goes on to its last log line.
    exec.post([&] { handle.cancel(); });
    co_await sleepFor(exec, 1h, token);  // the guard would fail the test long before this
    log.push_back(token.isCancelled() ? "cancelled" : "slept");
  });
  ASSERT_TRUE(spinUntil([&] { return handle.isFinished(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"42 on main", "cancelled"}));
}

TEST(QtExecutorTest, DestroyingTheExecutorDropsPendingWorkUnrun) {
  auto capture = std::make_shared<int>(0);
  std::weak_ptr<int> weak = capture;
  bool ran = false;
  {
    QtExecutor exec;
    exec.post([capture, &ran] { ran = true; });
    exec.postAfter(1h, [capture, &ran] { ran = true; });
    // The two queued callbacks now hold the last references, so weak shows whether the executor
    // has destroyed them.
    capture.reset();
  }
  // Gives a callback that outlived the executor a chance to run, which would set ran.
  QCoreApplication::processEvents();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quorvix
