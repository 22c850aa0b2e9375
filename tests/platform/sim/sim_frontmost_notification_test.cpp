// Every change of the frontmost application is reported with didActivateApplication, whichever simulated
// call made it, once, on the main queue of the workspace's executor.
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvix::sim {
namespace {

// Application 10 is in front and has window 2 on the current Space 5 and window 3 on Space 6, so
// it can be asked to change Spaces without a change of application. Application 12 is
// background-only and refuses activation.
const char* const kDesktop = R"({
  "permissions": { "accessibility": true },
  "displays": [ { "id": 1, "frame": { "x": 0, "y": 0, "width": 100, "height": 100 },
                  "spaces": [ { "id": 5, "current": true }, { "id": 6 } ] } ],
  "applications": [
    { "pid": 10, "bundleIdentifier": "com.example.a", "name": "A", "active": true },
    { "pid": 11, "bundleIdentifier": "com.example.b", "name": "B", "hidden": true },
    { "pid": 12, "name": "daemon", "activationPolicy": "prohibited" } ],
  "windows": [
    { "number": 1, "pid": 11, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [6] },
    { "number": 2, "pid": 10, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [5] },
    { "number": 3, "pid": 10, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [6] } ]
})";

// The thread is noted at the moment of delivery, since it cannot be found out afterwards.
struct Seen {
  RunningApplicationRef application;
  bool onMainThread = false;
};

class FrontmostNotificationTest : public ::testing::Test {
 public:  // the table's steps reach the fixture through a reference
  void SetUp() override {
    ASSERT_FALSE(desktop.loadScenarioData(kDesktop, "front.json"));
    desktop.setMainExecutor(&executor);
    desktop.addObserver(WorkspaceNotificationName::didActivateApplication, [this](const WorkspaceNotification& n) {
      seen.push_back({n.application, executor.isMainThread()});
    });
  }
  void TearDown() override { desktop.setMainExecutor(nullptr); }

  RunningApplicationRef app(ProcessID pid) { return desktop.runningApplicationWithProcessIdentifier(pid); }
  // The pid must be in the model, because the result of findApplication is used without a check.
  CGError setFront(ProcessID pid, CGWindowID window) {
    const ProcessSerialNumber psn = desktop.withState([&](DesktopState& s) { return serialNumberFor(*s.findApplication(pid)); });
    return windowServer.setFrontProcessWithOptions(&psn, window, 0x200);
  }
  // A notification without an application appears as -1, so it fails the comparison instead of
  // crashing the test.
  std::vector<ProcessID> seenPids() const {
    std::vector<ProcessID> pids;
    for (const Seen& s : seen) pids.push_back(s.application ? s.application->processIdentifier() : -1);
    return pids;
  }

  // The executor is declared first and so outlives the desktop, and the desktop outlives the
  // window server and Accessibility, which refer to it.
  ManualExecutor executor;
  SimDesktop desktop;
  SimSymbolResolver symbols;
  SimWindowServer windowServer{desktop, symbols};
  SimAccessibility accessibility{desktop, symbols};
  std::vector<Seen> seen;
};

