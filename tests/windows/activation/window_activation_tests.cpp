// Window and application activation over the simulated desktop, on virtual time: which path an
// activation takes, what it asks of the window server and Accessibility, in which order, and what it logs.
#include "activation_harness.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

using sim::SimAccessibility;

// The three rectangles are the bounds the window records carry into an activation. kNotesFrame,
// for example, comes back as bounds=1700,100,700,500 in the target line of the first test, so a
// changed number must be changed there too.
const QRectF kReportFrame(900, 500, 500, 300);     // window 501, Space 10 (current), display 1
const QRectF kQuarterlyFrame(100, 100, 800, 600);  // window 502, Space 11, display 1
const QRectF kNotesFrame(1700, 100, 700, 500);     // window 503, Space 21, display 2 (20 current)

// Filter for the calls that change something. An entry covers a family of calls: "_SLPS" takes in
// _SLPSSetFrontProcessWithOptions, and "AXUIElementPerformAction" takes in AXRaise on window 503.
// Reads such as AXUIElementCopyAttributeValue are not in the list, which keeps the expected
// sequences below short. A new kind of changing call has to be added here, or the tests that
// compare whole sequences will not see it.
const QStringList kWriteCalls = {QStringLiteral("panel hide"),
                                 QStringLiteral("unhide"),
                                 QStringLiteral("activateWithOptions"),
                                 QStringLiteral("_SLPS"),
                                 QStringLiteral("SLPS"),
                                 QStringLiteral("SLSSpaceSetFrontPSN"),
                                 QStringLiteral("SLSManagedDisplaySetCurrentSpace"),
                                 QStringLiteral("AXUIElementSetAttributeValue"),
                                 QStringLiteral("AXUIElementPerformAction")};

// Shared setup for the activation tests. The order is fixed: SetUp loads targets.json, activate()
// notes the virtual start time and begins the activation, h.drive() lets virtual time pass, and
// only then are calls, log lines and desktop state compared. Tests that need several independent
// runs build their own harness inside a loop instead.
struct WindowActivation : ::testing::Test {
  ActivationHarness h;
  MonotonicTime start;

  void SetUp() override { h.loadFixture("targets.json"); }

  // Both records belong to process 500. notes() lies on Space 21 of the second display, which is
  // not current and so needs a Space change; report() lies on the current Space 10.
  SwitcherWindow notes() { return serverWindow(500, 503, 21, 2, false, kNotesFrame, QStringLiteral("Notes")); }
  SwitcherWindow report() { return serverWindow(500, 501, 10, 1, true, kReportFrame, QStringLiteral("Report")); }

  // The start time is taken before the call, so since() also counts any time the activation itself
  // uses. The call only begins the work; the test has to drive the executor to see the rest.
  void activate(const SwitcherWindow& window) {
    start = h.exec.now();
    h.activation().activateWindow(window);
  }
  // A missing message records a failure and gives -1 instead of dereferencing an empty optional.
  // No expected time is negative, so the comparison at the call site fails as well.
  Duration since(const QString& prefix) const {
    const auto time = h.timeOf(prefix);
    EXPECT_TRUE(time) << prefix.toStdString();
    return time ? *time - start : Duration(-1);
  }
  // All other faults keep their defaults. kCGErrorFailure is the value logged as setFront=1000,
  // and it pushes the activation off the window-server path onto the ordinary one.
  void failSetFront() {
    sim::WindowServerFaults faults;
    faults.setFrontProcessError = kCGErrorFailure;
    h.windowServer.setFaults(faults);
  }
  // The application is dereferenced without a check, so pid must be one the loaded scenario still
  // holds.
  std::optional<sim::WindowNumber> focusedWindow(sim::ProcessID pid) {
    return h.state([&](const sim::DesktopState& s) { return s.findApplication(pid)->focusedWindow; });
  }
  // The index counts from 0 while window records count displays from 1: currentSpace(1) is the
  // display that notes() calls 2.
  std::optional<sim::SpaceID> currentSpace(std::size_t display) {
    return h.state([&](const sim::DesktopState& s) { return s.displays[display].currentSpace; });
  }
  sim::ProcessID frontmost() {
    return h.state([](const sim::DesktopState& s) { return s.frontmostApplication()->pid; });
  }
};

