// Runs launcher actions: opens applications, files, folders and URLs, ejects volumes, posts system shortcuts.
#pragma once

#include "launcher/launcher_performing.h"
#include "launcher/launcher_preferences_providing.h"
#include "platform/dispatch/executor.h"
#include "platform/event_poster.h"
#include "platform/file_roots.h"
#include "platform/volumes.h"
#include "platform/workspace.h"
#include "windows/switcher_window_controlling.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvix {

// Every check an action makes (the item exists, the application is installed, the volume is a mounted
// external one) runs before the switcher panel is hidden, so a failed check leaves the panel as it was.
// Paths are model paths: "~" expands to `fileRoots.homeDirectory`, and a path that is still relative
// after that names nothing. Main thread only.
class LauncherActionService final : public LauncherPerforming,
                                    public std::enable_shared_from_this<LauncherActionService> {
  struct Passkey {};

 public:
  // What the service talks to; all of it outlives the service.
  struct Platform {
    Executor& executor;
    Workspace& workspace;
    const Volumes& volumes;
    EventPoster& eventPoster;
    FileRoots fileRoots;
  };

  static constexpr Duration systemShortcutDispatchDelay = std::chrono::milliseconds(150);

  // A pending system shortcut holds the service, so it lives in a shared_ptr. Neither the window
  // manager nor the preferences are kept alive; once gone, nothing is hidden and the preferred browser
  // and terminal fall back to the defaults.
  static std::shared_ptr<LauncherActionService> create(Platform platform,
                                                       std::weak_ptr<SwitcherWindowControlling> windowManager,
                                                       std::weak_ptr<const LauncherPreferencesProviding> preferencesProvider);
  LauncherActionService(Passkey, Platform platform, std::weak_ptr<SwitcherWindowControlling> windowManager,
                        std::weak_ptr<const LauncherPreferencesProviding> preferencesProvider);

  LauncherActionResult perform(const LauncherAction& action) override;

 private:
  using OpenTarget = LauncherAction::OpenTarget;
  using OpenTargetDestination = LauncherAction::OpenTargetDestination;

  LauncherActionResult openApplication(const QString& bundleIdentifier, const QString& title);
  LauncherActionResult openTarget(const OpenTarget& target, const OpenTargetDestination& destination,
                                  const QString& title);
  LauncherActionResult openTargetWithSystemDefault(const OpenTarget& target, const QString& title);
  LauncherActionResult openTargetWithApplication(const OpenTarget& target, const QString& bundleIdentifier,
                                                 const QString& title);
  LauncherActionResult openURLWithApplication(const QString& urlText, const QString& bundleIdentifier,
                                              const QString& title);
  LauncherActionResult openNonSafariDefaultBrowser(const QString& title);
  LauncherActionResult openFolder(const QString& path, const QString& title);
  LauncherActionResult openURLInPreferredBrowser(const QString& urlText, const QString& title);
  LauncherActionResult openPathInPreferredTerminal(const QString& path, const QString& title);
  LauncherActionResult ejectExternalDisk(const QString& volumePath, const QString& title);
  LauncherActionResult performSystemShortcut(SystemShortcut shortcut);
  void postSystemShortcutKeys(SystemShortcut shortcut);

  std::optional<QUrl> resolveTargetURL(const OpenTarget& target) const;
  // The "~"-expanded, cleaned model path when something exists there.
  std::optional<QString> existingPath(const QString& path) const;
  void hideSwitcher();

  Platform platform_;
  std::weak_ptr<SwitcherWindowControlling> windowManager_;
  std::weak_ptr<const LauncherPreferencesProviding> preferencesProvider_;
};

}  // namespace quorvix
