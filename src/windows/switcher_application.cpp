/*
 * Fills the immutable fields of an application record, either by reading a running application
 * once or from values handed in ready-made. Each construction draws a new id, so two records of
 * one application still differ by id.
 */
#include "windows/switcher_application.h"

#include <utility>

namespace quorvix {

namespace {
QString nameOf(const RunningApplicationRef& app) {
  if (app) {
    // A null reference and an application without a localized name both fall through to the
    // fallback.
    if (auto name = app->localizedName()) return *name;
  }
  return kUnknownApplicationName;
}
}  // namespace

SwitcherApplication::SwitcherApplication(RunningApplicationRef app, QString code)
    : id(QUuid::createUuid()),
      runningApplication(app),
      shortcutCode(std::move(code)),
      storedDisplayName(nameOf(app)),
      storedBundleIdentifier(app ? app->bundleIdentifier() : std::nullopt),
      storedIcon(app ? app->icon() : std::nullopt) {}

SwitcherApplication::SwitcherApplication(QString displayName, std::optional<QString> bundleIdentifier,
                                         std::optional<QImage> icon, QString code)
    : id(QUuid::createUuid()),
      shortcutCode(std::move(code)),
      storedDisplayName(std::move(displayName)),
      storedBundleIdentifier(std::move(bundleIdentifier)),
      storedIcon(std::move(icon)) {}

}  // namespace quorvix
