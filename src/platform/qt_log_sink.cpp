/*
 * Passes log records to Qt's logging categories, creating each category on first use and keeping
 * it in a map guarded by a mutex. Both the enabled check and the write go through the same lookup
 * and level mapping, so they follow the same Qt rules.
 */
#include "platform/qt_log_sink.h"

#include <QMessageLogger>

namespace quorvix {
namespace {

QtMsgType qtTypeOf(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return QtDebugMsg;
    case LogLevel::info:
    case LogLevel::notice:
      return QtInfoMsg;
    case LogLevel::error:
    case LogLevel::fault:
      return QtCriticalMsg;
  }
  // Reached only by a value outside the enumeration, which is logged as critical.
  return QtCriticalMsg;
}

}  // namespace

// The reference stays valid after the lock is released, because entries are never removed and each
// category has its own heap object.
const QLoggingCategory& QtLogSink::categoryFor(const QString& subsystem, const QString& category) const {
  const QByteArray key = (subsystem + u'.' + category).toUtf8();
  std::lock_guard lock(mutex_);
  auto it = categories_.find(key);
  if (it == categories_.end()) {
    Entry entry;
    // On the heap the name keeps its address when the entry moves into the map.
    entry.name = std::make_unique<QByteArray>(key);
    entry.category = std::make_unique<QLoggingCategory>(entry.name->constData());
    it = categories_.emplace(key, std::move(entry)).first;
  }
  return *it->second.category;
}

bool QtLogSink::isEnabled(const QString& subsystem, const QString& category, LogLevel level) const {
  return categoryFor(subsystem, category).isEnabled(qtTypeOf(level));
}

void QtLogSink::write(const LogRecord& record) {
  const QLoggingCategory& category = categoryFor(record.subsystem, record.category);
  const QtMsgType type = qtTypeOf(record.level);
  // Tested before the text is converted, so disabled messages cost only the lookup.
  if (!category.isEnabled(type)) return;
  // The message is an argument, never the format.
  QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
  const QByteArray text = record.message.toUtf8();
  switch (type) {
    case QtDebugMsg:
      logger.debug("%s", text.constData());
      break;
    case QtInfoMsg:
      logger.info("%s", text.constData());
      break;
    default:
      logger.critical("%s", text.constData());
      break;
  }
}

}  // namespace quorvix
