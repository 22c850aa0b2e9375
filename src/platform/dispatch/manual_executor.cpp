// Virtual-time executor for tests.
#include "platform/dispatch/manual_executor.h"

#include <algorithm>

namespace quorvix {

// Cancelling just sets a flag. The entry and its closure stay in timers_ until firstLiveTimer
// meets them at the front.
struct ManualExecutor::TimerControl final : TimerHandle::Control {
  bool cancelled = false;
  bool fired = false;  // a one-shot that ran
  void cancel() override { cancelled = true; }
  bool live() const { return !cancelled && !fired; }
};

ManualExecutor::ManualExecutor(MonotonicTime start, QDateTime wallStart)
    : start_(start), wallStart_(std::move(wallStart)), mainThread_(std::this_thread::get_id()), now_(start) {}

ManualExecutor::~ManualExecutor() {
  // Dropping a closure can free a task, whose destructors may post again: drop in rounds until quiet.
  {
    std::lock_guard lock(mutex_);
    // From here post and submit discard what they get, so destructors run below cannot refill
    // those queues.
    shuttingDown_ = true;
  }
  for (;;) {
    // These locals die at the end of each round, after the lock is released, because a dying
    // closure may call post, which locks the same mutex.
    std::deque<std::function<void()>> posts;
    std::vector<Job> jobs;
    std::map<TimerKey, Timer> timers;
    {
      std::lock_guard lock(mutex_);
      posts.swap(posts_);
      jobs.swap(jobs_);
    }
    timers.swap(timers_);
    if (posts.empty() && jobs.empty() && timers.empty()) break;
  }
}

void ManualExecutor::post(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  if (shuttingDown_) {
    lock.unlock();
    return;  // fn is destroyed here, outside the lock
  }
  posts_.push_back(std::move(fn));
}

TimerHandle ManualExecutor::postAfter(Duration delay, std::function<void()> fn) {
  return addTimer(now_ + std::max(delay, Duration::zero()), Duration::zero(), std::move(fn));
}

TimerHandle ManualExecutor::repeating(Duration interval, std::function<void()> fn) {
  interval = std::max(interval, kMinimumRepeatInterval);
  return addTimer(now_ + interval, interval, std::move(fn));
}

TimerHandle ManualExecutor::addTimer(MonotonicTime due, Duration interval, std::function<void()> fn) {
  auto control = std::make_shared<TimerControl>();
  // The map sorts by due time, then sequence number, so timers due at the same instant fire in the
  // order they were added. A zero interval marks a one-shot; repeating() never passes one.
  timers_.emplace(TimerKey{due, nextTimerSeq_++}, Timer{control, std::move(fn), interval});
  return TimerHandle(std::move(control));
}

void ManualExecutor::submit(QueueQoS qos, std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  if (shuttingDown_) {
    lock.unlock();
    return;
  }
  jobs_.push_back({qos, std::move(fn)});
}

QDateTime ManualExecutor::wallNow() const {
  // Whole milliseconds only: after 1.9 ms of virtual time the wall clock has moved by 1 ms.
  return wallStart_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count());
}

bool ManualExecutor::isMainThread() const {
  return std::this_thread::get_id() == mainThread_ && jobDepth_ == 0;
}

bool ManualExecutor::runNextPost() {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    if (posts_.empty()) return false;
    // Taken out of the queue before it runs, so fn can post again without deadlocking.
    fn = std::move(posts_.front());
    posts_.pop_front();
  }
  fn();
  return true;
}

std::map<ManualExecutor::TimerKey, ManualExecutor::Timer>::iterator ManualExecutor::firstLiveTimer() {
  while (!timers_.empty() && !timers_.begin()->second.control->live()) timers_.erase(timers_.begin());
  return timers_.begin();
}

bool ManualExecutor::runDueTimer() {
  auto it = firstLiveTimer();
  if (it == timers_.end() || it->first.first > now_) return false;
  Timer timer = std::move(it->second);
  const MonotonicTime due = it->first.first;
  // Erased before the call, because fn may add timers or run the executor again and must not meet
  // this entry a second time.
  timers_.erase(it);
  if (timer.interval == Duration::zero()) {
    timer.control->fired = true;
    timer.fn();
    return true;
  }
  // The fn may cancel its own timer; it is rescheduled only if it did not.
  timer.fn();
  // Counts from the due time, not from now_, so the period does not drift: a 10 ms timer due at 10
  // is next due at 20. The new sequence number puts it behind timers already waiting for that
  // instant.
  if (timer.control->live()) timers_.emplace(TimerKey{due + timer.interval, nextTimerSeq_++}, std::move(timer));
  return true;
}

std::size_t ManualExecutor::runUntilIdle() {
  std::size_t ran = 0;
  for (;;) {
    // Posts go first: a due timer runs once the post queue is empty, and whatever it posts runs
    // before the next timer. Submitted jobs are not touched. Work that keeps reposting itself
    // keeps this from returning.
    if (runNextPost() || runDueTimer()) {
      ++ran;
      continue;
    }
    return ran;
  }
}

void ManualExecutor::advanceBy(Duration d) {
  const MonotonicTime target = now_ + std::max(d, Duration::zero());
  runUntilIdle();
  // Time stops at each due instant on the way, so callbacks see their own due time in now_. With a
  // 10 ms repeating timer, advancing 25 ms from zero fires it at 10 and 20, then ends at 25. The
  // first timer is looked up anew each pass because callbacks change the map.
  for (auto it = firstLiveTimer(); it != timers_.end() && it->first.first <= target; it = firstLiveTimer()) {
    now_ = std::max(now_, it->first.first);
    runUntilIdle();
  }
  now_ = target;
  runUntilIdle();
}

bool ManualExecutor::advanceToNextTimer() {
  runUntilIdle();
  auto it = firstLiveTimer();
  if (it == timers_.end()) return false;
  // Other timers due at that same instant run as well, along with the posts they make.
  advanceBy(it->first.first - now_);
  return true;
}

std::size_t ManualExecutor::pendingPostCount() const {
  std::lock_guard lock(mutex_);
  return posts_.size();
}

std::size_t ManualExecutor::pendingTimerCount() const {
  // Cancelled entries may still sit in the map, so its size would count too many.
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& entry) { return entry.second.control->live(); }));
}

std::size_t ManualExecutor::pendingJobCount() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

QueueQoS ManualExecutor::jobQoS(std::size_t index) const {
  std::lock_guard lock(mutex_);
  // An index out of range also answers background, so check pendingJobCount() first.
  return index < jobs_.size() ? jobs_[index].qos : QueueQoS::background;
}

bool ManualExecutor::runJob(std::size_t index) {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    if (index >= jobs_.size()) return false;
    fn = std::move(jobs_[index].fn);
    // Later jobs move down one index: after runJob(0), the former job 1 is job 0.
    jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Makes isMainThread() answer false although the job runs on the calling thread. A counter, not
  // a flag, so a job that runs another job stays off main afterwards.
  ++jobDepth_;
  fn();
  fn = nullptr;  // its captures die "off the main thread", as they would on a real queue
  --jobDepth_;
  return true;
}

bool ManualExecutor::runNextJob() { return runJob(0); }

std::size_t ManualExecutor::runAllJobs() {
  std::size_t ran = 0;
  while (runJob(0)) ++ran;
  return ran;
}

}  // namespace quorvix
