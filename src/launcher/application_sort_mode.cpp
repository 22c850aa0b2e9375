/*
 * Turns a sort mode into its text and back; the way back compares the text with the name of each
 * listed mode.
 */
#include "launcher/application_sort_mode.h"

namespace quorvix {

QString rawValue(ApplicationSortMode mode) {
  switch (mode) {
    case ApplicationSortMode::alphabetical:
      return QStringLiteral("alphabetical");
    case ApplicationSortMode::recent:
      return QStringLiteral("recent");
  }
  // Reached only by a value outside the enum, which is treated as alphabetical.
  return QStringLiteral("alphabetical");
}

std::optional<ApplicationSortMode> applicationSortModeFromRawValue(QStringView raw) {
  for (ApplicationSortMode mode : allApplicationSortModes) {
    if (raw == rawValue(mode)) return mode;
  }
  return std::nullopt;
}

}  // namespace quorvix
