// The system log on Qt: each logger is a Qt logging category "subsystem.category". Only Qt Core, so the
// subsystems can fall back to it before the shell installs a sink.
#pragma once

#include "platform/log_sink.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <map>
#include <memory>
#include <mutex>

namespace quorvix {

// Levels map to Qt's: debug and info as they are, notice to info, error and fault to critical (never
// fatal). Which levels are on is Qt's logging rules' business (QT_LOGGING_RULES, qtlogging.ini).
class QtLogSink final : public LogSink {
 public:
  bool isEnabled(const QString& subsystem, const QString& category, LogLevel level) const override;
  void write(const LogRecord& record) override;

 private:
  const QLoggingCategory& categoryFor(const QString& subsystem, const QString& category) const;

  mutable std::mutex mutex_;
  // QLoggingCategory keeps a pointer to its name, so names live as long as their categories.
  struct Entry {
    std::unique_ptr<QByteArray> name;
    std::unique_ptr<QLoggingCategory> category;
  };
  mutable std::map<QByteArray, Entry> categories_;
};

}  // namespace quorvix
