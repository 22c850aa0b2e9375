// The usage aggregator on virtual time: periods, truncated minutes, the open threshold, the hourly timer.
#include "app/usage_telemetry_aggregator.h"
#include "platform/dispatch/manual_executor.h"
#include "recording_telemetry.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

using namespace std::chrono_literals;

// The executor and the list of sent signals are declared before the aggregator, which uses both,
// so they exist before it is built and outlive it. The aggregator is held by a shared pointer,
// which lets a test destroy it early.
class AggregatorTest : public ::testing::Test {
 protected:
  AggregatorTest() : aggregator(std::make_shared<UsageTelemetryAggregator>(exec, recordingTelemetry(sent))) {}

  // An index out of range throws, while a missing key gives an empty string that fails the
  // comparison.
  QString property(std::size_t index, const char* key) const { return sent.at(index).properties.value(QString::fromLatin1(key)); }

  ManualExecutor exec;
  std::vector<SentSignal> sent;
  std::shared_ptr<UsageTelemetryAggregator> aggregator;
};

TEST_F(AggregatorTest, MinutesAreTruncatedAndAtLeastOne) {
  // 150 seconds are 2.5 minutes and give 2, and 3599 seconds give 59. Anything below a full minute
  // is raised to 1.
  const struct {
    Duration elapsed;
    const char* minutes;
  } cases[] = {{0s, "1"}, {30s, "1"}, {59s, "1"}, {60s, "1"}, {150s, "2"}, {3599s, "59"}};
  for (const auto& c : cases) {
    sent.clear();
    // Something has to be counted, as an empty period sends no summary. One aggregator serves all
    // the cases because each flush starts a new period.
    aggregator->recordSwitcherOpen();
    exec.advanceBy(c.elapsed);
    aggregator->flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(property(0, "session_minutes"), QString::fromLatin1(c.minutes)) << c.elapsed.count();
  }
}

TEST_F(AggregatorTest, ASummaryCarriesAllSixPropertiesAndResetsTheCounts) {
  aggregator->recordAppSwitch();
  aggregator->recordAppSwitch();
  aggregator->recordLauncherAction();
  aggregator->flush();
  ASSERT_EQ(sent.size(), 1u);
  // Counts of zero are sent too, as "0", so a summary has the same six properties whatever was
  // used.
  EXPECT_EQ(sent[0], (SentSignal{QStringLiteral("usage.summary"),
                                 {{"edition", "pro"}, {"session_minutes", "1"}, {"switcher_opens", "0"},
                                  {"app_switches", "2"}, {"window_switches", "0"}, {"launcher_actions", "1"}}}));
  EXPECT_EQ(aggregator->appSwitches(), 0);
  aggregator->flush();
  EXPECT_EQ(sent.size(), 1u) << "an empty period sends nothing";
}

TEST_F(AggregatorTest, TheHundredthOpenFlushesAtOnceAndTheNextStartsANewPeriod) {
  aggregator->start();
  // 99 opens stay below the threshold. The next one triggers the flush and is itself part of the
  // summary, which therefore says 100.
  for (int i = 0; i < 99; ++i) aggregator->recordSwitcherOpen();
  EXPECT_TRUE(sent.empty());
  aggregator->recordSwitcherOpen();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(property(0, "switcher_opens"), QStringLiteral("100"));
  aggregator->recordSwitcherOpen();
  EXPECT_EQ(aggregator->switcherOpens(), 1);
}

// The empty flush at 3600 s sends nothing but restarts the period. The summary at 7200 s therefore
// covers 60 minutes, not 120.
TEST_F(AggregatorTest, AnHourWithNothingCountedSendsNothingAndRestartsThePeriod) {
  aggregator->start();
  exec.advanceBy(3600s);
  EXPECT_TRUE(sent.empty());
  exec.advanceBy(1800s);
  aggregator->recordWindowSwitch();
  exec.advanceBy(1800s);  // the second hourly flush
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(property(0, "session_minutes"), QStringLiteral("60")) << "counted from the empty flush";
  EXPECT_EQ(property(0, "window_switches"), QStringLiteral("1"));
}

// The threshold flush at 600 s starts a new period but leaves the timer alone. At 3600 s that
// period is 3000 s old, which gives 50 minutes. A timer restarted by the flush would not fire
// before 4200 s.
TEST_F(AggregatorTest, TheTimerKeepsItsHourAfterAThresholdFlush) {
  aggregator->start();
  exec.advanceBy(600s);
  for (int i = 0; i < 100; ++i) aggregator->recordSwitcherOpen();
  ASSERT_EQ(sent.size(), 1u);
  aggregator->recordAppSwitch();
  exec.advanceBy(3000s);  // 3600 s after start
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(property(1, "session_minutes"), QStringLiteral("50"));
}

// The open recorded before the start is kept, or there would be nothing to send. Only the period
// begins again, so the summary says 60 minutes and not 70.
TEST_F(AggregatorTest, StartRestartsThePeriodAndReplacesTheTimer) {
  aggregator->recordSwitcherOpen();
  exec.advanceBy(600s);
  aggregator->start();
  aggregator->start();
  exec.advanceBy(3600s);
  ASSERT_EQ(sent.size(), 1u) << "one timer, not two";
  EXPECT_EQ(property(0, "session_minutes"), QStringLiteral("60"));
}

TEST_F(AggregatorTest, StopSendsTheLastPeriodOnceAndEndsTheTimer) {
  aggregator->start();
  aggregator->recordSwitcherOpen();
  aggregator->stop();
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_FALSE(aggregator->hasFlushTimer());
  // Counting still works after the stop, but no timer is left to send the result.
  aggregator->recordSwitcherOpen();
  exec.advanceBy(7200s);
  EXPECT_EQ(sent.size(), 1u) << "no timer runs after stop";
}

// The flush has already reset the counts, so the stop finds an empty period.
TEST_F(AggregatorTest, StopRightAfterAFlushSendsNothing) {
  aggregator->start();
  aggregator->recordAppSwitch();
  aggregator->flush();
  aggregator->stop();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(AggregatorTest, ATimerFiringAfterTheAggregatorIsGoneDoesNothing) {
  aggregator->start();
  aggregator->recordSwitcherOpen();
  // The pending timer must not keep the aggregator alive. The recorded open is lost, as
  // destruction sends nothing; only a stop or a flush would have sent it.
  aggregator.reset();
  exec.advanceBy(7200s);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AggregatorTest, PeriodsRunOnTheMonotonicClock) {
  aggregator->start();
  // Nothing is counted in this test, so the start of the period can move by 90 s only through the
  // empty flush.
  const MonotonicTime started = aggregator->periodStart();
  exec.advanceBy(90s);
  aggregator->flush();
  EXPECT_EQ(aggregator->periodStart(), started + 90s) << "an empty flush restarts the period now";
}

}  // namespace
}  // namespace quorvix::test
