// A digit slot of the launcher: an ordered list of lettered actions.
#pragma once

#include "launcher/launcher_action.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvix {

struct LauncherItem {
  QString id;
  QString shortcut;  // the digit key
  QString title;
  QString systemImage;
  std::optional<QString> iconBundleIdentifier;
  std::optional<QString> appKitImageName;
  QList<LauncherAction> actions;  // an action's position decides its letter

  bool operator==(const LauncherItem&) const = default;
};

size_t qHash(const LauncherItem& item, size_t seed = 0);

}  // namespace quorvix
