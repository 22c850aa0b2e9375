/*
 * Tallies switcher opens, application and window switches and launcher actions, and sends the four
 * totals with the length of the period as one summary. The timer, the open threshold and stop()
 * all lead to flush(), which sends and then zeroes the counts. Destruction cancels the timer but
 * sends nothing, so stop() has to run first for the last counts to go out.
 */
#include "app/usage_telemetry_aggregator.h"

#include <algorithm>

namespace quorvix {

UsageTelemetryAggregator::UsageTelemetryAggregator(Executor& executor, std::shared_ptr<TelemetryTracking> telemetry)
    : executor_(executor), telemetry_(std::move(telemetry)), periodStart_(executor.now()) {}

UsageTelemetryAggregator::~UsageTelemetryAggregator() {
  if (flushTimer_) flushTimer_->cancel();
}

void UsageTelemetryAggregator::start() {
  periodStart_ = executor_.now();
  scheduleFlushTimer();
}

void UsageTelemetryAggregator::scheduleFlushTimer() {
  if (flushTimer_) flushTimer_->cancel();
  // The timer holds the aggregator weakly and flushes on a later main turn, as a task would.
  std::weak_ptr<UsageTelemetryAggregator> weak = weak_from_this();
  Executor& executor = executor_;
  flushTimer_ = executor_.repeating(kFlushInterval, [weak, &executor] {
    executor.post([weak] {
      if (const auto self = weak.lock()) self->flush();
    });
  });
}

void UsageTelemetryAggregator::recordSwitcherOpen() {
  ++switcherOpens_;
  if (switcherOpens_ >= kSwitcherOpenFlushThreshold) flush();
}

void UsageTelemetryAggregator::flush() {
  if (switcherOpens_ < 1 && appSwitches_ < 1 && windowSwitches_ < 1 && launcherActions_ < 1) {
    // An idle period restarts the clock, so quiet time is not added to the next summary.
    periodStart_ = executor_.now();
    return;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(executor_.now() - periodStart_);
  // Whole minutes, rounded down but at least 1: 150 s gives 2, 20 s gives 1.
  const std::int64_t minutes = std::max<std::int64_t>(1, elapsed.count() / 60);
  telemetry_->trackUsageSummary(minutes, switcherOpens_, appSwitches_, windowSwitches_, launcherActions_);
  resetPeriod();
}

void UsageTelemetryAggregator::resetPeriod() {
  periodStart_ = executor_.now();
  switcherOpens_ = appSwitches_ = windowSwitches_ = launcherActions_ = 0;
}

void UsageTelemetryAggregator::stop() {
  flush();
  if (flushTimer_) flushTimer_->cancel();
  flushTimer_.reset();
}

}  // namespace quorvix
