// Reading the current Space of a display and switching to a Space, on virtual time.
#include "activation_harness.h"
#include "windows/space_switching_service.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

// Runs the Space switching service against the simulated desktop, where time passes only when a
// test drives it, so durations can be compared exactly. A switch is a request followed by repeated
// reads of the display list until the wanted Space is current or the schedule runs out. timeChecks
// hooks into those reads to record when they happen, and has to be called before switchTo, which
// sets the start they are measured from.
struct SpaceSwitching : ::testing::Test {
  ActivationHarness h;
  std::vector<Duration> checkTimes;  // when the display list was read, from the switch request
  MonotonicTime start;

  void SetUp() override { h.loadFixture("targets.json"); }

  void timeChecks(sim::WindowServerFaults faults = {}) {
    // The hook returns the display list unchanged and serves only to note the time. It is added to
    // the caller's faults because both have to be installed in the same call.
    faults.editManagedDisplaySpaces = [this](const QVariant& answer) {
      checkTimes.push_back(h.exec.now() - start);
      return answer;
    };
    h.windowServer.setFaults(faults);
  }

  struct Outcome {
    std::optional<bool> answer;
    Duration took{0};
  };
  // Runs a switch in a main task and drives time until it answers (or `limit` passes).
  Outcome switchTo(CGSSpaceID space, Duration limit = 5s, std::optional<Duration> cancelAfter = std::nullopt) {
    SpaceSwitchingService service(h.clock, h.symbols);
    Outcome outcome;
    start = h.exec.now();
    TaskHandle task = startMainTask(h.clock, [&](CancellationToken token) -> Task<> {
      // If the limit passes before the service answers, this stays empty, which a test can tell
      // apart from an answer of false.
      outcome.answer = co_await service.switchToSpace(space, token);
      // The time is taken inside the task, at the moment of the answer. After the drive below it
      // would just be the whole limit.
      outcome.took = h.exec.now() - start;
    });
    if (cancelAfter) {
      h.drive(*cancelAfter);
      task.cancel();
    }
    // The time already driven before a cancel is subtracted, so the total remains the limit: 100
    // ms and then 4.9 s of 5 s.
    h.drive(limit - cancelAfter.value_or(Duration::zero()));
    return outcome;
  }
  std::optional<sim::SpaceID> currentSpace(std::size_t display) {
    return h.state([&](const sim::DesktopState& s) { return s.displays[display].currentSpace; });
  }
};

