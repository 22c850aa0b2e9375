// Keeping the list current: workspace notifications and their delays, the poll, settings and permissions.
#include "model_test_support.h"

namespace quorvix::test {
namespace {

using namespace std::chrono_literals;

// Starts the model on virtual time, changes the simulated desktop, the store or the permissions,
// and checks when and how the model catches up. Two signs tell the kinds of refresh apart: new
// record identifiers mean the applications were listed again, and a higher query count with the
// same identifiers means windows alone. Delays are pinned from both sides, one millisecond before
// they end and exactly at the end. SetUp() fills the desktop but makes no model, so a test can
// still alter settings or permissions before the start.
class SwitcherUpkeep : public ModelTest {
 protected:
  void SetUp() override {
    runApplications({{201, QStringLiteral("com.example.mail"), QStringLiteral("Mail")},
                     {202, QStringLiteral("com.example.notes"), QStringLiteral("Notes")},
                     {203, QStringLiteral("com.example.safari"), QStringLiteral("Safari")}});
  }
  // Returns with the first listing and its window query finished, so counts and identifiers read
  // afterwards are a stable baseline.
  void startModel() {
    makeModel();
    model->start();
    settle();
  }
  // Moves virtual time in steps, completing the background work each step starts.
  void advanceAndSettle(Duration d) {
    // Time moves first because a timer that comes due merely starts the work; settle() then
    // completes it. settle() by itself does not bring the delayed refreshes due.
    exec.advanceBy(d);
    settle();
  }
  // Each listing creates new identifiers, so two equal results mean that the list was not rebuilt
  // in between.
  std::vector<QUuid> recordIDs() const {
    std::vector<QUuid> ids;
    for (const auto& r : model->applications()) ids.push_back(r->id);
    return ids;
  }
};

TEST_F(SwitcherUpkeep, StartRunsOnceAndRecordsTheFrontmostApplication) {
  // Set before start(), which records the frontmost application as recently activated without
  // waiting for a notification.
  desktop.withState([](sim::DesktopState& s) { s.setFrontmost(202); });
  makeModel();
  EXPECT_EQ(exec.pendingJobCount(), 0u);  // creation starts no refresh
  model->start();
  // The second call must add nothing: a repeat would show up below as another permission refresh,
  // job or key monitor.
  model->start();
  EXPECT_EQ(permissions->refreshCalls, (std::vector<FakePermissionService::RefreshCall>{{false, false}}));
  EXPECT_EQ(exec.pendingJobCount(), 1u);
  EXPECT_TRUE(model->recentActivationDates().contains(QStringLiteral("com.example.notes")));
  EXPECT_EQ(keys.monitorCount(), 1u);
  settle();
  // Notes already has an activation date, yet the default order is by name, so it stays second.
  EXPECT_EQ(listedNames(), (std::vector<QString>{"Mail", "Notes", "Safari"}));
}

TEST_F(SwitcherUpkeep, LaunchIsListedAfterThreeTenthsOfASecond) {
  startModel();
  ASSERT_TRUE(desktop.launchApplication(simApplication({204, QStringLiteral("com.example.books"), QStringLiteral("Books")})));
  // Both steps together end well before the one-second poll, so the launch notification alone
  // accounts for the new row.
  advanceAndSettle(299ms);
  EXPECT_FALSE(record(QStringLiteral("com.example.books")));
  advanceAndSettle(1ms);
  ASSERT_TRUE(record(QStringLiteral("com.example.books")));
  // Books sorts before Mail, so the newcomer takes "a" and the others move down by one letter.
  EXPECT_EQ(record(QStringLiteral("com.example.books"))->shortcutCode, "a");
}

TEST_F(SwitcherUpkeep, QuitIsGoneAfterTwoTenthsOfASecondAndLeavesNothingSelected) {
  // Two windows make the tap below select Notes instead of activating it.
  windowQuery->windowCounts = {{202, 2}};
  startModel();
  model->handleApplicationTap(*record(QStringLiteral("com.example.notes")));
  ASSERT_TRUE(desktop.terminateApplication(202));
  advanceAndSettle(199ms);
  // The record stays listed until the delayed refresh, although the process is already gone.
  EXPECT_TRUE(record(QStringLiteral("com.example.notes")));
  advanceAndSettle(1ms);
  EXPECT_FALSE(record(QStringLiteral("com.example.notes")));
  EXPECT_FALSE(model->selectedApplicationID());
}

TEST_F(SwitcherUpkeep, ActivationInRecentModeMovesTheApplicationBehindReservedOnes) {
  store->setApplicationSortMode(ApplicationSortMode::recent);
  store->setCustomApplicationShortcuts({{QStringLiteral("com.example.safari"), QStringLiteral("s")}});
  startModel();
  ASSERT_EQ(listedNames(), (std::vector<QString>{"Safari", "Mail", "Notes"}));

  ASSERT_TRUE(desktop.activateApplication(202));
  // No time passes here: in recent mode an activation changes the order, so the list is rebuilt
  // without a delay. Notes passes Mail, but Safari keeps the front because of its reserved code.
  settle();
  EXPECT_EQ(listedNames(), (std::vector<QString>{"Safari", "Notes", "Mail"}));
}

// The order by name does not depend on activations, so a new listing would gain nothing. The date
// is still recorded, and one window query follows 200 ms later.
TEST_F(SwitcherUpkeep, ActivationInAlphabeticalModeOnlyRefreshesWindowsAfterTwoTenths) {
  startModel();
  const auto ids = recordIDs();
  const std::size_t queries = windowQuery->queries.size();
  ASSERT_TRUE(desktop.activateApplication(202));
  settle();
  EXPECT_EQ(recordIDs(), ids);
  EXPECT_EQ(windowQuery->queries.size(), queries);
  advanceAndSettle(199ms);
  EXPECT_EQ(windowQuery->queries.size(), queries);
  advanceAndSettle(1ms);
  EXPECT_EQ(windowQuery->queries.size(), queries + 1);
  EXPECT_EQ(recordIDs(), ids);
  EXPECT_TRUE(model->recentActivationDates().contains(QStringLiteral("com.example.notes")));

  // An activation without an application in it is ignored; this application itself is not recorded.
  desktop.postWorkspaceNotification({WorkspaceNotificationName::didActivateApplication, nullptr});
  ASSERT_TRUE(desktop.activateApplication(99));
  settle();
  EXPECT_FALSE(model->recentActivationDates().contains(kOwnBundleIdentifier));
}

// The poll compares the set of running bundle identifiers with the listed one. An equal set costs
// a window query; a different one brings a new listing, which catches processes that sent no
// notification.
TEST_F(SwitcherUpkeep, PollRefreshesWindowsWhileTheSetIsTheSameAndTheListWhenItChanges) {
  startModel();
  const auto ids = recordIDs();
  const std::size_t queries = windowQuery->queries.size();
  advanceAndSettle(1s);
  EXPECT_EQ(recordIDs(), ids);
  EXPECT_EQ(windowQuery->queries.size(), queries + 1);

  // A process the notifications never told about: only the poll sees it.
  desktop.withState([](sim::DesktopState& s) {
    s.applications.push_back(simApplication({204, QStringLiteral("com.example.books"), QStringLiteral("Books")}));
  });
  advanceAndSettle(1s);
  EXPECT_TRUE(record(QStringLiteral("com.example.books")));
  EXPECT_NE(recordIDs().front(), ids.front());

  // A second instance of a listed identifier leaves the set unchanged: windows only.
  desktop.withState([](sim::DesktopState& s) {
    s.applications.push_back(simApplication({205, QStringLiteral("com.example.books"), QStringLiteral("Books")}));
  });
  // Read after the second Books process was added but before the poll. Process 205 repeats a known
  // identifier, so the set is equal and the records stay.
  const auto before = recordIDs();
  advanceAndSettle(1s);
  EXPECT_EQ(recordIDs(), before);
}

TEST_F(SwitcherUpkeep, ScreenRecordingChangeRequeriesWindowsOncePerChange) {
  startModel();
  const std::size_t queries = windowQuery->queries.size();
  // Equal to the state the model started with, so there is no change to act on.
  permissions->publish({true, false});  // the same state again
  settle();
  EXPECT_EQ(windowQuery->queries.size(), queries);

  permissions->publish({true, true});
  // The repeat must not add a second query; what counts is a change of the Screen Recording value,
  // not the number of publishes.
  permissions->publish({true, true});
  settle();
  ASSERT_EQ(windowQuery->queries.size(), queries + 1);
  // The new query must carry the new permission, since the earlier answers were obtained without
  // it.
  EXPECT_TRUE(windowQuery->queries.back().front().allowsScreenCaptureMetadata);

  permissions->publish({false, true});  // another field only
  settle();
  EXPECT_EQ(windowQuery->queries.size(), queries + 1);
}

// Before start() a settings change causes neither a listing nor a query. After it each publish
// lists again, also with an equal value, which the new identifiers show.
TEST_F(SwitcherUpkeep, SettingsRefreshOnlyAfterStartAndOnEveryPublish) {
  makeModel();
  store->setApplicationSortMode(ApplicationSortMode::recent);
  store->setCustomApplicationShortcuts({{QStringLiteral("com.example.notes"), QStringLiteral("n")}});
  settle();
  EXPECT_TRUE(model->applications().empty());
  EXPECT_TRUE(windowQuery->queries.empty());

  model->start();
  settle();
  const auto ids = recordIDs();
  store->setApplicationSortMode(ApplicationSortMode::recent);  // equal value: still refreshes
  settle();
  const auto afterSortMode = recordIDs();
  EXPECT_NE(afterSortMode, ids);
  store->setCustomApplicationShortcuts(store->customApplicationShortcuts());
  settle();
  EXPECT_NE(recordIDs(), afterSortMode);
}

TEST_F(SwitcherUpkeep, LaunchersFollowTheStoreOnTheNextTurnAlsoBeforeStart) {
  makeModel();
  // Drains what creation left queued, so the change below is the one delivery still to come.
  exec.runUntilIdle();
  QList<LauncherItem> items = {{QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("X"), {}, {}, {}, {}}};
  store->setLauncherItems(items);
  // The store's change reaches the model on the next turn of the executor, so the old list is
  // still there right after the call.
  EXPECT_NE(model->launchers(), items);
  exec.runUntilIdle();
  EXPECT_EQ(model->launchers(), items);
}

TEST_F(SwitcherUpkeep, OnboardingFollowsTheAccessibilityPermission) {
  permissions->publish({false, false});
  makeModel();
  EXPECT_TRUE(model->shouldShowOnboarding());
  int changes = 0;
  auto subscription = model->subscribeShouldShowOnboarding([&](bool) { ++changes; });
  // Accessibility is still missing and just the other field changes, so subscribers must not be
  // called; otherwise the count below would be 3.
  permissions->publish({false, true});  // repeated value: not assigned again
  permissions->publish({true, true});
  EXPECT_FALSE(model->shouldShowOnboarding());
  EXPECT_EQ(changes, 2);  // the current value at subscription, then the change
}

TEST_F(SwitcherUpkeep, PendingWorkDoesNothingOnceTheModelIsGone) {
  startModel();
  ASSERT_TRUE(desktop.launchApplication(simApplication({204, QStringLiteral("com.example.books"), QStringLiteral("Books")})));
  exec.runUntilIdle();  // the launch refresh is scheduled
  model.reset();
  // Read after the model is gone. The two seconds that follow pass both the 300 ms launch delay
  // and the poll interval, so leftover work that still ran would raise it.
  const std::size_t queries = windowQuery->queries.size();
  advanceAndSettle(2s);
  EXPECT_EQ(windowQuery->queries.size(), queries);
  EXPECT_EQ(exec.pendingTimerCount(), 0u);  // the poll ended with the model
}

}  // namespace
}  // namespace quorvix::test
