// Role interface of the two usage signals the settings window sends.
#pragma once

#include "launcher/application_sort_mode.h"

namespace quorvix {

// Main thread only; each call sends one signal (or drops it, outside production).
class SettingsTelemetryTracking {
 public:
  virtual ~SettingsTelemetryTracking() = default;
  // "settings.opened"
  virtual void trackSettingsOpened() = 0;
  // "ordering.changed" with the new mode
  virtual void trackOrderingChanged(ApplicationSortMode mode) = 0;
};

}  // namespace quorvix
