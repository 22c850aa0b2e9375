// The launcher strip along the top of the switcher: one tile per slot, and a band with the selected slot's
// action chips or a hint.
#pragma once

#include "launcher/launcher_item.h"
#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <QList>

#include <functional>
#include <optional>

namespace quorvix {

struct LauncherStripView {
  QList<LauncherItem> launchers;
  std::optional<QString> selectedLauncherID;
  std::function<void(const LauncherItem&)> onLauncherTap;
  std::function<void(const LauncherAction&)> onActionTap;

  View body(const SwitcherViewEnvironment& env) const;
};

// The image a launcher icon shows: the application's workspace icon, else the named image, else the icon of
// the file at exactly `iconPath`; none when all fail (the view then draws the symbol).
std::optional<QImage> resolvedLauncherImage(const IconProviding* icons, const std::optional<QString>& bundleIdentifier,
                                            const std::optional<QString>& appKitImageName,
                                            const std::optional<QString>& iconPath);

}  // namespace quorvix
