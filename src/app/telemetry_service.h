// Usage signals and where they go: the analytics client (production), the log (development, verbose) or
// nowhere.
#pragma once

#include "app/launch_configuration.h"
#include "app/main_bundle.h"
#include "launcher/application_sort_mode.h"
#include "platform/log_sink.h"
#include "platform/usage_analytics.h"
#include "switcher/settings_telemetry_tracking.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QString>

#include <cstdint>
#include <memory>

namespace quorvix {

using TelemetryProperties = QMap<QString, QString>;

// Main thread only; every call sends at once, synchronously.
class TelemetryTracking : public SettingsTelemetryTracking {
 public:
  virtual void trackAppLaunch(AppEnvironment environment) = 0;
  virtual void trackUsageSummary(std::int64_t minutes, std::int64_t switcherOpens, std::int64_t appSwitches,
                                 std::int64_t windowSwitches, std::int64_t launcherActions) = 0;
};

class TelemetrySink {
 public:
  virtual ~TelemetrySink() = default;
  virtual void send(const QString& event, const TelemetryProperties& properties) = 0;
};

// One client signal per event; the client must outlive the sink.
class AnalyticsClientSink final : public TelemetrySink {
 public:
  explicit AnalyticsClientSink(UsageAnalyticsClient& client) : client_(client) {}
  void send(const QString& event, const TelemetryProperties& properties) override { client_.signal(event, properties); }

 private:
  UsageAnalyticsClient& client_;
};

// One info line per event: "event=<name> properties=<key=value, ...>" with the keys in ascending order.
class LoggerTelemetrySink final : public TelemetrySink {
 public:
  explicit LoggerTelemetrySink(Logger logger) : logger_(std::move(logger)) {}
  void send(const QString& event, const TelemetryProperties& properties) override;
  static QString line(const QString& event, const TelemetryProperties& properties);
  const Logger& logger() const { return logger_; }

 private:
  Logger logger_;
};

class NoOpTelemetrySink final : public TelemetrySink {
 public:
  void send(const QString&, const TelemetryProperties&) override {}
};

// The default analytics identifier of the build configuration.
QString configuredDefaultAnalyticsAppID();
// ANALYTICS_APP_ID trimmed; the configured default when it is missing, not a string, blank or an
// unexpanded "$(" build setting. Never empty.
QString readAnalyticsAppID(const MainBundle& bundle);
// The short version string, else the build number, else "0"; untrimmed.
QString bundleVersionString(const MainBundle& bundle);
// QUORVIX_VERBOSE_TELEMETRY is exactly "1".
bool isVerboseTelemetryEnabled(const QProcessEnvironment& environment);

// What choosing a sink may use; the client and the log sink outlive the service.
struct TelemetryContext {
  const MainBundle* bundle = &MainBundle::application();
  UsageAnalyticsClient* analyticsClient = nullptr;  // none: production falls back as for an empty id
  std::shared_ptr<LogSink> logSink;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

inline constexpr char kAnalyticsNamespace[] = "com.vantorel";
inline constexpr char kTelemetryLogCategory[] = "Telemetry";

class TelemetryService final : public TelemetryTracking {
 public:
  // Production configures and initialises the analytics client once and sends to it; otherwise the log
  // when verbose telemetry is on, else nothing.
  TelemetryService(AppEnvironment environment, const TelemetryContext& context);
  // A service over a given sink (tests).
  TelemetryService(std::unique_ptr<TelemetrySink> sink, QString appVersion);

  void trackAppLaunch(AppEnvironment environment) override;
  void trackSettingsOpened() override;
  void trackOrderingChanged(ApplicationSortMode mode) override;
  void trackUsageSummary(std::int64_t minutes, std::int64_t switcherOpens, std::int64_t appSwitches,
                         std::int64_t windowSwitches, std::int64_t launcherActions) override;

  TelemetrySink& sink() const { return *sink_; }

 private:
  void send(const QString& event, TelemetryProperties properties);

  std::unique_ptr<TelemetrySink> sink_;
  QString appVersion_;
};

}  // namespace quorvix
