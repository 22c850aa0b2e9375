// Usage counters for tests: plain counts of each kind.
#pragma once

#include "switcher/usage_telemetry_recording.h"

namespace quorvix::test {

// Each recorded event adds one to its counter in a public UsageCounts, which a test can compare as
// a whole with the expected counts or reset by assigning a fresh value.
struct UsageCounts {
  int appSwitches = 0;
  int windowSwitches = 0;
  int launcherActions = 0;
  bool operator==(const UsageCounts&) const = default;
};

class RecordingUsageTelemetry final : public UsageTelemetryRecording {
 public:
  void recordAppSwitch() override { ++counts.appSwitches; }
  void recordWindowSwitch() override { ++counts.windowSwitches; }
  void recordLauncherAction() override { ++counts.launcherActions; }

  UsageCounts counts;
};

}  // namespace quorvix::test
