// The application's executor: the Qt event loop of the main thread, QTimer, and one thread pool per queue.
#pragma once

#include "platform/dispatch/executor.h"

#include <array>
#include <atomic>
#include <memory>

class QObject;
class QThread;
class QThreadPool;

namespace quorvix {

// Made on the main thread once a QCoreApplication exists. On destruction, jobs not yet started are
// dropped, running ones are waited for, and posts and timers still pending are dropped unrun.
class QtExecutor final : public Executor {
 public:
  QtExecutor();
  ~QtExecutor() override;
  QtExecutor(const QtExecutor&) = delete;
  QtExecutor& operator=(const QtExecutor&) = delete;

  // Drops the background jobs not yet started and waits for the running ones. The program calls it when
  // its event loop has ended, before what those jobs use is destroyed.
  void finishBackgroundWork();

  void post(std::function<void()> fn) override;
  TimerHandle postAfter(Duration delay, std::function<void()> fn) override;
  [[nodiscard]] TimerHandle repeating(Duration interval, std::function<void()> fn) override;
  void submit(QueueQoS qos, std::function<void()> fn) override;
  MonotonicTime now() const override;
  QDateTime wallNow() const override;
  bool isMainThread() const override;

 private:
  TimerHandle startTimer(Duration interval, bool singleShot, std::function<void()> fn);

  QThread* mainThread_;
  std::unique_ptr<QObject> context_;  // receives posts; parent of the timers
  std::array<std::unique_ptr<QThreadPool>, 3> pools_;
  std::atomic<bool> shuttingDown_{false};
};

}  // namespace quorvix
