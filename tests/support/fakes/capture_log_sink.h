// A log sink that keeps every written record, with levels switched off on request. Thread-safe.
#pragma once

#include "platform/log_sink.h"

#include <mutex>
#include <set>
#include <vector>

namespace quorvix::test {

// Appends each record to a list under one mutex and hands tests copies of it. isEnabled looks at
// the level alone, and write does not consult it, so a disabled level stays out only if the caller
// asks first.
class CaptureLogSink final : public LogSink {
 public:
  bool isEnabled(const QString&, const QString&, LogLevel level) const override {
    std::lock_guard lock(mutex_);
    return !disabled_.count(level);
  }
  void write(const LogRecord& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  }

  void disable(LogLevel level) {
    std::lock_guard lock(mutex_);
    disabled_.insert(level);
  }
  std::vector<LogRecord> records() const {
    std::lock_guard lock(mutex_);
    // Copied under the lock, so a test can walk the result while other threads write.
    return records_;
  }
  std::vector<QString> messages() const {
    std::lock_guard lock(mutex_);
    std::vector<QString> result;
    for (const auto& r : records_) result.push_back(r.message);
    return result;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
  std::set<LogLevel> disabled_;
};

}  // namespace quorvix::test
