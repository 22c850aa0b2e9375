// Executor over the Qt event loop and thread pools.
#include "platform/qt/qt_executor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace quorvix {

namespace {

// The timer can be gone before its handle, after a single shot or with the executor's context; the
// QPointer then reads null and `cancel` does nothing.
struct QtTimerControl final : TimerHandle::Control {
  QPointer<QTimer> timer;
  void cancel() override {
    if (!timer) return;
    timer->stop();
    timer->deleteLater();  // may be inside its own timeout
    timer = nullptr;
  }
};

// Rounded up so a timer never fires before its delay.
std::chrono::milliseconds toTimerMs(Duration d) {
  return std::chrono::ceil<std::chrono::milliseconds>(std::max(d, Duration::zero()));
}

}  // namespace

QtExecutor::QtExecutor() : mainThread_(QThread::currentThread()), context_(std::make_unique<QObject>()) {
  // Separate pools so a long background query never holds up user-interactive work.
  constexpr QThread::Priority priorities[] = {QThread::LowPriority, QThread::NormalPriority,
                                              QThread::HighPriority};
  // `submit` indexes the pools by the value of `QueueQoS`, so the priorities must stay in the
  // order of that enum.
  for (std::size_t i = 0; i < pools_.size(); ++i) {
    pools_[i] = std::make_unique<QThreadPool>();
    pools_[i]->setThreadPriority(priorities[i]);
  }
}

QtExecutor::~QtExecutor() {
  // Jobs are waited for first, while `context_` still exists, because a running job may post to
  // it. Resetting the context then destroys the timers and the calls still queued.
  finishBackgroundWork();
  shuttingDown_.store(true);
  pools_ = {};
  context_.reset();
}

void QtExecutor::finishBackgroundWork() {
  for (auto& pool : pools_) pool->clear();
  // Running jobs may still post; those posts land on the context and are dropped with it.
  for (auto& pool : pools_) pool->waitForDone();
}

void QtExecutor::post(std::function<void()> fn) {
  if (shuttingDown_.load(std::memory_order_relaxed)) return;
  // Queued even when called on the main thread, so `fn` runs from the event loop and never inside
  // `post`.
  QMetaObject::invokeMethod(context_.get(), std::move(fn), Qt::QueuedConnection);
}

TimerHandle QtExecutor::postAfter(Duration delay, std::function<void()> fn) {
  return startTimer(delay, true, std::move(fn));
}

TimerHandle QtExecutor::repeating(Duration interval, std::function<void()> fn) {
  return startTimer(std::max(interval, kMinimumRepeatInterval), false, std::move(fn));
}

TimerHandle QtExecutor::startTimer(Duration interval, bool singleShot, std::function<void()> fn) {
  if (shuttingDown_.load(std::memory_order_relaxed)) return {};
  // Must run on the thread of `context_`, since a QObject and its parent have to share one.
  auto* timer = new QTimer(context_.get());
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(singleShot);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, singleShot, fn = std::move(fn)] {
    // Only schedules the deletion: the timer, and `fn` held by its connection, live until `fn` has
    // returned.
    if (singleShot) timer->deleteLater();
    fn();
  });
  timer->start(toTimerMs(interval));
  auto control = std::make_shared<QtTimerControl>();
  control->timer = timer;
  return TimerHandle(std::move(control));
}

void QtExecutor::submit(QueueQoS qos, std::function<void()> fn) {
  if (shuttingDown_.load(std::memory_order_relaxed)) return;
  pools_[static_cast<std::size_t>(qos)]->start(std::move(fn));
}

MonotonicTime QtExecutor::now() const {
  // The steady clock does not jump when the system time is set, unlike the clock behind `wallNow`.
  return MonotonicTime(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch()));
}

QDateTime QtExecutor::wallNow() const { return QDateTime::currentDateTimeUtc(); }

bool QtExecutor::isMainThread() const { return QThread::currentThread() == mainThread_; }

}  // namespace quorvix
