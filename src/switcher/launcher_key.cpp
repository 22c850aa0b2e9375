/*
 * Compares one key with the launcher slots first and the selected slot's actions second, stopping
 * at the first match, so a slot's shortcut wins over an action that has the same one.
 */
#include "switcher/launcher_key.h"

namespace quorvix {

bool handleLauncherKey(const QString& key, const QList<LauncherItem>& launchers,
                       const std::optional<LauncherItem>& selected,
                       const std::function<void(const LauncherItem&)>& select,
                       const std::function<void(const LauncherAction&)>& run) {
  for (const LauncherItem& slot : launchers) {
    if (slot.shortcut == key) {
      select(slot);
      return true;
    }
  }
  if (!selected) return false;
  for (const LauncherAction& action : selected->actions) {
    if (action.shortcut == key) {
      run(action);
      return true;
    }
  }
  return true;
}

}  // namespace quorvix
