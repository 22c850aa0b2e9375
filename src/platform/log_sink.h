// The system log as the system's code sees it: loggers named by subsystem and category, written by level.
#pragma once

#include <QString>

#include <memory>
#include <utility>

namespace quorvix {

enum class LogLevel { debug, info, notice, error, fault };

struct LogRecord {
  QString subsystem;
  QString category;
  LogLevel level = LogLevel::notice;
  QString message;  // always data, shown in full; never used as a format
};

// Implementations are thread-safe: any thread may test and write.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual bool isEnabled(const QString& subsystem, const QString& category, LogLevel level) const = 0;
  virtual void write(const LogRecord& record) = 0;
};

// One log handle: a sink with its subsystem and category. Cheap to copy.
class Logger {
 public:
  Logger() = default;
  Logger(std::shared_ptr<LogSink> sink, QString subsystem, QString category)
      : sink_(std::move(sink)), subsystem_(std::move(subsystem)), category_(std::move(category)) {}

  bool isEnabled(LogLevel level) const { return sink_ && sink_->isEnabled(subsystem_, category_, level); }

  // Writes only when the sink has the level enabled for this logger.
  void log(LogLevel level, const QString& message) const {
    if (isEnabled(level)) sink_->write(LogRecord{subsystem_, category_, level, message});
  }

  const QString& subsystem() const { return subsystem_; }
  const QString& category() const { return category_; }

 private:
  std::shared_ptr<LogSink> sink_;
  QString subsystem_;
  QString category_;
};

}  // namespace quorvix
