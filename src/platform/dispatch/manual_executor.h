// An executor for tests: virtual time, and background jobs that run only when the test says so.
#pragma once

#include "platform/dispatch/executor.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvix {

// Nothing runs by itself. runUntilIdle() drains the main queue and the timers already due; advanceBy()
// moves virtual time, running due timers in time order (first made first for equal times) and draining
// the main queue after each. Jobs wait until runNextJob()/runJob()/runAllJobs(); a job runs on the
// calling thread, but isMainThread() is false while it runs. The wall clock moves with virtual time.
// Work still pending when the executor is destroyed is dropped unrun, so suspended tasks are freed.
class ManualExecutor final : public Executor {
 public:
  static constexpr MonotonicTime kDefaultStart{std::chrono::seconds(1000)};

  explicit ManualExecutor(MonotonicTime start = kDefaultStart,
                          QDateTime wallStart = QDateTime(QDate(2024, 1, 15), QTime(9, 0), Qt::UTC));
  ~ManualExecutor() override;
  ManualExecutor(const ManualExecutor&) = delete;
  ManualExecutor& operator=(const ManualExecutor&) = delete;

  void post(std::function<void()> fn) override;
  TimerHandle postAfter(Duration delay, std::function<void()> fn) override;
  [[nodiscard]] TimerHandle repeating(Duration interval, std::function<void()> fn) override;
  void submit(QueueQoS qos, std::function<void()> fn) override;
  MonotonicTime now() const override { return now_; }
  QDateTime wallNow() const override;
  bool isMainThread() const override;

  // Returns how many posts and timers ran.
  std::size_t runUntilIdle();
  void advanceBy(Duration d);
  // Moves to the next live timer's time and runs everything due then; false when there is none.
  bool advanceToNextTimer();

  std::size_t pendingPostCount() const;
  std::size_t pendingTimerCount() const;  // live timers (cancelled ones not counted)

  // Jobs in submission order.
  std::size_t pendingJobCount() const;
  QueueQoS jobQoS(std::size_t index) const;
  bool runNextJob();
  bool runJob(std::size_t index);
  std::size_t runAllJobs();  // also those the jobs submit

 private:
  struct TimerControl;
  struct Timer {
    std::shared_ptr<TimerControl> control;
    std::function<void()> fn;
    Duration interval;  // zero for a one-shot
  };
  struct Job {
    QueueQoS qos;
    std::function<void()> fn;
  };
  using TimerKey = std::pair<MonotonicTime, std::uint64_t>;

  TimerHandle addTimer(MonotonicTime due, Duration interval, std::function<void()> fn);
  // Drops cancelled timers at the front; returns the first live one or end().
  std::map<TimerKey, Timer>::iterator firstLiveTimer();
  bool runNextPost();
  bool runDueTimer();

  const MonotonicTime start_;
  const QDateTime wallStart_;
  const std::thread::id mainThread_;
  MonotonicTime now_;
  std::uint64_t nextTimerSeq_ = 0;
  std::map<TimerKey, Timer> timers_;
  int jobDepth_ = 0;

  mutable std::mutex mutex_;  // guards posts_, jobs_ and shuttingDown_
  std::deque<std::function<void()>> posts_;
  std::vector<Job> jobs_;
  bool shuttingDown_ = false;
};

}  // namespace quorvix