// Builds the whole 256-byte record for one phase. Everything not set here is zero, so comparing
// complete arrays also catches a stray byte at an offset nobody named.
QByteArray expectedFocusRecord(std::uint8_t phase, CGWindowID window) {
  QByteArray bytes(256, '\0');
  bytes[4] = '\xF8';
  bytes[8] = static_cast<char>(phase);
  // Eight bytes replace eight, so the array keeps its length and the later offsets stay put.
  for (int offset : {32, 40}) bytes.replace(offset, 8, QByteArray::fromHex("000000000000F0BF"));
  bytes[58] = '\x10';
  // The window number is stored lowest byte first. 503 is 0x1F7, so bytes 60 and 61 become F7 and
  // 01, and bytes 62 and 63 stay 0.
  for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>(window >> (8 * i));
  return bytes;
}

TEST_F(WindowActivation, AWindowOnAnotherSpaceIsBroughtForwardByTheWindowServer) {
  activate(notes());
  // Three seconds is far beyond the 240 ms at which the result is logged, so any late extra call
  // would still show up in the sequences below.
  h.drive(3s);

  const auto records = h.windowServer.postedEventRecords();
  // Fatal on purpose: the next lines index both records.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].pid, 500);
  EXPECT_EQ(records[0].bytes, expectedFocusRecord(1, 503));
  EXPECT_EQ(records[1].bytes, expectedFocusRecord(2, 503));

  // No Space switch and no ordinary activation; the origin Space keeps its front process.
  EXPECT_EQ(h.callsMatching(kWriteCalls),
            (QStringList{"panel hide", "unhide(500)", "_SLPSSetFrontProcessWithOptions(pid 500, 503, 0x200)",
                         "SLPSPostEventRecordTo(pid 500, phase 1, window 503)",
                         "SLPSPostEventRecordTo(pid 500, phase 2, window 503)",
                         "AXUIElementSetAttributeValue(window 503, AXMinimized, false)",
                         "AXUIElementPerformAction(window 503, AXRaise)", "SLSSpaceSetFrontPSN(23043, 20, pid 600)",
                         "AXUIElementPerformAction(window 503, AXRaise)"}));
  EXPECT_EQ(h.diagnostics,
            (QStringList{"activation target pid=500 windowID=503 spaceID=21 title=Notes bounds=1700,100,700,500",
                         "activation space begin targetSpaceID=21 isCurrentSpace=false originSpaceID=20",
                         "activation window-server-focus targetWindowID=503 setFront=0 postKey=0 postRelease=0 "
                         "raisedElement=true",
                         "activation space after-focus targetSpaceID=21 currentSpaceID=21 windowServerFocus=true",
                         "activation result verified=true path=stored-element targetWindowID=503 "
                         "matchedWindowID=503 focusedWindowID=503"}));
  // Exact equality works because time is virtual. A changed delay anywhere on this path moves the
  // number.
  EXPECT_EQ(since("activation result"), 240ms);
  EXPECT_EQ(frontmost(), 500);
  EXPECT_EQ(focusedWindow(500), 503u);
  EXPECT_EQ(currentSpace(1), 21u);
  EXPECT_EQ(h.windowServer.frontProcessOfSpace(20), 600);
  EXPECT_TRUE(h.systemLogMessages().isEmpty());
  // A task that has run to its end also gives up the handle, so nothing is left to cancel.
  EXPECT_FALSE(h.activation().focusTask());
}

// The record has an element but no window number, and without a number the window-server step
// cannot address a window. The expected sequence is therefore the ordinary activation followed by
// the full series of Accessibility writes, with a raise near its start and another at its end.
TEST_F(WindowActivation, AnAccessibilityOnlyWindowIsActivatedTheOrdinaryWayAndRaised) {
  SwitcherWindow window;
  window.accessibilityElement = SimAccessibility::windowElement(500, 502);
  window.processIdentifier = 500;
  window.displayIndex = 1;
  window.bounds = kQuarterlyFrame;
  window.title = QStringLiteral("Quarterly report");
  // The fixture starts with 502 focused, as the focusedWindowID=502 of the failing cases further
  // down shows. Moving the focus to 501 first makes the final check on 502 prove a change.
  h.state([](sim::DesktopState& s) { s.findApplication(500)->focusedWindow = 501; });
  activate(window);
  h.drive(3s);

  EXPECT_TRUE(h.diagnosticsStartingWith("activation window-server-focus").isEmpty());
  EXPECT_EQ(h.calls.count("GetProcessForPID"), 0);
  EXPECT_EQ(h.callsMatching(kWriteCalls),
            (QStringList{"panel hide", "unhide(500)", "activateWithOptions(500, 0) -> accepted",
                         "AXUIElementSetAttributeValue(window 502, AXMinimized, false)",
                         "AXUIElementSetAttributeValue(app 500, AXFrontmost, true)",
                         "AXUIElementPerformAction(window 502, AXRaise)",
                         "AXUIElementSetAttributeValue(app 500, AXFocusedWindow, window 502)",
                         "AXUIElementSetAttributeValue(app 500, AXMainWindow, window 502)",
                         "AXUIElementSetAttributeValue(window 502, AXMain, true)",
                         "AXUIElementSetAttributeValue(window 502, AXFocused, true)",
                         "AXUIElementPerformAction(window 502, AXRaise)"}));
  // The absent number is logged as targetWindowID=0, while the matched number 502 is found through
  // the element.
  EXPECT_EQ(h.diagnosticsStartingWith("activation result"),
            QStringList{"activation result verified=true path=stored-element targetWindowID=0 matchedWindowID=502 "
                        "focusedWindowID=502"});
  EXPECT_EQ(focusedWindow(500), 502u);
  EXPECT_EQ(frontmost(), 500);
}

