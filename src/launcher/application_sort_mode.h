// How the switcher orders the running applications.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quorvix {

enum class ApplicationSortMode { alphabetical, recent };

inline constexpr std::array<ApplicationSortMode, 2> allApplicationSortModes = {ApplicationSortMode::alphabetical,
                                                                               ApplicationSortMode::recent};

// The raw value (and identity) is the case name.
QString rawValue(ApplicationSortMode mode);
// Exact, case-sensitive match; anything else is no sort mode.
std::optional<ApplicationSortMode> applicationSortModeFromRawValue(QStringView raw);

}  // namespace quorvix
