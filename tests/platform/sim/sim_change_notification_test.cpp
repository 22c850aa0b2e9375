// The desktop reports each burst of changes of its model or call log once, on the main queue; reads
// never wake an observer.
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_poster.h"
#include "platform/sim/sim_window_server.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvix::sim {
namespace {

// Application 10 is in front with window 2 on the current Space 5. Application 11 is hidden with
// window 1 on Space 6, so unhiding, activating and raising it each have something to change.
const char* const kDesktop = R"({
  "permissions": { "accessibility": true },
  "displays": [ { "id": 1, "frame": { "x": 0, "y": 0, "width": 100, "height": 100 },
                  "spaces": [ { "id": 5, "current": true }, { "id": 6 } ] } ],
  "applications": [
    { "pid": 10, "bundleIdentifier": "com.example.a", "name": "A", "active": true },
    { "pid": 11, "bundleIdentifier": "com.example.b", "name": "B", "hidden": true } ],
  "windows": [
    { "number": 1, "pid": 11, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [6] },
    { "number": 2, "pid": 10, "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 }, "spaces": [5] } ],
  "installedApplications": [
    { "folder": "/Applications", "name": "C.app", "info": { "CFBundleIdentifier": "com.example.c" } } ],
  "volumes": [ { "mountPath": "/Volumes/Stick", "internal": false, "ejectable": true } ]
})";

class ChangeNotificationTest : public ::testing::Test {
 public:  // the table's steps reach the fixture through a reference
  void SetUp() override {
    ASSERT_FALSE(desktop.loadScenarioData(kDesktop, "changes.json"));
    desktop.setMainExecutor(&executor);
    // A plain count of calls. onMainThread is only ever and-ed, so one delivery on a wrong thread
    // keeps it false to the end of the test.
    token = desktop.addChangeObserver([this] {
      ++deliveries;
      onMainThread = onMainThread && executor.isMainThread();
    });
  }
  // The desktop was given only a pointer to the executor, so it is detached before the members are
  // destroyed.
  void TearDown() override { desktop.setMainExecutor(nullptr); }

  // Deliveries caused by `step` once the main queue has run.
  int deliveriesOf(const std::function<void(ChangeNotificationTest&)>& step) {
    // The first run drains what SetUp or an earlier step left pending, so that the count belongs
    // to this step alone.
    executor.runUntilIdle();
    deliveries = 0;
    step(*this);
    executor.runUntilIdle();
    return deliveries;
  }
  // Looked up anew in each step, because a handle kept across a reload belongs to a terminated
  // process.
  RunningApplicationRef app(ProcessID pid) { return desktop.runningApplicationWithProcessIdentifier(pid); }