// With set-front failing, the activation turns to a Space switch, and with that switch never
// completing it must give up waiting and go on. The test covers both fallbacks in one run.
TEST_F(WindowActivation, AFailedSetFrontAndAFailedSpaceSwitchAreLoggedAndTheApplicationStillActivates) {
  sim::WindowServerFaults faults;
  faults.setFrontProcessError = kCGErrorFailure;
  faults.spaceSwitchDelay.reset();  // never
  h.windowServer.setFaults(faults);
  activate(notes());
  // The failed switch is logged only at 2200 ms, so the run has to reach well past that point.
  h.drive(5s);

  EXPECT_EQ(h.diagnosticsStartingWith("activation window-server-focus"),
            QStringList{"activation window-server-focus targetWindowID=503 setFront=1000 postKey=1000 "
                        "postRelease=1000 raisedElement=true"});
  EXPECT_EQ(h.systemLogMessages(),
            QStringList{"activation space switch failed targetSpaceID=21 windowID=503"});
  EXPECT_EQ(since("activation space switch failed"), 2200ms);
  // The log shows postKey=1000 and postRelease=1000, yet no SLPSPostEventRecordTo appears here:
  // after a failed set-front the two posts are not attempted and carry the same error. The
  // origin's front process is not restored either. The switch is requested before the application
  // is activated.
  EXPECT_EQ(h.callsMatching({"SLPSPostEventRecordTo", "SLSSpaceSetFrontPSN", "SLSManagedDisplaySetCurrentSpace",
                             "activateWithOptions"}),
            (QStringList{"SLSManagedDisplaySetCurrentSpace(23043, DISPLAY-TWO, 21)",
                         "activateWithOptions(500, 0) -> accepted"}));
  // The raise-and-check phase runs the full sequence and succeeds on the focus the raise gives.
  EXPECT_EQ(h.calls.count("AXUIElementPerformAction(window 503, AXRaise)"), 2);
  EXPECT_EQ(frontmost(), 500);
  EXPECT_EQ(focusedWindow(500), 503u);
  // The window server never switched, but raising a window of the active application shows its Space.
  EXPECT_EQ(currentSpace(1), 21u);
}

// The counterpart of the previous test: set-front still fails, so the switch is still requested,
// but it takes effect after 150 ms. The system log must then stay empty, which shows that the
// message there depends on the switch failing and not on the path taken.
TEST_F(WindowActivation, ASuccessfulSpaceSwitchIsNotLogged) {
  sim::WindowServerFaults faults;
  faults.setFrontProcessError = kCGErrorFailure;
  faults.spaceSwitchDelay = 150ms;
  h.windowServer.setFaults(faults);
  activate(notes());
  h.drive(5s);
  EXPECT_TRUE(h.systemLogMessages().isEmpty());
  EXPECT_EQ(currentSpace(1), 21u);
  EXPECT_EQ(h.calls.count("activateWithOptions(500, 0)"), 1);
  EXPECT_EQ(focusedWindow(500), 503u);
}

