/*
 * Turns the command line, the environment variables and the stored defaults into a launch mode,
 * and builds and checks update feed addresses. AppLaunchMode::make gathers the answers of
 * resolveAppEnvironment and exportDirectory. The first of these also writes an explicit choice to
 * the defaults, so a later start without flag or variable keeps it.
 */
#include "app/launch_configuration.h"

#include <QDir>
#include <QHostAddress>

#ifndef QUORVIX_PROD_FEED_HOST
// Applies only when the build sets no host. A replacement must be a quoted literal, because
// QStringLiteral wraps it below.
#define QUORVIX_PROD_FEED_HOST "quorvix.app"
#endif
#ifndef QUORVIX_DEV_FEED_HOST
#define QUORVIX_DEV_FEED_HOST "127.0.0.1"
#endif
#ifndef QUORVIX_DEV_FEED_PORT
// Unlike the hosts this is a bare integer, as it goes straight to setPort.
#define QUORVIX_DEV_FEED_PORT 8000
#endif

namespace quorvix {

QString appEditionRawValue(AppEdition) { return QStringLiteral("pro"); }

std::optional<AppEdition> appEditionFromRawValue(const QString& raw) {
  if (raw == QLatin1String("pro")) return AppEdition::pro;
  return std::nullopt;
}

QString appEnvironmentRawValue(AppEnvironment environment) {
  return environment == AppEnvironment::dev ? QStringLiteral("dev") : QStringLiteral("prod");
}

// Matches exactly; trimming and lower-casing are left to the caller.
std::optional<AppEnvironment> appEnvironmentFromRawValue(const QString& raw) {
  if (raw == QLatin1String("dev")) return AppEnvironment::dev;
  if (raw == QLatin1String("prod")) return AppEnvironment::prod;
  return std::nullopt;
}

AppEnvironment resolveAppEnvironment(const QStringList& arguments, const QProcessEnvironment& environment,
                                     UserDefaults& defaults) {
  const QString key = QString::fromLatin1(kAppEnvironmentOverrideKey);
  const auto remember = [&](AppEnvironment chosen) {
    defaults.setValue(key, appEnvironmentRawValue(chosen));
    return chosen;
  };
  // The order of these checks decides, not the order on the command line: "--env-prod --env-dev"
  // still gives dev.
  if (arguments.contains(QStringLiteral("--env-dev"))) return remember(AppEnvironment::dev);
  if (arguments.contains(QStringLiteral("--env-prod"))) return remember(AppEnvironment::prod);
  // " DEV " counts as dev. A value such as "staging" is no error: it is not remembered, and the
  // stored choice decides.
  if (environment.contains(QString::fromLatin1(kAppEnvironmentVariable))) {
    const QString value = environment.value(QString::fromLatin1(kAppEnvironmentVariable)).trimmed().toLower();
    if (const auto named = appEnvironmentFromRawValue(value)) return remember(*named);
  }
  // A stored value that is not a string is passed over, which ends in prod. Nothing is written
  // from here on.
  if (const auto stored = defaults.value(key); stored && stored->typeId() == QMetaType::QString)
    return stored->toString() == QLatin1String("dev") ? AppEnvironment::dev : AppEnvironment::prod;
  return AppEnvironment::prod;
}

QUrl updateFeedURL(AppEnvironment environment) {
  QUrl url;
  if (environment == AppEnvironment::prod) {
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral(QUORVIX_PROD_FEED_HOST));
    url.setPath(QStringLiteral("/releases/appcast.xml"));
  } else {
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral(QUORVIX_DEV_FEED_HOST));
    url.setPort(QUORVIX_DEV_FEED_PORT);
    url.setPath(QStringLiteral("/releases/dev/appcast.xml"));
  }
  return url;
}

bool isPermittedFeedURL(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  if (url.host() == QLatin1String("localhost")) return true;
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

std::optional<QString> AppLaunchMode::exportDirectory(const QStringList& arguments, const QString& workingDirectory) {
  const qsizetype flag = arguments.indexOf(QStringLiteral("--export-theme-screenshots"));
  if (flag < 0) return std::nullopt;
  QString path = QStringLiteral("build/theme-screenshots");
  // The next argument is the path unless it starts with two dashes, so another flag is not
  // mistaken for a directory.
  if (flag + 1 < arguments.size() && !arguments[flag + 1].startsWith(QStringLiteral("--"))) path = arguments[flag + 1];
  // From /work, "out/../shots" becomes /work/shots; a path that is already absolute ignores the
  // working directory.
  return QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path));
}

AppLaunchMode AppLaunchMode::make(const QStringList& arguments, const QProcessEnvironment& environment,
                                  UserDefaults& defaults, const QString& workingDirectory) {
  AppLaunchMode mode;
  mode.appEnvironment = resolveAppEnvironment(arguments, environment, defaults);
  mode.isMockScenarioLabEnabled = arguments.contains(QStringLiteral("--mock-scenario-lab"));
  mode.themeScreenshotExportDirectory = exportDirectory(arguments, workingDirectory);
  return mode;
}

}  // namespace quorvix