TEST_F(FrontmostNotificationTest, EachChangeOfTheFrontmostApplicationIsPostedOnceAndNothingElseIs) {
  using Step = std::function<void(FrontmostNotificationTest&)>;
  const struct {
    const char* name;
    Step change;
    std::vector<ProcessID> notified;
  } cases[] = {
      {"activating another application", [](auto& t) { EXPECT_TRUE(t.app(11)->activate(0)); }, {11}},
      {"activating the frontmost application", [](auto& t) { EXPECT_TRUE(t.app(10)->activate(0)); }, {}},
      {"activating a background-only process", [](auto& t) { EXPECT_FALSE(t.app(12)->activate(0)); }, {}},
      {"set-front naming another application's window",
       [](auto& t) { EXPECT_EQ(t.setFront(11, 1), kCGErrorSuccess); }, {11}},
      {"set-front of another application naming no window",
       [](auto& t) { EXPECT_EQ(t.setFront(11, 0), kCGErrorSuccess); }, {11}},
      {"set-front naming a window of the frontmost application on another Space",
       [](auto& t) { EXPECT_EQ(t.setFront(10, 3), kCGErrorSuccess); }, {}},
      {"set-front refused by the window server",
       [](auto& t) {
         // The fault makes the call fail, and a failed set-front must neither change the front nor
         // report anything.
         WindowServerFaults faults;
         faults.setFrontProcessError = kCGErrorFailure;
         t.windowServer.setFaults(faults);
         EXPECT_EQ(t.setFront(11, 1), kCGErrorFailure);
       },
       {}},
      {"set-front, then the ordinary activation of the same application",
       [](auto& t) {
         // This already brings application 11 to the front, so the activation after it succeeds
         // without a second notification.
         EXPECT_EQ(t.setFront(11, 1), kCGErrorSuccess);
         EXPECT_TRUE(t.app(11)->activate(0));
       },
       {11}},
      {"the accessibility frontmost setter",
       [](auto& t) {
         EXPECT_EQ(t.accessibility.setAttributeValue(SimAccessibility::applicationElement(11),
                                                     kAXFrontmostAttribute, true),
                   AXError::success);
       },
       {11}},
      {"two changes in a row",
       [](auto& t) {
         // Unlike the desktop's change observers, these notifications are not merged: 11 and then
         // 10 are both reported, in order, even though the queue runs only afterwards.
         EXPECT_TRUE(t.app(11)->activate(0));
         EXPECT_EQ(t.setFront(10, 2), kCGErrorSuccess);
       },
       {11, 10}},
  };
  // Several cases leave application 11 in front and the next load puts 10 back. A notification for
  // that would show up as an extra pid, so the table also proves that a load reports none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(desktop.loadScenarioData(kDesktop, "front.json"));  // observers stay across loads
    // Removes the fault set by the refused case, which would otherwise make the later set-front
    // calls fail.
    windowServer.setFaults({});
    seen.clear();
    c.change(*this);
    EXPECT_TRUE(seen.empty()) << "delivered on the main queue, not inside the call";
    executor.runUntilIdle();
    EXPECT_EQ(seenPids(), c.notified);
    for (const Seen& s : seen) {
      EXPECT_TRUE(s.onMainThread);
      // The workspace's own handle of the process that is now frontmost.
      EXPECT_EQ(s.application, app(s.application->processIdentifier()));
    }
    if (!c.notified.empty()) {
      // After several changes the last one reported must be the application that is really in
      // front.
      EXPECT_EQ(desktop.frontmostApplication(), app(c.notified.back()));
    }
  }
}

TEST_F(FrontmostNotificationTest, ASetFrontOnABackgroundQueueIsReportedOnTheMainQueue) {
  executor.submit(QueueQoS::userInteractive, [this] { EXPECT_EQ(setFront(11, 1), kCGErrorSuccess); });
  // Runs the background job alone and not the main queue, so the notification is still waiting at
  // the next line.
  ASSERT_TRUE(executor.runNextJob());
  EXPECT_TRUE(seen.empty());
  executor.runUntilIdle();
  // An ASSERT, because seen[0] is read right after it.
  ASSERT_EQ(seenPids(), std::vector<ProcessID>{11});
  EXPECT_TRUE(seen[0].onMainThread);
}

TEST_F(FrontmostNotificationTest, AnApplicationAddedWithoutASerialIsReportedOnlyWhenItComesForward) {
  // Straight into the model, as a test or the mock lab adds one: no serial yet, already frontmost.
  desktop.withState([](DesktopState& s) {
    ApplicationState added;
    added.pid = 20;
    added.bundleIdentifier = QStringLiteral("com.example.added");
    s.applications.push_back(added);
    s.setFrontmost(20);
  });
  // Neither this refusal nor the next activation moves the front away from process 20. The missing
  // serial must not make them look like a change.
  EXPECT_FALSE(app(12)->activate(0));  // refused: the front stays where it was
  EXPECT_TRUE(app(20)->activate(0));
  executor.runUntilIdle();
  EXPECT_TRUE(seen.empty());
  // Application 10 was also in front before the model was edited. It is still reported, so the
  // comparison is with the front just before the call and not with the last one known from a
  // notification.
  EXPECT_TRUE(app(10)->activate(0));
  executor.runUntilIdle();
  EXPECT_EQ(seenPids(), std::vector<ProcessID>{10});
}

}  // namespace
}  // namespace quorvix::sim
