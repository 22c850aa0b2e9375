/*
 * Gathers the bundle identifiers that the launcher's slots and library open, and merges them with
 * a list of scanned applications into one name-sorted list of choices. The set built by
 * referencedApplicationBundleIdentifiers feeds buildAvailableApplications, which asks the locator
 * only about identifiers the scan lacks and takes each name from the bundle found. The functions
 * keep no state between calls.
 */
#include "launcher/available_applications.h"

#include "launcher/known_bundle_identifiers.h"
#include "launcher/localized_name_order.h"
#include "platform/bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace quorvix {
namespace {

using CommandType = LauncherAction::Command::CommandType;
using DestinationType = LauncherAction::OpenTargetDestination::DestinationType;

// Of all the commands, only these two forms name an application by identifier. The identifier may
// be empty, as in a default-built command; buildAvailableApplications skips it later.
void addOpenedApplication(const LauncherAction& action, QSet<QString>& out) {
  const LauncherAction::Command& command = action.command;
  if (command.type() == CommandType::openApplication) {
    out.insert(command.bundleIdentifier());
  } else if (command.type() == CommandType::openTarget &&
             command.destination().type() == DestinationType::specificApplication) {
    out.insert(command.destination().bundleIdentifier());
  }
}

}  // namespace

ApplicationBundleLocator workspaceApplicationLocator(const Workspace& workspace) {
  return [&workspace](const QString& bundleIdentifier) -> std::optional<QString> {
    const std::optional<QUrl> url = workspace.urlForApplicationWithBundleIdentifier(bundleIdentifier);
    // Only a file URL can give a bundle path, so a URL of another scheme counts as not found.
    if (!url || !url->isLocalFile()) return std::nullopt;
    return url->toLocalFile();
  };
}

QSet<QString> referencedApplicationBundleIdentifiers(const QList<LauncherItem>& launcherItems,
                                                     const QList<LauncherAction>& libraryItems) {
  QSet<QString> out = knownBrowserBundleIdentifiers();
  out.unite(knownTerminalBundleIdentifiers());
  out.unite(builtInApplicationBundleIdentifiers());
  for (const LauncherItem& item : launcherItems) {
    for (const LauncherAction& action : item.actions) addOpenedApplication(action, out);
  }
  for (const LauncherAction& action : libraryItems) addOpenedApplication(action, out);
  return out;
}

QString locatedApplicationName(const QString& bundleModelPath, const FileRoots& roots) {
  // The host path is used just to open the bundle; the fallback below works on the model path.
  if (const auto bundle = Bundle::open(roots.hostPath(bundleModelPath))) {
    if (auto name = bundle->infoString(QStringLiteral("CFBundleDisplayName"))) return *name;
    if (auto name = bundle->infoString(QStringLiteral("CFBundleName"))) return *name;
  }
  // cleanPath drops a trailing "/", which would otherwise leave an empty file name. Only the last
  // extension is cut: "/Applications/Foo 2.1.app/" gives "Foo 2.1".
  return QFileInfo(QDir::cleanPath(bundleModelPath)).completeBaseName();
}

QList<InstalledApplicationChoice> buildAvailableApplications(const std::vector<InstalledApplicationChoice>& scanned,
                                                             const QSet<QString>& referenced,
                                                             const ApplicationBundleLocator& locate,
                                                             const FileRoots& roots) {
  QList<InstalledApplicationChoice> out;
  QSet<QString> indexed;
  out.reserve(qsizetype(scanned.size()));
  for (const InstalledApplicationChoice& choice : scanned) {
    // The first scanned entry for an identifier wins, and its name is the one shown.
    if (indexed.contains(choice.bundleIdentifier)) continue;
    indexed.insert(choice.bundleIdentifier);
    out.push_back(choice);
  }
  if (locate) {
    // Looked up in a fixed order so that equal names come out the same on every start.
    QStringList missing;
    for (const QString& identifier : referenced) {
      if (!identifier.isEmpty() && !indexed.contains(identifier)) missing.push_back(identifier);
    }
    missing.sort();
    for (const QString& identifier : missing) {
      const std::optional<QString> path = locate(identifier);
      if (!path || path->isEmpty()) continue;
      out.push_back({identifier, locatedApplicationName(*path, roots)});
    }
  }
  // Among equal names, scanned entries stay ahead of located ones, because they were appended
  // first, and located ones stay in identifier order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return localizedCaseInsensitiveLess(a.displayName, b.displayName);
  });
  return out;
}

}  // namespace quorvix
