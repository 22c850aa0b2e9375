// Which edition and environment this process is, and whether it runs a developer mode: decided once.
#pragma once

#include "platform/defaults/user_defaults.h"
#include "switcher/app_edition.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quorvix {

inline constexpr char kAppEnvironmentOverrideKey[] = "app.environment.override";
inline constexpr char kAppEnvironmentVariable[] = "QUORVIX_APP_ENVIRONMENT";

QString appEditionRawValue(AppEdition edition);
std::optional<AppEdition> appEditionFromRawValue(const QString& raw);

enum class AppEnvironment { dev, prod };

QString appEnvironmentRawValue(AppEnvironment environment);
std::optional<AppEnvironment> appEnvironmentFromRawValue(const QString& raw);

// First rule that applies: "--env-dev", "--env-prod", the environment variable (trimmed, lower-cased,
// "dev" or "prod" only), the remembered value ("dev" exactly, else prod), prod. The first three
// remember their choice under kAppEnvironmentOverrideKey.
AppEnvironment resolveAppEnvironment(const QStringList& arguments, const QProcessEnvironment& environment,
                                     UserDefaults& defaults);

// The update feed of an environment; hosts and the development port come from the build configuration.
QUrl updateFeedURL(AppEnvironment environment);
// A feed may be fetched over HTTPS, or over plain HTTP from a loopback host only.
bool isPermittedFeedURL(const QUrl& url);

struct AppLaunchMode {
  AppEdition edition = AppEdition::pro;
  AppEnvironment appEnvironment = AppEnvironment::prod;
  bool isMockScenarioLabEnabled = false;
  // When present the process only exports the theme screenshots into this absolute, clean path.
  std::optional<QString> themeScreenshotExportDirectory;

  // `arguments` includes the program path at index 0. May write the remembered environment.
  static AppLaunchMode make(const QStringList& arguments, const QProcessEnvironment& environment,
                            UserDefaults& defaults, const QString& workingDirectory);
  // The path after "--export-theme-screenshots" (default "build/theme-screenshots") made absolute
  // against the working directory and cleaned; none without the flag.
  static std::optional<QString> exportDirectory(const QStringList& arguments, const QString& workingDirectory);

  bool operator==(const AppLaunchMode&) const = default;
};

}  // namespace quorvix
