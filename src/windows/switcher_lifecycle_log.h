// The diagnostics log of activation, hot key, panel and model: only activation failures are written.
#pragma once

#include "platform/log_sink.h"
#include "platform/panel_window.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace quorvix {

class SwitcherWindowControlling;

inline constexpr const char* kSwitcherLifecycleCategory = "SwitcherLifecycle";
inline constexpr const char* kDefaultLogSubsystem = "Quorvix";

// "true" or "false", as the diagnostic texts write flags.
inline QLatin1String boolText(bool value) { return value ? QLatin1String("true") : QLatin1String("false"); }

// Begins "activation " and contains " failed" or "verified=false" (case-sensitive).
bool passesSwitcherLifecycleFilter(QStringView text);

// Any thread. A text that passes goes to the installed sink at error level; others cost only the filter.
void logSwitcherLifecycle(const QString& text);

// Where passing texts go, under the subsystem mainBundleIdentifier (or "Quorvix" when empty). Installed
// once at start; until then, and after setting none, they go to the Qt log under "Quorvix". Any thread.
void setSwitcherLifecycleLogSink(std::shared_ptr<LogSink> sink, const QString& mainBundleIdentifier = {});

// "Module.Class#0x… visible=… key=… main=… frame=x,y,w,h". Main thread only.
QString describeWindowState(const PanelWindow& window);
// "appActive=… switcherVisible=… keyWindow=… mainWindow=…". Main thread only.
QString describeSwitcherState(const PanelApplication& app, const SwitcherWindowControlling* controller);

}  // namespace quorvix
