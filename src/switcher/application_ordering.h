// The order in which the switcher lists running applications, and the letter code each one gets.
#pragma once

#include "launcher/application_sort_mode.h"
#include "launcher/custom_application_shortcuts.h"
#include "platform/workspace.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

namespace quorvix {

// Bundle identifier -> the time of its last recorded activation. Only added to, for the process's life.
using RecentActivationDates = QHash<QString, QDateTime>;

// What the ordering reads of one running application, read once per refresh rather than per comparison.
struct ApplicationOrderingEntry {
  RunningApplicationRef application;
  QString name;                             // "" when it has none
  std::optional<QString> bundleIdentifier;
  qint64 activationTime = std::numeric_limits<qint64>::min();  // ms since the epoch; min: never recorded
  std::optional<QString> reservedLetter;    // its bundle identifier's entry in the letters map

  static ApplicationOrderingEntry make(RunningApplicationRef application, const RecentActivationDates& dates,
                                       const CustomApplicationShortcuts& letters);
};

// "Comes before" tests. Names compare by the locale, case ignored; equal names are not ordered.
bool compareApplicationsAlphabetically(const ApplicationOrderingEntry& a, const ApplicationOrderingEntry& b);
// Newest activation first; equal times (never recorded counts as the distant past) by name.
bool compareApplicationsByRecentActivation(const ApplicationOrderingEntry& a, const ApplicationOrderingEntry& b);
// By reserved letter, plain string order ("" without one).
bool compareApplicationsByAssignedShortcut(const ApplicationOrderingEntry& a, const ApplicationOrderingEntry& b);

// Applications with a reserved letter first, in letter order, then the rest; each group in the sort
// mode's order, ties in the order given. Pure; runs off the main thread on captured values.
std::vector<RunningApplicationRef> orderRunningApplications(const std::vector<RunningApplicationRef>& applications,
                                                            ApplicationSortMode mode,
                                                            const RecentActivationDates& dates,
                                                            const CustomApplicationShortcuts& letters);

// One code per application, in order: its reserved letter, else the next generated code that is no
// letter reserved by a listed application.
QStringList assignShortcutCodes(const std::vector<RunningApplicationRef>& orderedApplications,
                                const CustomApplicationShortcuts& letters);

// Records `now` for the application's bundle identifier; nothing for one without an identifier or for
// this application itself.
void recordActivation(RecentActivationDates& dates, const RunningApplication& application,
                      const std::optional<QString>& mainBundleIdentifier, const QDateTime& now);

}  // namespace quorvix