TEST_F(WindowActivation, ASecondActivationSupersedesTheFirstAndCanStillBeCancelled) {
  // With raises that never give focus, verification keeps retrying, so the first task is still
  // alive when the second activation arrives.
  h.accessibility.focusModel().setRaisesToFocus(500, sim::SimFocusModel::kNever);
  activate(notes());
  h.drive(300ms);  // the first is between its first and second attempt
  const TaskHandle first = h.activation().focusTask();
  ASSERT_TRUE(first);
  // The prefix stops before the action name and so counts every action on window 503. The number
  // is frozen here to show later that the first task did nothing more.
  const int raisesOfFirst = h.calls.count("AXUIElementPerformAction(window 503");

  h.activation().activateWindow(report());
  const TaskHandle second = h.activation().focusTask();
  // Cancelling only marks the task, so isCancelled() holds at once. The task has to run again to
  // notice it, and isFinished() is therefore checked only after the next drive.
  EXPECT_TRUE(first.isCancelled());
  EXPECT_FALSE(second == first);
  h.drive(50ms);
  EXPECT_TRUE(first.isFinished());
  EXPECT_EQ(h.calls.count("AXUIElementPerformAction(window 503"), raisesOfFirst);  // stopped at its next check
  // The first ended while the handle named the second: the handle is kept, so a cancel still reaches it.
  EXPECT_TRUE(h.activation().focusTask() == second);
  h.activation().cancelPendingActivation();
  EXPECT_TRUE(second.isCancelled());
  EXPECT_FALSE(h.activation().focusTask());
  h.drive(3s);
  EXPECT_TRUE(second.isFinished());
  // One line comes from the second activateWindow() replacing the first task and one from the
  // explicit cancel. Starting an activation with nothing pending logs no such line, as the first
  // test shows.
  EXPECT_EQ(h.diagnosticsStartingWith("activation cancelPending").size(), 2);
  EXPECT_TRUE(h.diagnosticsStartingWith("activation result").isEmpty());
}

TEST_F(WindowActivation, CancellingDuringTheWindowServerWorkLetsItFinishAndStopsThere) {
  activate(notes());
  h.exec.runUntilIdle();
  // Exactly one job is waiting, so index 0 in the next check is sure to be the window-server work.
  ASSERT_EQ(h.exec.pendingJobCount(), 1u);
  EXPECT_EQ(h.exec.jobQoS(0), QueueQoS::userInteractive);
  h.activation().cancelPendingActivation();
  h.drive(3s);

  // The four lines are the target, the beginning of the Space step, the cancel, and the outcome of
  // the job that was already queued. The after-focus line is absent because the task stops once
  // that job returns.
  EXPECT_EQ(h.diagnostics.size(), 4);
  EXPECT_EQ(h.diagnostics.last(), "activation window-server-focus targetWindowID=503 setFront=0 postKey=0 "
                                  "postRelease=0 raisedElement=true");
  EXPECT_EQ(h.calls.count("SLSManagedDisplaySetCurrentSpace"), 0);
  EXPECT_EQ(h.calls.count("activateWithOptions"), 0);
  // The focused window is not even read, so verification did not begin.
  EXPECT_EQ(h.calls.count("AXUIElementCopyAttributeValue(app 500, AXFocusedWindow)"), 0);
  EXPECT_EQ(frontmost(), 500);  // the step that had begun completed
}

// Without Accessibility trust there is no verification that could succeed later, so the refusal
// itself leads to a second request. The case needs all three conditions: no trust, an application
// that refuses, and a failing set-front that rules out the window-server path.
TEST_F(WindowActivation, UntrustedWithARefusedActivationAsksTwice) {
  h.state([](sim::DesktopState& s) {
    s.permissions.accessibilityTrusted = false;
    s.findApplication(500)->activationPolicy = ActivationPolicy::prohibited;  // refuses to activate
  });
  failSetFront();
  activate(notes());
  h.drive(3s);
  EXPECT_EQ(h.callsMatching({"activateWithOptions"}),
            (QStringList{"activateWithOptions(500, 0) -> refused", "activateWithOptions(500, 0) -> refused"}));
  // The window-server step still ran, with the element a remote token named.
  EXPECT_EQ(h.diagnosticsStartingWith("activation window-server-focus"),
            QStringList{"activation window-server-focus targetWindowID=503 setFront=1000 postKey=1000 "
                        "postRelease=1000 raisedElement=true"});
  // No attribute is read without trust, and since nothing is verified there is no result line.
  EXPECT_EQ(h.calls.count("AXUIElementCopyAttributeValue"), 0);
  EXPECT_TRUE(h.diagnosticsStartingWith("activation result").isEmpty());
}

