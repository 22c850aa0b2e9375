// The settings window's sections and the Action Library's selection.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quorvix {

enum class SettingsSection { general, launcher, actionLibrary };

inline constexpr std::array<SettingsSection, 3> allSettingsSections = {
    SettingsSection::general, SettingsSection::launcher, SettingsSection::actionLibrary};

// The raw value (and identity) is the case name.
QString rawValue(SettingsSection section);
std::optional<SettingsSection> settingsSectionFromRawValue(QStringView raw);
QString title(SettingsSection section);
QString systemImage(SettingsSection section);

// A built-in template or one of the user's own actions, by action id.
struct LibrarySelection {
  enum class Kind { templateAction, custom };
  Kind kind = Kind::templateAction;
  QString id;

  static LibrarySelection makeTemplate(QString id) { return {Kind::templateAction, std::move(id)}; }
  static LibrarySelection makeCustom(QString id) { return {Kind::custom, std::move(id)}; }
  bool operator==(const LibrarySelection&) const = default;
};

}  // namespace quorvix
