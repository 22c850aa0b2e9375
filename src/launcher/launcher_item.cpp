/*
 * Chains an item's fields, with its actions in order, into one hash over the same fields that
 * operator== compares.
 */
#include "launcher/launcher_item.h"

#include <QHashFunctions>

namespace quorvix {

size_t qHash(const LauncherItem& item, size_t seed) {
  seed = qHashMulti(seed, item.id, item.shortcut, item.title, item.systemImage);
  for (const std::optional<QString>* optional : {&item.iconBundleIdentifier, &item.appKitImageName}) {
    // Hashing presence first tells an absent optional from an empty string.
    seed = qHashMulti(seed, optional->has_value());
    if (*optional) seed = qHashMulti(seed, **optional);
  }
  seed = qHashMulti(seed, item.actions.size());
  for (const LauncherAction& action : item.actions) seed = qHash(action, seed);
  return seed;
}

}  // namespace quorvix