// Without trust the element is looked for by trying tokens one after another. With no latency, 504
// tokens are asked and window 503 is raised. With 1 ms of latency the search ends after 251, short
// of the 504 it would need, so no raise follows.
TEST_F(WindowActivation, TheRemoteTokenSearchStopsAfterItsBudget) {
  const struct {
    Duration latency;
    int tokensAsked;
    bool raised;
  } cases[] = {{Duration::zero(), 504, true}, {1ms, 251, false}};
  for (const auto& c : cases) {
    ActivationHarness fresh;
    fresh.loadFixture("targets.json");
    fresh.state([](sim::DesktopState& s) { s.permissions.accessibilityTrusted = false; });
    // The latency is charged to the harness clock, so the budget can run out without the test
    // really waiting.
    fresh.accessibility.setLatency(&fresh.clock, Duration::zero(), c.latency);
    fresh.activation().activateWindow(notes());
    fresh.drive(3s);
    EXPECT_EQ(fresh.calls.count("_AXUIElementCreateWithRemoteToken"), c.tokensAsked);
    EXPECT_EQ(fresh.calls.count("AXUIElementPerformAction(window 503, AXRaise)"), c.raised ? 1 : 0);
    // The application comes to the front in both cases: only the raise depends on finding the
    // element.
    EXPECT_EQ(fresh.state([](const sim::DesktopState& s) { return s.frontmostApplication()->pid; }), 500);
  }
}

// Each row takes one function away. Without the set-front or the post function the whole
// window-server step is left out and one ordinary activation replaces it. Without
// SLSSpaceSetFrontPSN only the origin Space loses its front process.
TEST_F(WindowActivation, MissingFunctionsLeaveTheirStepsOut) {
  const struct {
    const char* library;
    const char* symbol;
    bool windowServerFocus;
    bool originRestored;
  } cases[] = {
      {kHIServicesLibraryPath, "GetProcessForPID", true, true},  // "_GetProcessForPID" stands in
      {kSkyLightLibraryPath, "_SLPSSetFrontProcessWithOptions", false, false},
      {kSkyLightLibraryPath, "SLPSPostEventRecordTo", false, false},
      {kSkyLightLibraryPath, "SLSSpaceSetFrontPSN", true, false},
  };
  // Every case has its own harness, so a symbol removed for one row is present again for the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    ActivationHarness fresh;
    fresh.loadFixture("targets.json");
    fresh.symbols.removeSymbol(c.library, c.symbol);
    fresh.activation().activateWindow(notes());
    fresh.drive(3s);
    EXPECT_EQ(fresh.diagnosticsStartingWith("activation window-server-focus").size(), c.windowServerFocus ? 1 : 0);
    EXPECT_EQ(fresh.calls.count("activateWithOptions"), c.windowServerFocus ? 0 : 1);
    // Space 20 has no recorded front process unless the restoring step ran, so an empty optional
    // means that the step was left out.
    EXPECT_EQ(fresh.windowServer.frontProcessOfSpace(20).has_value(), c.originRestored);
    // Whatever is missing, the window still ends up focused and the result is logged once.
    EXPECT_EQ(fresh.diagnosticsStartingWith("activation result verified=true").size(), 1);
  }
}

// Covers two forms of the same situation: a process identifier that no longer belongs to a running
// application, and no identifier at all. Both end before a task is created.
TEST_F(WindowActivation, AWindowWhoseProcessEndedOnlyHidesThePanel) {
  ASSERT_TRUE(h.desktop.terminateApplication(500));
  SwitcherWindow withoutProcess = notes();
  withoutProcess.processIdentifier.reset();
  for (const SwitcherWindow& window : {notes(), withoutProcess}) {
    // Both rounds use the same harness, so the first round's calls and log lines have to go before
    // the second is compared.
    h.calls.clear();
    h.diagnostics.clear();
    activate(window);
    h.drive(3s);
    EXPECT_EQ(h.callsMatching(kWriteCalls), QStringList{"panel hide"});
    EXPECT_EQ(h.diagnostics.size(), 1);
    EXPECT_FALSE(h.activation().focusTask());
  }
}

