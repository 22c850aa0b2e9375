/*
 * Orders the running applications and gives each a code. orderRunningApplications reads every
 * application once into an entry, sorts the entries and moves those with a reserved letter to the
 * front. assignShortcutCodes then walks such a list and returns codes at matching positions.
 * recordActivation fills the dates that later orderings by recent use read.
 */
#include "switcher/application_ordering.h"

#include "launcher/localized_name_order.h"
#include "windows/shortcut_code.h"
#include "windows/stable_merge_sort.h"

#include <QSet>

namespace quorvix {

ApplicationOrderingEntry ApplicationOrderingEntry::make(RunningApplicationRef application,
                                                        const RecentActivationDates& dates,
                                                        const CustomApplicationShortcuts& letters) {
  ApplicationOrderingEntry entry;
  entry.name = application->localizedName().value_or(QString());
  entry.bundleIdentifier = application->bundleIdentifier();
  if (entry.bundleIdentifier) {
    const auto date = dates.constFind(*entry.bundleIdentifier);
    // An invalid date counts as never recorded and leaves the minimum in place, which sorts after
    // every real time.
    if (date != dates.constEnd() && date->isValid()) entry.activationTime = date->toMSecsSinceEpoch();
    const auto letter = letters.constFind(*entry.bundleIdentifier);
    if (letter != letters.constEnd()) entry.reservedLetter = *letter;
  }
  // Moved last, because the lines above still read through the reference.
  entry.application = std::move(application);
  return entry;
}

bool compareApplicationsAlphabetically(const ApplicationOrderingEntry& a, const ApplicationOrderingEntry& b) {
  return localizedCaseInsensitiveLess(a.name, b.name);
}

bool compareApplicationsByRecentActivation(const ApplicationOrderingEntry& a, const ApplicationOrderingEntry& b) {
  if (a.activationTime == b.activationTime) return compareApplicationsAlphabetically(a, b);
  return a.activationTime > b.activationTime;
}

bool compareApplicationsByAssignedShortcut(const ApplicationOrderingEntry& a, const ApplicationOrderingEntry& b) {
  return a.reservedLetter.value_or(QString()) < b.reservedLetter.value_or(QString());
}

std::vector<RunningApplicationRef> orderRunningApplications(const std::vector<RunningApplicationRef>& applications,
                                                            ApplicationSortMode mode,
                                                            const RecentActivationDates& dates,
                                                            const CustomApplicationShortcuts& letters) {
  std::vector<ApplicationOrderingEntry> entries;
  entries.reserve(applications.size());
  for (const RunningApplicationRef& application : applications) {
    if (application) entries.push_back(ApplicationOrderingEntry::make(application, dates, letters));
  }
  if (mode == ApplicationSortMode::recent)
    stableMergeSort(entries, compareApplicationsByRecentActivation);
  else
    stableMergeSort(entries, compareApplicationsAlphabetically);

  std::vector<ApplicationOrderingEntry> reserved;
  QSet<QString> reservedIdentifiers;
  // Copied in the order just sorted, so the stable sort below keeps that order between
  // applications that share a letter.
  for (const ApplicationOrderingEntry& entry : entries) {
    if (!entry.reservedLetter) continue;
    reserved.push_back(entry);
    // The identifier is present here, since make sets a letter only after finding one.
    reservedIdentifiers.insert(*entry.bundleIdentifier);
  }
  stableMergeSort(reserved, compareApplicationsByAssignedShortcut);

  std::vector<RunningApplicationRef> ordered;
  ordered.reserve(entries.size());
  for (ApplicationOrderingEntry& entry : reserved) ordered.push_back(std::move(entry.application));
  for (ApplicationOrderingEntry& entry : entries) {
    // Instances that share an identifier also share its letter, so all of them are already in the
    // reserved group and none is listed twice. With A, B, C sorted and the letters k for A and a
    // for C, the result is C, A, B.
    if (!entry.bundleIdentifier || !reservedIdentifiers.contains(*entry.bundleIdentifier))
      ordered.push_back(std::move(entry.application));
  }
  return ordered;
}

// The references must not be null; orderRunningApplications drops null ones from its result.
QStringList assignShortcutCodes(const std::vector<RunningApplicationRef>& orderedApplications,
                                const CustomApplicationShortcuts& letters) {
  QStringList codes;
  if (orderedApplications.empty()) return codes;
  std::vector<std::optional<QString>> reservedLetters;
  reservedLetters.reserve(orderedApplications.size());
  QSet<QString> reservedSet;
  // All reserved letters are gathered before any code is generated, since an application later in
  // the list may hold one. A letter whose application is not listed stays free for use.
  for (const RunningApplicationRef& application : orderedApplications) {
    std::optional<QString> letter;
    if (const auto identifier = application->bundleIdentifier()) {
      const auto found = letters.constFind(*identifier);
      if (found != letters.constEnd()) {
        letter = *found;
        reservedSet.insert(*found);
      }
    }
    reservedLetters.push_back(std::move(letter));
  }

  codes.reserve(static_cast<qsizetype>(orderedApplications.size()));
  int counter = 0;
  for (const std::optional<QString>& letter : reservedLetters) {
    if (letter) {
      codes.append(*letter);
      continue;
    }
    // The counter moves on past skipped codes, so no index is tried twice. If the indexes 0, 1, 2
    // gave a, b, c and b were reserved, two applications without a letter would get a and c.
    QString code = shortcutCodeForIndex(counter++);
    while (reservedSet.contains(code)) code = shortcutCodeForIndex(counter++);
    codes.append(code);
  }
  return codes;
}

void recordActivation(RecentActivationDates& dates, const RunningApplication& application,
                      const std::optional<QString>& mainBundleIdentifier, const QDateTime& now) {
  const std::optional<QString> identifier = application.bundleIdentifier();
  if (!identifier) return;
  if (mainBundleIdentifier && *identifier == *mainBundleIdentifier) return;
  // Replaces any earlier time, so the map holds one entry per identifier, the last one recorded.
  dates.insert(*identifier, now);
}

}  // namespace quorvix
