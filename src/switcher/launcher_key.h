// The launcher strip's key rule, shared by the switcher model and the mock lab: a digit selects its slot,
// a letter of the selected slot runs its action, and a selected slot keeps every other key.
#pragma once

#include "launcher/launcher_item.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvix {

// Answers whether the key was taken; `select` and `run` are called with the matching slot or action.
bool handleLauncherKey(const QString& key, const QList<LauncherItem>& launchers,
                       const std::optional<LauncherItem>& selected,
                       const std::function<void(const LauncherItem&)>& select,
                       const std::function<void(const LauncherAction&)>& run);

}  // namespace quorvix