// report() is on the current Space and set-front fails, so the timing is that of the raise
// attempts alone. Focus on the third raise gives a verified result at 640 ms; with no focus at all
// the schedule ends at 2030 ms with verified=false. A refused activation is requested a second
// time, which makes the count 2.
TEST_F(WindowActivation, VerificationRetriesOnItsScheduleAndFallsBackToAnOrdinaryActivation) {
  const struct {
    const char* name;
    int raisesToFocus;
    bool activationAccepted;
    QString result;
    Duration resultAt;
    int activations;
  } cases[] = {
      // Each attempt of the full raise sequence raises twice: the third raise is in the second attempt.
      {"second attempt", 3, true,
       "activation result verified=true path=stored-element targetWindowID=501 matchedWindowID=501 "
       "focusedWindowID=501",
       640ms, 1},
      {"never, activation accepted", sim::SimFocusModel::kNever, true,
       "activation result verified=false path=stored-element targetWindowID=501 matchedWindowID=501 "
       "focusedWindowID=502",
       2030ms, 1},
      {"never, activation refused", sim::SimFocusModel::kNever, false,
       "activation result verified=false path=stored-element targetWindowID=501 matchedWindowID=501 "
       "focusedWindowID=502",
       2030ms, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActivationHarness fresh;
    fresh.loadFixture("targets.json");
    sim::WindowServerFaults faults;
    faults.setFrontProcessError = kCGErrorFailure;
    fresh.windowServer.setFaults(faults);
    fresh.accessibility.focusModel().setRaisesToFocus(500, c.raisesToFocus);
    if (!c.activationAccepted)
      fresh.state([](sim::DesktopState& s) { s.findApplication(500)->activationPolicy = ActivationPolicy::prohibited; });
    // Latency of every Accessibility call shows on the service's clock, not on the schedule's timers.
    fresh.accessibility.setLatency(&fresh.clock, 1ms);
    const MonotonicTime begin = fresh.exec.now();
    fresh.activation().activateWindow(report());
    fresh.drive(4s);
    EXPECT_EQ(fresh.diagnosticsStartingWith("activation result"), QStringList{c.result});
    // Exact despite the 1 ms latency, because that time goes to the other clock and does not push
    // the timers back.
    EXPECT_EQ(*fresh.timeOf("activation result") - begin, c.resultAt);
    // A failed verification is written to the system log with the same text as the diagnostic
    // line; a successful one stays out of it.
    EXPECT_EQ(fresh.systemLogMessages(), c.result.contains("verified=false") ? QStringList{c.result} : QStringList{});
    EXPECT_EQ(fresh.calls.count("activateWithOptions"), c.activations);
    // Confirms that the latency was really applied. Otherwise the exact times above would prove
    // nothing about it.
    EXPECT_GT(fresh.clock.charged(), Duration::zero());
  }
}

TEST_F(WindowActivation, ApplicationActivationCancelsHidesUnhidesAndActivates) {
  // Keeps the window activation unfinished at 300 ms, so that activateApplication() has something
  // to cancel.
  h.accessibility.focusModel().setRaisesToFocus(500, sim::SimFocusModel::kNever);
  activate(notes());
  h.drive(300ms);
  // Drops what the window activation did, so that the sequences below hold only the effects of
  // activateApplication().
  h.calls.clear();
  h.diagnostics.clear();
  h.state([](sim::DesktopState& s) { s.findApplication(600)->bundleIdentifier.reset(); });
  h.activation().activateApplication(h.workspace.runningApplicationWithProcessIdentifier(600));
  // No drive() comes before these checks: cancelling, hiding, unhiding and activating are all done
  // when the call returns.
  EXPECT_EQ(h.diagnostics, (QStringList{"activation cancelPending", "activation app bundle=com.example.other pid=600"}));
  EXPECT_EQ(h.callsMatching(kWriteCalls),
            (QStringList{"panel hide", "unhide(600)", "activateWithOptions(600, 0) -> accepted"}));
  EXPECT_FALSE(h.activation().focusTask());
}

// Fractions are cut, so -3.7 gives -3 and not -4, and a negative width of -20.5 gives 20. Infinity
// and NaN become 0, whereas a finite number that is too large, such as 1e30, is held at the
// greatest 64-bit signed value.
TEST(BoundsDescription, TruncatesTowardZeroWithNonNegativeExtents) {
  const struct {
    QRectF rect;
    const char* text;
  } cases[] = {
      {QRectF(10.9, -3.7, 100.5, 50.99), "10,-3,100,50"},
      {QRectF(0, 0, -20.5, -10), "0,0,20,10"},
      {QRectF(qInf(), qQNaN(), 1e30, 5), "0,0,9223372036854775807,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(boundsDescription(c.rect), c.text);
}

}  // namespace
}  // namespace quorvix::test