// Display indexes count from 1. A missing or out-of-range index falls back to the first display
// that has a current Space, so index 3 gives 20 when the first display has none. A valid index
// never falls back, even if its display has no current Space.
TEST_F(SpaceSwitching, CurrentSpaceOfADisplay) {
  const struct {
    const char* name;
    std::optional<sim::SpaceID> firstDisplayCurrent;
    std::optional<int> displayIndex;
    std::optional<CGSSpaceID> expected;
  } cases[] = {
      {"first display", 10, 1, 10},
      {"second display", 10, 2, 20},
      {"no index", 10, std::nullopt, 10},
      {"index below 1", 10, 0, 10},
      {"index beyond the list", std::nullopt, 3, 20},
      {"the indexed display has none: no other display is consulted", std::nullopt, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    // Set anew for each row, since the desktop is shared and some rows leave the first display
    // without a current Space.
    h.state([&](sim::DesktopState& s) { s.displays[0].currentSpace = c.firstDisplayCurrent; });
    SpaceSwitchingService service(h.clock, h.symbols);
    EXPECT_EQ(service.currentSpaceID(c.displayIndex), c.expected) << c.name;
  }
  sim::WindowServerFaults noConnection;
  noConnection.mainConnectionID = 0;
  h.windowServer.setFaults(noConnection);
  EXPECT_EQ(SpaceSwitchingService(h.clock, h.symbols).currentSpaceID(1), std::nullopt);
}

TEST_F(SpaceSwitching, AlreadyCurrentOrUnknownSpacesAnswerAtOnce) {
  const Outcome current = switchTo(20);
  EXPECT_EQ(current.answer, true);
  const Outcome unknown = switchTo(99);
  EXPECT_EQ(unknown.answer, false);
  EXPECT_EQ(unknown.took, Duration::zero());
  // Neither call may have sent a request. Space 20 is already showing, and 99 belongs to no
  // display.
  EXPECT_EQ(h.calls.count(QStringLiteral("SLSManagedDisplaySetCurrentSpace")), 0);
}

// The reads after the request come at 0, 80, 200 and 380 ms. The switch happens at 300, between
// the third and the fourth, so the answer comes at 380.
TEST_F(SpaceSwitching, ASwitchTakingEffectAfter300msIsSeenAtTheFourthCheck) {
  sim::WindowServerFaults faults;
  faults.spaceSwitchDelay = 300ms;
  timeChecks(faults);
  const Outcome outcome = switchTo(21);
  EXPECT_EQ(outcome.answer, true);
  EXPECT_EQ(outcome.took, 380ms);
  // The first read is the already-current test before the request.
  EXPECT_EQ(checkTimes, (std::vector<Duration>{0ms, 0ms, 80ms, 200ms, 380ms}));
  EXPECT_EQ(h.callsMatching({QStringLiteral("SLSCopyManagedDisplayForSpace"), QStringLiteral("SLSManagedDisplaySet")}),
            (QStringList{QStringLiteral("SLSCopyManagedDisplayForSpace(23043, 21)"),
                         QStringLiteral("SLSManagedDisplaySetCurrentSpace(23043, DISPLAY-TWO, 21)")}));
  EXPECT_EQ(currentSpace(1), 21u);
}

TEST_F(SpaceSwitching, ASwitchThatNeverHappensAnswersFalseAfterTheWholeSchedule) {
  sim::WindowServerFaults faults;
  faults.spaceSwitchDelay.reset();
  timeChecks(faults);
  const Outcome outcome = switchTo(21);
  EXPECT_EQ(outcome.answer, false);
  EXPECT_EQ(outcome.took, 2200ms);
  // The waits between checks grow: 80, 120, 180, 260, 360, 500 and 700 ms, 2200 in all. A change
  // to the schedule has to be carried into these sums.
  EXPECT_EQ(checkTimes, (std::vector<Duration>{0ms, 0ms, 80ms, 200ms, 380ms, 640ms, 1000ms, 1500ms, 2200ms}));
}

// Cancelling ends the waiting but not the checking. Three reads were done by 100 ms, and the other
// six follow at once, which makes nine with no further time spent.
TEST_F(SpaceSwitching, ACancelledCallerGetsItsAnswerAfterTheRemainingChecksWithoutWaiting) {
  sim::WindowServerFaults faults;
  faults.spaceSwitchDelay.reset();
  timeChecks(faults);
  const Outcome outcome = switchTo(21, 5s, 100ms);
  EXPECT_EQ(outcome.answer, false);
  EXPECT_EQ(outcome.took, 100ms);
  EXPECT_EQ(checkTimes.size(), 9u);
}

// Without the list, the service can't tell whether the Space is already current, so it sends the
// request and then checks in vain to the end. False therefore means that the switch was not seen,
// not that it didn't happen.
TEST_F(SpaceSwitching, WithoutTheDisplayListTheSwitchIsRequestedButNeverSeen) {
  h.symbols.removeSymbol(kSkyLightLibraryPath, "SLSCopyManagedDisplaySpaces");
  const Outcome outcome = switchTo(21);
  EXPECT_EQ(outcome.answer, false);
  EXPECT_EQ(outcome.took, 2200ms);
  EXPECT_EQ(h.calls.count(QStringLiteral("SLSManagedDisplaySetCurrentSpace")), 1);
  EXPECT_EQ(currentSpace(1), 21u);  // it did happen; nobody could see it
}

TEST_F(SpaceSwitching, MissingFunctionsAnswerFalseWithoutAnyCall) {
  for (const char* symbol : {"SLSCopyManagedDisplayForSpace", "SLSManagedDisplaySetCurrentSpace", "SLSMainConnectionID"}) {
    // A removed function would stay missing for the next symbol, so each one gets its own harness
    // and is tested alone.
    ActivationHarness fresh;
    fresh.loadFixture("targets.json");
    fresh.symbols.removeSymbol(kSkyLightLibraryPath, symbol);
    SpaceSwitchingService service(fresh.clock, fresh.symbols);
    std::optional<bool> answer;
    startMainTask(fresh.clock, [&](CancellationToken token) -> Task<> { answer = co_await service.switchToSpace(21, token); });
    // Three seconds is longer than the full 2200 ms schedule, so an answer is due even if the
    // service were to run all its checks.
    fresh.drive(3s);
    EXPECT_EQ(answer, false) << symbol;
    EXPECT_EQ(fresh.calls.count(QStringLiteral("SLSManagedDisplaySetCurrentSpace")), 0) << symbol;
  }
}

}  // namespace
}  // namespace quorvix::test
