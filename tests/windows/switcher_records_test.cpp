// Application and window records.
#include "platform/sim/sim_desktop.h"
#include "windows/installed_application_choice.h"
#include "windows/switcher_application.h"
#include "windows/switcher_window.h"

#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

namespace quorvix {
namespace {

// Provides one application with every attribute and one with only a process identifier. They are
// fetched once in SetUp, in scenario order, so apps[0] is process 1 and apps[1] is process 2. The
// references stay in the fixture even when a test removes the processes.
class SwitcherRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(desktop.loadScenarioData(R"({"applications": [
        { "pid": 1, "bundleIdentifier": "com.example.mail", "name": "Mail", "iconColor": "#3478F6" },
        { "pid": 2 } ]})",
                                          "records.json"));
    apps = desktop.runningApplications();
  }
  sim::SimDesktop desktop;
  std::vector<RunningApplicationRef> apps;
};

// Attributes are copied into the record when it is built. A missing name is replaced by "Unknown
// Application", while a missing identifier or icon stays absent, so callers can still tell that it
// was not there.
TEST_F(SwitcherRecordsTest, ApplicationRecordReadsItsApplicationOnce) {
  SwitcherApplication mail(apps[0], "m");
  EXPECT_EQ(mail.storedDisplayName, "Mail");
  EXPECT_EQ(mail.storedBundleIdentifier, QStringLiteral("com.example.mail"));
  // Fatal because the next line dereferences the optional.
  ASSERT_TRUE(mail.storedIcon);
  EXPECT_FALSE(mail.storedIcon->isNull());
  EXPECT_EQ(mail.shortcutCode, "m");
  EXPECT_EQ(mail.runningApplication, apps[0]);
  EXPECT_TRUE(mail.windows->empty());

  SwitcherApplication anonymous(apps[1], "a");
  EXPECT_EQ(anonymous.storedDisplayName, "Unknown Application");
  EXPECT_EQ(anonymous.storedBundleIdentifier, std::nullopt);
  EXPECT_EQ(anonymous.storedIcon, std::nullopt);

  // The record keeps what it read even after its process ends.
  desktop.withState([](sim::DesktopState& s) { s.applications.clear(); });
  EXPECT_EQ(mail.storedDisplayName, "Mail");
  // The reference stays live while the stored fields are copies: it reports the end of the
  // process, and the name is still "Mail".
  EXPECT_TRUE(mail.runningApplication->isTerminated());

  SwitcherApplication again(apps[0], "m");
  // The id belongs to the record and not to the application, so two records of one application
  // differ.
  EXPECT_NE(again.id, mail.id);
  EXPECT_FALSE(mail.id.isNull());
}

// A subscriber is called at once with the current value, which gives the leading 0, and then once
// for each set(). The second set() is reported too, although the number of windows stays 2.
TEST_F(SwitcherRecordsTest, WindowsArePublished) {
  SwitcherApplication mail(apps[0], "m");
  std::vector<size_t> seen;
  auto subscription = mail.windows.subscribe([&](const std::vector<SwitcherWindow>& w) { seen.push_back(w.size()); });
  SwitcherWindow window;
  window.title = "Inbox";
  mail.windows.set({window, SwitcherWindow{}});
  mail.windows.set({window, SwitcherWindow{}});
  EXPECT_EQ(seen, (std::vector<size_t>{0, 2, 2}));
  // The published list holds a copy of window, and copies keep the id.
  EXPECT_EQ(mail.windows->front().id, window.id);

  // This constructor takes the stored values directly and leaves the application reference null,
  // so code that uses such a record has to expect null there.
  SwitcherApplication fixture("Demo", std::nullopt, std::nullopt, "d");
  EXPECT_EQ(fixture.runningApplication, nullptr);
  EXPECT_EQ(fixture.storedDisplayName, "Demo");
  fixture.windows.set({window});
  EXPECT_EQ(fixture.windows->size(), 1u);
}

// The id is made when a record is built by default and is carried along by copying. It therefore
// follows one window record through lists and copies, while all other fields start out empty.
TEST(SwitcherWindowTest, EveryRecordHasItsOwnIdAndCopiesKeepIt) {
  SwitcherWindow a, b;
  EXPECT_NE(a.id, b.id);
  EXPECT_FALSE(a.id.isNull());
  const SwitcherWindow copy = a;
  EXPECT_EQ(copy.id, a.id);
  // Nothing is known of a fresh record: it cannot be activated and has no title.
  EXPECT_EQ(a.processIdentifier, std::nullopt);
  EXPECT_EQ(a.bounds, std::nullopt);
  EXPECT_EQ(a.accessibilityElement, nullptr);
  EXPECT_FALSE(a.isMock);
  EXPECT_EQ(a.activationMessage, std::nullopt);
}

// Equality and id() differ on purpose here: id() looks at the bundle identifier alone, so the
// renamed choice has the same id but is not equal. In both set types the repeated element
// collapses and the renamed one stays, giving two.
TEST(InstalledApplicationChoiceTest, EqualityAndHashCoverBothFields) {
  const InstalledApplicationChoice a{"com.example.a", "A"};
  const InstalledApplicationChoice renamed{"com.example.a", "Another A"};
  EXPECT_EQ(a, (InstalledApplicationChoice{"com.example.a", "A"}));
  EXPECT_NE(a, renamed);
  EXPECT_EQ(a.id(), renamed.id());
  EXPECT_EQ(std::unordered_set<InstalledApplicationChoice>({a, renamed, a}).size(), 2u);
  EXPECT_EQ(QSet<InstalledApplicationChoice>({a, renamed, a}).size(), 2);
}

}  // namespace
}  // namespace quorvix