  // Declared before the desktop and therefore destroyed after it. The window server and
  // Accessibility refer to the desktop, so they follow it.
  ManualExecutor executor;
  SimDesktop desktop;
  SimSymbolResolver symbols;
  SimWindowServer windowServer{desktop, symbols};
  SimAccessibility accessibility{desktop, symbols};
  std::uint64_t token = 0;
  int deliveries = 0;
  bool onMainThread = true;
};

// The steps run in table order on one desktop, and each starts from the state the previous ones
// left. Unhiding must come before activating, which would unhide application 11 itself, and the
// reload brings back application 10 after it was terminated.
TEST_F(ChangeNotificationTest, EveryKindOfChangeIsReportedOnceAndReadsAreNot) {
  using Step = std::function<void(ChangeNotificationTest&)>;
  const struct {
    const char* name;
    Step step;
    int deliveries;
  } cases[] = {
      {"reads through the model and the OS calls",
       [](auto& t) {
         // The const parameter is what makes this a read. A callback taking a mutable DesktopState
         // counts as an edit.
         t.desktop.withState([](const DesktopState& s) { return s.windows.size(); });
         (void)t.desktop.snapshot();
         (void)t.desktop.runningApplications();
         (void)t.app(11)->isHidden();
         (void)t.windowServer.copyWindowListInfo(0, 0);
         (void)t.accessibility.isProcessTrusted();
         (void)t.desktop.workspaceCalls();
       },
       0},
      {"an edit of the model", [](auto& t) { t.desktop.withState([](DesktopState& s) { s.permissions.screenRecordingGranted = true; }); }, 1},
      {"unhiding", [](auto& t) { EXPECT_TRUE(t.app(11)->unhide()); }, 1},
      {"activating", [](auto& t) { EXPECT_TRUE(t.app(11)->activate(0)); }, 1},
      {"opening an application", [](auto& t) {
         // The recorded call and whatever the opening does to the model add up to one delivery.
         t.desktop.openApplication(QUrl::fromLocalFile(QStringLiteral("/Applications/C.app")), {});
       }, 1},
      {"an opening that fails is still a recorded call",
       [](auto& t) { EXPECT_FALSE(t.desktop.openURL(QUrl(QStringLiteral("nothing-handles:this")))); }, 1},
      {"ejecting", [](auto& t) { EXPECT_TRUE(t.desktop.unmountAndEjectDevice(QStringLiteral("/Volumes/Stick"))); }, 1},
      {"clearing the call log", [](auto& t) { t.desktop.clearWorkspaceCalls(); }, 1},
      {"launching and terminating", [](auto& t) {
         ApplicationState launched;
         launched.localizedName = QStringLiteral("D");
         // ASSERT_TRUE returns from the lambda only, so after a failure here the remaining cases
         // still run.
         ASSERT_TRUE(t.desktop.launchApplication(launched));
         EXPECT_TRUE(t.desktop.terminateApplication(10));
       }, 1},
      {"a set-front of the window server",
       [](auto& t) {
         // The serial number is fetched through a const state, so this lookup adds no change of
         // its own to the count.
         const ProcessSerialNumber psn =
             t.desktop.withState([](const DesktopState& s) { return serialNumberFor(*s.findApplication(11)); });
         EXPECT_EQ(t.windowServer.setFrontProcessWithOptions(&psn, 1, 0x200), kCGErrorSuccess);
       },
       1},
      {"a raise through Accessibility",
       [](auto& t) {
         // The element is named by process 11 and its window 1.
         EXPECT_EQ(t.accessibility.performAction(SimAccessibility::windowElement(11, 1), QStringLiteral("AXRaise")),
                   AXError::success);
       },
       1},
      {"a reload", [](auto& t) { ASSERT_FALSE(t.desktop.loadScenarioData(kDesktop, "again.json")); }, 1},
      {"a burst of many changes", [](auto& t) {
         // Five edits, an activation and an explicit note make seven changes before the main queue
         // runs, and they must collapse into one delivery.
         for (int i = 0; i < 5; ++i) t.desktop.withState([](DesktopState& s) { s.windows.front().bounds.translate(1, 0); });
         EXPECT_TRUE(t.app(11)->activate(0));
         t.desktop.noteChanged();
       }, 1},
      {"a change on a background queue",
       [](auto& t) {
         // The edit happens in a background job, yet its report waits for the main queue, which
         // deliveriesOf runs afterwards.
         t.executor.submit(QueueQoS::background, [&t] { t.desktop.withState([](DesktopState& s) { s.windows.pop_back(); }); });
         t.executor.runAllJobs();
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deliveriesOf(c.step), c.deliveries);
  }
  // Covers the deliveries of all the cases above, since the flag cannot recover once it is false.
  EXPECT_TRUE(onMainThread);
}

TEST_F(ChangeNotificationTest, AChangeMadeWhileObserversRunIsReportedAgainNotLost) {
  int seenByFirst = 0;
  std::vector<bool> granted;
  // Takes the fixture's counter out, leaving just the two observers added below.
  desktop.removeChangeObserver(token);
  desktop.addChangeObserver([&] {
    // Edits on the first call only. An edit on each call would cause a further delivery every
    // time, and runUntilIdle would not come to an end.
    if (++seenByFirst == 1) desktop.withState([](DesktopState& s) { s.permissions.accessibilityTrusted = false; });
  });
  // A later observer of the same delivery already reads the edit the earlier one made.
  desktop.addChangeObserver([&] {
    granted.push_back(desktop.withState([](const DesktopState& s) { return s.permissions.accessibilityTrusted; }));
  });
  desktop.withState([](DesktopState& s) { s.permissions.screenRecordingGranted = true; });
  // One post comes from the edit above and one from the edit the first observer makes while that
  // delivery runs.
  EXPECT_EQ(executor.runUntilIdle(), 2u);
  EXPECT_EQ(seenByFirst, 2);
  // The scenario starts with the permission granted, so a false in the first entry proves that the
  // second observer ran after the first one's edit.
  EXPECT_EQ(granted, (std::vector<bool>{false, false}));
  EXPECT_EQ(executor.runUntilIdle(), 0u);  // quiet once nothing changes
}

TEST_F(ChangeNotificationTest, NothingIsPostedWithoutObserverOrExecutorAndARemovedObserverIsNotCalled) {
  desktop.removeChangeObserver(token);
  desktop.withState([](DesktopState& s) { s.permissions.screenRecordingGranted = true; });
  // Without observers the change is not even queued, as opposed to being queued and then reaching
  // nobody.
  EXPECT_EQ(executor.pendingPostCount(), 0u);

  token = desktop.addChangeObserver([this] { ++deliveries; });
  desktop.setMainExecutor(nullptr);
  // With no executor set, the observer must not be called directly on the calling thread either.
  desktop.noteChanged();
  EXPECT_EQ(deliveries, 0);
  desktop.setMainExecutor(&executor);

  // Removed after the change but before its delivery: not called.
  desktop.noteChanged();
  desktop.removeChangeObserver(token);
  executor.runUntilIdle();
  EXPECT_EQ(deliveries, 0);
}

TEST_F(ChangeNotificationTest, PostedKeyEventsReachThePostObserver) {
  SimEventPoster poster(executor);
  // A posted key event is no edit of the model, so the poster's observer has to tell the desktop
  // by hand.
  poster.setPostObserver([this] { desktop.noteChanged(); });
  // The press and the release each call noteChanged, and both fall into one delivery.
  EXPECT_EQ(deliveriesOf([&](auto&) {
              poster.post(EventTapLocation::hidEventTap, KeyboardEvent{126, true, 0});
              poster.post(EventTapLocation::hidEventTap, KeyboardEvent{126, false, 0});
            }),
            1);
  EXPECT_EQ(poster.postedEvents().size(), 2u);
}

}  // namespace
}  // namespace quorvix::sim
