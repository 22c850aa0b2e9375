// Counts switcher use over a usage period and sends it as one summary: hourly, at the 100th open, at exit.
#pragma once

#include "app/telemetry_service.h"
#include "platform/dispatch/executor.h"
#include "switcher/app_edition.h"
#include "switcher/usage_telemetry_recording.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quorvix {

// Main thread only. Periods are measured on the executor's monotonic clock. The executor outlives it.
class UsageTelemetryAggregator final : public UsageTelemetryRecording,
                                       public std::enable_shared_from_this<UsageTelemetryAggregator> {
 public:
  static constexpr Duration kFlushInterval = std::chrono::seconds(3600);
  static constexpr std::int64_t kSwitcherOpenFlushThreshold = 100;

  UsageTelemetryAggregator(Executor& executor, std::shared_ptr<TelemetryTracking> telemetry);
  ~UsageTelemetryAggregator() override;
  UsageTelemetryAggregator(const UsageTelemetryAggregator&) = delete;
  UsageTelemetryAggregator& operator=(const UsageTelemetryAggregator&) = delete;

  // Restarts the period and schedules the repeating flush timer (replacing one already running).
  void start();
  // Counts an open; at the threshold the period is flushed at once.
  void recordSwitcherOpen();
  void recordAppSwitch() override { ++appSwitches_; }
  void recordWindowSwitch() override { ++windowSwitches_; }
  void recordLauncherAction() override { ++launcherActions_; }
  // Sends the period when anything was counted, then starts a new one.
  void flush();
  // A last flush, then the timer goes.
  void stop();

  AppEdition edition() const { return edition_; }
  std::int64_t switcherOpens() const { return switcherOpens_; }
  std::int64_t appSwitches() const { return appSwitches_; }
  std::int64_t windowSwitches() const { return windowSwitches_; }
  std::int64_t launcherActions() const { return launcherActions_; }
  MonotonicTime periodStart() const { return periodStart_; }
  bool hasFlushTimer() const { return flushTimer_.has_value(); }

 private:
  void scheduleFlushTimer();
  void resetPeriod();

  Executor& executor_;
  const AppEdition edition_ = AppEdition::pro;
  const std::shared_ptr<TelemetryTracking> telemetry_;
  MonotonicTime periodStart_;
  std::int64_t switcherOpens_ = 0;
  std::int64_t appSwitches_ = 0;
  std::int64_t windowSwitches_ = 0;
  std::int64_t launcherActions_ = 0;
  std::optional<TimerHandle> flushTimer_;
};

}  // namespace quorvix
