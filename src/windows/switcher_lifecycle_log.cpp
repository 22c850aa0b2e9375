/*
 * Lets only activation failures through to a log sink and builds the texts that describe window
 * and application state. The sink, the subsystem name and a lazily made logger sit in one
 * process-wide state behind a mutex. Installing a sink drops the logger, so the next passing text
 * makes a new one from the new settings. The describing functions don't touch that state.
 */
#include "windows/switcher_lifecycle_log.h"

#include "platform/qt_log_sink.h"
#include "platform/saturating_truncate.h"
#include "windows/switcher_window_controlling.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace quorvix {
namespace {

struct LifecycleLogState {
  std::mutex mutex;
  std::shared_ptr<LogSink> sink;
  QString mainBundleIdentifier;
  std::optional<Logger> logger;  // made when the first passing text arrives
};

LifecycleLogState& lifecycleLogState() {
  // Made on first use, with initialization that the language guards against concurrent first
  // calls.
  static LifecycleLogState state;
  return state;
}

QString describeOptionalWindow(const std::shared_ptr<PanelWindow>& window) {
  return window ? describeWindowState(*window) : QStringLiteral("nil");
}

}  // namespace

bool passesSwitcherLifecycleFilter(QStringView text) {
  // "activation space switch failed targetSpaceID=7" passes; "activation cancelPending" does not.
  return text.startsWith(u"activation ") && (text.contains(u" failed") || text.contains(u"verified=false"));
}

void logSwitcherLifecycle(const QString& text) {
  if (!passesSwitcherLifecycleFilter(text)) return;
  auto& state = lifecycleLogState();
  // A copy is taken under the lock and used after it is released, so a slow sink doesn't block
  // other threads and a sink that logs again doesn't lock this non-recursive mutex twice.
  Logger logger;
  {
    std::lock_guard lock(state.mutex);
    if (!state.logger) {
      // Until the shell installs a sink, failures still reach Qt's log rather than nowhere.
      std::shared_ptr<LogSink> sink = state.sink ? state.sink : std::make_shared<QtLogSink>();
      const QString subsystem = state.mainBundleIdentifier.isEmpty() ? QString::fromLatin1(kDefaultLogSubsystem)
                                                                     : state.mainBundleIdentifier;
      state.logger.emplace(std::move(sink), subsystem, QString::fromLatin1(kSwitcherLifecycleCategory));
    }
    logger = *state.logger;
  }
  logger.log(LogLevel::error, text);
}

void setSwitcherLifecycleLogSink(std::shared_ptr<LogSink> sink, const QString& mainBundleIdentifier) {
  auto& state = lifecycleLogState();
  std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
  state.mainBundleIdentifier = mainBundleIdentifier;
  // Without this, a logger already made would keep writing to the previous sink.
  state.logger.reset();
}

QString describeWindowState(const PanelWindow& window) {
  const QRectF frame = window.frame();
  QString text;
  text.reserve(160);
  text += window.windowClass().qualifiedName;
  text += u"#0x";
  // The object's address tells apart two windows of the same class.
  text += QString::number(reinterpret_cast<quintptr>(&window), 16);
  text += u" visible=";
  text += boolText(window.isVisible());
  text += u" key=";
  text += boolText(window.isKeyWindow());
  text += u" main=";
  text += boolText(window.isMainWindow());
  text += u" frame=";
  text += QString::number(saturatingTruncate<qint64>(frame.x()));
  text += u',';
  text += QString::number(saturatingTruncate<qint64>(frame.y()));
  text += u',';
  text += QString::number(saturatingTruncate<qint64>(frame.width()));
  text += u',';
  text += QString::number(saturatingTruncate<qint64>(frame.height()));
  return text;
}

QString describeSwitcherState(const PanelApplication& app, const SwitcherWindowControlling* controller) {
  // No controller and a controller without an attached panel both read as switcherVisible=false.
  const auto switcherWindow = controller ? controller->window() : nullptr;
  QString text;
  text.reserve(400);
  text += u"appActive=";
  text += boolText(app.isActive());
  text += u" switcherVisible=";
  text += boolText(switcherWindow && switcherWindow->isVisible());
  text += u" keyWindow=";
  text += describeOptionalWindow(app.keyWindow());
  text += u" mainWindow=";
  text += describeOptionalWindow(app.mainWindow());
  return text;
}

}  // namespace quorvix
