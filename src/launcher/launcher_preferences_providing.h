// Role interface: the preferred browser and terminal the launcher opens targets with.
#pragma once

#include <QString>

namespace quorvix {

// Read on the main thread; "" means none is chosen.
class LauncherPreferencesProviding {
 public:
  virtual ~LauncherPreferencesProviding() = default;
  virtual QString preferredBrowserBundleIdentifier() const = 0;
  virtual QString preferredTerminalBundleIdentifier() const = 0;
};

}  // namespace quorvix
