/*
 * Maps each settings section to its raw string, title and symbol name, and finds a section again
 * by searching the raw strings, so both directions share one table of names.
 */
#include "settings_ui/settings_section.h"

namespace quorvix {

QString rawValue(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return QStringLiteral("general");
    case SettingsSection::launcher: return QStringLiteral("launcher");
    case SettingsSection::actionLibrary: return QStringLiteral("actionLibrary");
  }
  // Reached only by a value outside the enumerators; the result is a null string.
  return {};
}

// The match is exact, case included: "launcher" gives the launcher section, "Launcher" gives
// nullopt.
std::optional<SettingsSection> settingsSectionFromRawValue(QStringView raw) {
  for (SettingsSection s : allSettingsSections) {
    if (rawValue(s) == raw) return s;
  }
  return std::nullopt;
}

QString title(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return QStringLiteral("General");
    case SettingsSection::launcher: return QStringLiteral("Launcher");
    case SettingsSection::actionLibrary: return QStringLiteral("Action Library");
  }
  return {};
}

QString systemImage(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return QStringLiteral("gearshape");
    case SettingsSection::launcher: return QStringLiteral("paperplane.fill");
    case SettingsSection::actionLibrary: return QStringLiteral("books.vertical.fill");
  }
  return {};
}

}  // namespace quorvix
