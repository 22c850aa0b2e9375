// Role interface of the usage counters the switcher model adds to; nothing is sent, blocks or fails.
#pragma once

namespace quorvix {

// Main thread only; each call adds 1 to its count of the current usage period.
class UsageTelemetryRecording {
 public:
  virtual ~UsageTelemetryRecording() = default;
  virtual void recordAppSwitch() = 0;
  virtual void recordWindowSwitch() = 0;
  virtual void recordLauncherAction() = 0;
};

}  // namespace quorvix
