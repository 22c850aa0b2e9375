/*
 * Sends named usage events with string properties to one sink that is chosen at construction. The
 * sink is the analytics client, the log or nothing, depending on the environment, on whether a
 * client was supplied and on a process variable. Each track method builds the properties of its
 * event and passes them to send(), which adds the edition and hands them to the sink. Helper
 * functions read the analytics identifier and the version from the bundle, with fallbacks when a
 * value is missing.
 */
#include "app/telemetry_service.h"

#include "windows/switcher_lifecycle_log.h"

#include <QStringList>

#ifndef QUORVIX_DEFAULT_ANALYTICS_APP_ID
#define QUORVIX_DEFAULT_ANALYTICS_APP_ID "6F1D2B7C-3A58-4E0F-9C41-2D8B5E7A9F13"
#endif

namespace quorvix {

QString configuredDefaultAnalyticsAppID() { return QStringLiteral(QUORVIX_DEFAULT_ANALYTICS_APP_ID); }

QString readAnalyticsAppID(const MainBundle& bundle) {
  if (const auto value = bundle.infoString(QStringLiteral("ANALYTICS_APP_ID"))) {
    const QString trimmed = value->trimmed();
    // A value starting with "$(" is a build variable that was never expanded, such as
    // "$(ANALYTICS_APP_ID)", so the default is used instead. " abc " is returned as "abc".
    if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("$("))) return trimmed;
  }
  return configuredDefaultAnalyticsAppID();
}

// The short version wins over the build number, and "0" stands in when the bundle has neither, so
// the result is always present.
QString bundleVersionString(const MainBundle& bundle) {
  if (const auto shortVersion = bundle.infoString(QStringLiteral("CFBundleShortVersionString"))) return *shortVersion;
  if (const auto build = bundle.infoString(QStringLiteral("CFBundleVersion"))) return *build;
  return QStringLiteral("0");
}

// Only the exact value "1" turns this on; "true" or "yes" does not.
bool isVerboseTelemetryEnabled(const QProcessEnvironment& environment) {
  return environment.contains(QStringLiteral("QUORVIX_VERBOSE_TELEMETRY")) &&
         environment.value(QStringLiteral("QUORVIX_VERBOSE_TELEMETRY")) == QLatin1String("1");
}

// Event "x" with b=2 and a=1 gives "event=x properties=a=1, b=2". Keys and values are not escaped,
// so a value holding a comma reads like two pairs.
QString LoggerTelemetrySink::line(const QString& event, const TelemetryProperties& properties) {
  // QMap iterates in ascending key order.
  QStringList pairs;
  for (auto it = properties.begin(); it != properties.end(); ++it) pairs.append(it.key() + u'=' + it.value());
  return QStringLiteral("event=") + event + QStringLiteral(" properties=") + pairs.join(QStringLiteral(", "));
}

void LoggerTelemetrySink::send(const QString& event, const TelemetryProperties& properties) {
  logger_.log(LogLevel::info, line(event, properties));
}

namespace {

// The analytics client is tried first and only in production. Without a client, or with an empty
// identifier, production falls through to the same choice as other environments: the log if
// verbose, otherwise nothing.
std::unique_ptr<TelemetrySink> chooseSink(AppEnvironment environment, const TelemetryContext& context) {
  const MainBundle& bundle = context.bundle ? *context.bundle : MainBundle::application();
  if (environment == AppEnvironment::prod && context.analyticsClient) {
    const QString id = readAnalyticsAppID(bundle);
    if (!id.isEmpty()) {
      // The client is initialized before the sink that sends through it is made.
      context.analyticsClient->initialize(
          UsageAnalyticsConfiguration{id, std::nullopt, std::nullopt, QString::fromLatin1(kAnalyticsNamespace)});
      return std::make_unique<AnalyticsClientSink>(*context.analyticsClient);
    }
  }
  if (isVerboseTelemetryEnabled(context.environment)) {
    // A missing and an empty identifier are treated alike. The dereference below is reached only
    // for a present, non-empty one.
    const QString subsystem = bundle.bundleIdentifier().value_or(QString()).isEmpty()
                                  ? QString::fromLatin1(kDefaultLogSubsystem)
                                  : *bundle.bundleIdentifier();
    return std::make_unique<LoggerTelemetrySink>(
        Logger(context.logSink, subsystem, QString::fromLatin1(kTelemetryLogCategory)));
  }
  // A sink that does nothing, rather than null, lets send() call it without a check.
  return std::make_unique<NoOpTelemetrySink>();
}

}  // namespace

TelemetryService::TelemetryService(AppEnvironment environment, const TelemetryContext& context)
    : sink_(chooseSink(environment, context)),
      appVersion_(bundleVersionString(context.bundle ? *context.bundle : MainBundle::application())) {}

// Takes a ready sink and version, so neither the bundle nor the environment is consulted.
TelemetryService::TelemetryService(std::unique_ptr<TelemetrySink> sink, QString appVersion)
    : sink_(std::move(sink)), appVersion_(std::move(appVersion)) {}

void TelemetryService::send(const QString& event, TelemetryProperties properties) {
  // The map is the method's own copy, and insert() replaces an existing key, so an "edition"
  // passed by a caller is overwritten.
  properties.insert(QStringLiteral("edition"), appEditionRawValue(AppEdition::pro));
  sink_->send(event, properties);
}

void TelemetryService::trackAppLaunch(AppEnvironment environment) {
  send(QStringLiteral("app.launch"), {{QStringLiteral("environment"), appEnvironmentRawValue(environment)},
                                      {QStringLiteral("app_version"), appVersion_}});
}

void TelemetryService::trackSettingsOpened() {
  send(QStringLiteral("settings.opened"), {{QStringLiteral("source"), QStringLiteral("menu_bar")}});
}

void TelemetryService::trackOrderingChanged(ApplicationSortMode mode) {
  send(QStringLiteral("ordering.changed"), {{QStringLiteral("mode"), rawValue(mode)}});
}

// Property values are strings, so each count is written as decimal text: 12 minutes becomes "12".
// The counts are sent as given, zeros included.
void TelemetryService::trackUsageSummary(std::int64_t minutes, std::int64_t switcherOpens, std::int64_t appSwitches,
                                         std::int64_t windowSwitches, std::int64_t launcherActions) {
  send(QStringLiteral("usage.summary"), {{QStringLiteral("session_minutes"), QString::number(minutes)},
                                         {QStringLiteral("switcher_opens"), QString::number(switcherOpens)},
                                         {QStringLiteral("app_switches"), QString::number(appSwitches)},
                                         {QStringLiteral("window_switches"), QString::number(windowSwitches)},
                                         {QStringLiteral("launcher_actions"), QString::number(launcherActions)}});
}

}  // namespace quorvix
