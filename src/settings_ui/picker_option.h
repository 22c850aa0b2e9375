// One option of a picker: a title shown unchanged and the identifier it stands for.
#pragma once

#include "windows/installed_application_choice.h"

#include <QList>
#include <QString>

namespace quorvix {

struct PickerOption {
  QString identifier;
  QString title;
  bool operator==(const PickerOption&) const = default;
};

// One option per application, in order: its name shown, its bundle identifier as the value.
QList<PickerOption> applicationPickerOptions(const QList<InstalledApplicationChoice>& choices);
// The empty choice first (labelled `emptyTitle`, valued ""), then one option per application in order.
QList<PickerOption> defaultApplicationPicker(const QString& emptyTitle,
                                             const QList<InstalledApplicationChoice>& choices);

// The position of `identifier` among the options, or -1 when none carries it.
int indexOfPickerOption(const QList<PickerOption>& options, const QString& identifier);

}  // namespace quorvix
