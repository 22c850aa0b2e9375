// The applications offered by the settings: the scanned ones plus any the launcher refers to.
#pragma once

#include "launcher/launcher_item.h"
#include "platform/file_roots.h"
#include "platform/workspace.h"
#include "windows/installed_application_choice.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quorvix {

// The workspace's look-up of an application by bundle identifier: the model path of its bundle, or
// nothing when the system knows no such application.
using ApplicationBundleLocator = std::function<std::optional<QString>(const QString& bundleIdentifier)>;

// The locator answered by the workspace's look-up (file URLs of model paths). The workspace must outlive it.
ApplicationBundleLocator workspaceApplicationLocator(const Workspace& workspace);

// The known browsers, terminals and built-in applications, and every application the slots and the
// custom library open (directly or as the application a target is opened with).
QSet<QString> referencedApplicationBundleIdentifiers(const QList<LauncherItem>& launcherItems,
                                                     const QList<LauncherAction>& libraryItems);

// The name of a located bundle: "CFBundleDisplayName", else "CFBundleName" when a text, else the bundle's
// file name without its extension (also when the bundle cannot be opened).
QString locatedApplicationName(const QString& bundleModelPath, const FileRoots& roots);

// The scanned list, plus every referenced application the scan missed but the locator finds, sorted by
// name (localized, case-insensitive, stable). Main thread: the look-ups touch the workspace.
QList<InstalledApplicationChoice> buildAvailableApplications(const std::vector<InstalledApplicationChoice>& scanned,
                                                             const QSet<QString>& referenced,
                                                             const ApplicationBundleLocator& locate,
                                                             const FileRoots& roots);

}  // namespace quorvix
