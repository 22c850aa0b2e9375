/*
 * Converts application lists into picker rows and finds a row again by its identifier.
 */
#include "settings_ui/picker_option.h"

namespace quorvix {

QList<PickerOption> applicationPickerOptions(const QList<InstalledApplicationChoice>& choices) {
  QList<PickerOption> options;
  for (const InstalledApplicationChoice& choice : choices) options.push_back({choice.bundleIdentifier, choice.displayName});
  return options;
}

QList<PickerOption> defaultApplicationPicker(const QString& emptyTitle,
                                             const QList<InstalledApplicationChoice>& choices) {
  // The extra row shifts the applications by one: the one at position 2 in `choices` is at index 3
  // here.
  return QList<PickerOption>{{QString(), emptyTitle}} + applicationPickerOptions(choices);
}

int indexOfPickerOption(const QList<PickerOption>& options, const QString& identifier) {
  for (qsizetype i = 0; i < options.size(); ++i) {
    // With duplicate identifiers the first row is returned.
    if (options[i].identifier == identifier) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace quorvix
