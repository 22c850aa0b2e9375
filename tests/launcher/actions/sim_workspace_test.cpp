// The simulated workspace's notifications and the model changes behind them.
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_desktop.h"

#include <gtest/gtest.h>

namespace quorvix::sim {
namespace {

using N = WorkspaceNotificationName;

// Drives a simulated desktop through launch, terminate and activate calls and checks both the
// changed model and the notifications that follow. SetUp loads this scenario and registers one
// observer per notification kind, each appending to a shared record. Changes take effect inside
// the call, but deliveries wait in the manual executor until runUntilIdle, so a test can look at
// the state between the two. Without an executor, delivery happens inside the posting call.
const char* const kTwoApps = R"({
  "displays": [ { "id": 1, "frame": { "x": 0, "y": 0, "width": 100, "height": 100 },
                  "spaces": [ { "id": 5, "current": true } ] } ],
  "applications": [
    { "pid": 10, "bundleIdentifier": "com.example.a", "name": "A", "active": true },
    { "pid": 11, "bundleIdentifier": "com.example.b", "name": "B" },
    { "pid": 12, "name": "daemon", "activationPolicy": "prohibited" } ],
  "windows": [
    { "number": 1, "pid": 11, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [5] },
    { "number": 2, "pid": 10, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [5] } ]
})";

struct Seen {
  N name;
  // Holds the application reference itself, so a test can still inspect an application after the
  // model has dropped it.
  RunningApplicationRef application;
};

class SimWorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader's result is false on success, so ASSERT_FALSE means the scenario was accepted.
    ASSERT_FALSE(desktop.loadScenarioData(kTwoApps, "two.json"));
    desktop.setMainExecutor(&executor);
    // Tokens are stored in the order of this list, which makes tokens[2] the activation observer
    // that a later test removes.
    for (N name : {N::didLaunchApplication, N::didTerminateApplication, N::didActivateApplication})
      tokens.push_back(desktop.addObserver(name, [this](const WorkspaceNotification& n) {
        EXPECT_TRUE(executor.isMainThread());
        seen.push_back({n.name, n.application});
      }));
  }

  std::vector<N> names() const {
    std::vector<N> result;
    for (const auto& s : seen) result.push_back(s.name);
    return result;
  }

  // Declared before desktop, which is given a pointer to it, so that it is destroyed after
  // desktop.
  ManualExecutor executor;
  SimDesktop desktop;
  std::vector<WorkspaceObserverToken> tokens;
  std::vector<Seen> seen;
};

TEST_F(SimWorkspaceTest, LaunchTerminateAndActivateChangeTheModelAndNotifyInOrder) {
  ApplicationState app;
  app.bundleIdentifier = QStringLiteral("com.example.new");
  app.localizedName = QStringLiteral("New");
  app.active = true;
  const auto launched = desktop.launchApplication(app);
  ASSERT_TRUE(launched);
  EXPECT_EQ(launched->processIdentifier(), 13);  // the next free pid
  ASSERT_TRUE(desktop.terminateApplication(11));
  ASSERT_TRUE(desktop.activateApplication(10));
  // The three changes are already made, yet nothing is delivered before the executor runs.
  EXPECT_TRUE(seen.empty());

  executor.runUntilIdle();
  // Launching an active application yields two notifications, launch and then activation. Pid 10
  // lost its active state to the new application, so activating it again is a real change and
  // gives the fourth.
  EXPECT_EQ(names(), (std::vector{N::didLaunchApplication, N::didActivateApplication, N::didTerminateApplication,
                                  N::didActivateApplication}));
  EXPECT_EQ(seen[0].application, launched);
  EXPECT_EQ(seen[1].application, launched);
  EXPECT_TRUE(seen[2].application->isTerminated());
  EXPECT_EQ(seen[2].application->processIdentifier(), 11);
  EXPECT_EQ(seen[3].application, desktop.frontmostApplication());
  desktop.withState([](const DesktopState& s) {
    EXPECT_FALSE(s.findApplication(11));
    EXPECT_FALSE(s.findWindow(1));  // its windows went with it
    EXPECT_TRUE(s.findWindow(2));
  });
}

TEST_F(SimWorkspaceTest, RefusedChangesNotifyNothing) {
  ApplicationState duplicate;
  duplicate.pid = 10;
  EXPECT_FALSE(desktop.launchApplication(duplicate));
  EXPECT_FALSE(desktop.terminateApplication(99));
  EXPECT_FALSE(desktop.activateApplication(12));  // background-only
  EXPECT_TRUE(desktop.activateApplication(10));   // already active: no change to report
  executor.runUntilIdle();
  EXPECT_TRUE(seen.empty());
  // The count includes pid 12, although its policy is prohibited.
  EXPECT_EQ(desktop.runningApplications().size(), 3u);
}

TEST_F(SimWorkspaceTest, RemovedObserverMissesPendingDeliveriesAndOthersStillGetThem) {
  // Pid 11 starts inactive, so this queues an activation notification.
  ASSERT_TRUE(desktop.activateApplication(11));
  desktop.postWorkspaceNotification({N::didActivateApplication, nullptr});  // names no application
  // Two activations are pending here, and removal before the drain must drop both.
  desktop.removeObserver(tokens[2]);
  executor.runUntilIdle();
  EXPECT_TRUE(seen.empty());

  int other = 0;
  desktop.addObserver(N::didActivateApplication, [&](const WorkspaceNotification& n) {
    EXPECT_EQ(n.application, nullptr);
    ++other;
  });
  desktop.postWorkspaceNotification({N::didActivateApplication, nullptr});
  executor.runUntilIdle();
  // The count is one because a new observer sees what is posted after it registers, not the two
  // earlier activations.
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(seen.empty());

  // Without an executor a notification arrives inside the call.
  desktop.setMainExecutor(nullptr);
  desktop.postWorkspaceNotification({N::didActivateApplication, nullptr});
  EXPECT_EQ(other, 2);
}

}  // namespace
}  // namespace quorvix::sim
