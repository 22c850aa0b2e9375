// Overlapping refreshes replayed in a chosen order on the manual executor.
#include "model_test_support.h"

namespace quorvix::test {
namespace {

class SwitcherRaces : public ModelTest {
 protected:
  void SetUp() override {
    runApplications({{201, QStringLiteral("com.example.mail"), QStringLiteral("Mail")},
                     {202, QStringLiteral("com.example.notes"), QStringLiteral("Notes")},
                     {203, QStringLiteral("com.example.safari"), QStringLiteral("Safari")}});
    makeModel();
  }
};

TEST_F(SwitcherRaces, AnOlderApplicationListLandingLateIsDropped) {
  model->refreshApplications();  // alphabetical
  store->setCustomApplicationShortcuts({{QStringLiteral("com.example.safari"), QStringLiteral("s")}});
  model->refreshApplications();  // Safari first
  ASSERT_EQ(exec.pendingJobCount(), 2u);

  ASSERT_TRUE(exec.runJob(1));  // the newer listing finishes first...
  exec.runUntilIdle();
  ASSERT_EQ(listedNames(), (std::vector<QString>{"Safari", "Mail", "Notes"}));
  const auto newer = model->applications();

  ASSERT_TRUE(exec.runJob(0));  // ...the older one after it
  exec.runUntilIdle();
  EXPECT_EQ(listedNames(), (std::vector<QString>{"Safari", "Mail", "Notes"}));
  EXPECT_EQ(listedCodes(), (std::vector<QString>{"s", "a", "b"}));
  EXPECT_EQ(model->applications(), newer);  // the very same records
}

TEST_F(SwitcherRaces, OneWindowQueryAtATimeAndTheLatestRequestRunsAfterIt) {
  windowQuery->windowCounts = {{201, 1}};
  refresh();
  const std::size_t queries = windowQuery->queries.size();

  model->refreshWindows();
  ASSERT_EQ(exec.pendingJobCount(), 1u);
  ASSERT_TRUE(exec.runNextJob());  // answers one window for Mail; the answer is not applied yet
  windowQuery->windowCounts = {{201, 4}};
  model->refreshWindows();
  model->refreshWindows();
  EXPECT_EQ(exec.pendingJobCount(), 0u);  // nothing starts while a query is in flight

  exec.runUntilIdle();  // the first answer lands and the requests made meanwhile run once
  EXPECT_EQ(record(QStringLiteral("com.example.mail"))->windows->size(), 1u);
  ASSERT_EQ(exec.pendingJobCount(), 1u);
  settle();
  EXPECT_EQ(record(QStringLiteral("com.example.mail"))->windows->size(), 4u);
  EXPECT_EQ(windowQuery->queries.size(), queries + 2);
}

TEST_F(SwitcherRaces, TheSelectionMadeDuringARefreshFollowsIntoTheNewList) {
  windowQuery->windowCounts = {{202, 3}};
  refresh();
  model->refreshApplications();
  // The user picks Notes while the listing runs.
  model->handleApplicationTap(*record(QStringLiteral("com.example.notes")));
  settle();
  ASSERT_TRUE(model->selectedApplication());
  EXPECT_EQ(model->selectedApplication()->storedBundleIdentifier, QStringLiteral("com.example.notes"));
  EXPECT_EQ(model->selectedApplication()->windows->size(), 3u);
}

TEST_F(SwitcherRaces, ApplicationRefreshDuringAWindowQueryGetsFreshWindows) {
  windowQuery->windowCounts = {{201, 1}};
  refresh();
  model->refreshWindows();       // job 0: asks for the current records
  model->refreshApplications();  // job 1
  ASSERT_TRUE(exec.runJob(1));
  exec.runUntilIdle();  // new records; their window request waits for the query in flight
  EXPECT_EQ(exec.pendingJobCount(), 1u);
  EXPECT_TRUE(record(QStringLiteral("com.example.mail"))->windows->empty());

  ASSERT_TRUE(exec.runNextJob());
  exec.runUntilIdle();  // applied by process to the new records, then the waiting request starts
  EXPECT_EQ(record(QStringLiteral("com.example.mail"))->windows->size(), 1u);
  ASSERT_EQ(exec.pendingJobCount(), 1u);
  windowQuery->windowCounts = {{201, 2}};
  settle();
  EXPECT_EQ(record(QStringLiteral("com.example.mail"))->windows->size(), 2u);
}

}  // namespace
}  // namespace quorvix::test
