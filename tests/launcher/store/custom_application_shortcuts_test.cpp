// Reserved letters: normalising, loading, reserving and the rows the settings list.
#include "launcher/custom_application_shortcuts.h"

#include "launcher/pro_settings_store.h"
#include "launcher/store/store_test_support.h"
#include "platform/dispatch/manual_executor.h"

#include <gtest/gtest.h>

#include <QSet>

#include <random>

namespace quorvix {
namespace {

// Pins how reserved letters are normalised, loaded and changed, and how the settings rows follow
// from them. The first two tests call the free functions directly; the fixture tests build a
// store, let its scan land and then change letters through the store. Starting values go in
// through the inner defaults, which keeps them out of the recorded writes.
TEST(NormalizedShortcutLetter, KeepsOnlyOneAsciiLetterAfterLowerCasing) {
  const std::pair<QString, QString> cases[] = {
      {"c", "c"},          {"C", "c"},       {"Ab", "a"},    {"z", "z"},     {"", ""},       {"3", ""},
      {" a", ""},          {"-", ""},        {"\u00E9", ""}, {"\u00C9", ""}, {"\uFF21", ""},  // é, É, fullwidth A
      {"e\u0301", ""},     {"E\u0301x", ""},  // a letter with a combining accent is not that letter
      {"\U0001F600a", ""},                    // a first character outside the basic plane
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(normalizedShortcutLetter(text), expected) << text.toStdString();
}

TEST(LoadCustomApplicationShortcuts, NormalisesDropsClashesAndRejectsNonTexts) {
  struct Case {
    const char* name;
    QVariant stored;
    std::function<bool(const CustomApplicationShortcuts&)> holds;
  };
  // A letter that normalises to nothing costs only its own entry, but one value that is not a text
  // empties the whole map. In the clash case "A" also becomes "a", so one entry must go; which one
  // survives is left open.
  const Case cases[] = {
      {"letters normalised", QVariantMap{{"x", "Ab"}, {"y", "b"}},
       [](const auto& m) {
         return m == CustomApplicationShortcuts{{"x", "a"}, {"y", "b"}};
       }},
      {"one of a clash keeps it", QVariantMap{{"x", "a"}, {"y", "A"}},
       [](const auto& m) { return m.size() == 1 && m.first() == "a"; }},
      {"empty letters dropped", QVariantMap{{"x", ""}, {"y", "7"}, {"z", "k"}},
       [](const auto& m) {
         return m == CustomApplicationShortcuts{{"z", "k"}};
       }},
      {"any non-text drops all", QVariantMap{{"x", "a"}, {"y", 3}}, [](const auto& m) { return m.isEmpty(); }},
      {"not a dictionary", QString("x=a"), [](const auto& m) { return m.isEmpty(); }},
  };
  for (const Case& c : cases) {
    RecordingUserDefaults defaults;
    ASSERT_TRUE(defaults.inner.setValue(kCustomApplicationShortcutsKey, c.stored)) << c.name;
    EXPECT_TRUE(c.holds(loadCustomApplicationShortcuts(defaults))) << c.name;
    // Loading must not write the cleaned map back, even when entries were dropped.
    EXPECT_TRUE(defaults.writes.isEmpty()) << c.name;
  }
}

class ReservedLetterTest : public ::testing::Test {
 protected:
  std::unique_ptr<ProSettingsStore> makeStore(std::vector<InstalledApplicationChoice> installed = {},
                                              ApplicationBundleLocator locate = {}) {
    auto scan = std::make_shared<FixedInstalledApplications>(std::move(installed));
    auto store = std::make_unique<ProSettingsStore>(defaults, scan, executor,
                                                    ProSettingsStoreEnvironment{.locateApplication = locate});
    // Creating the store only queues the scan: runAllJobs performs it and runUntilIdle lands the
    // result on the main thread. Without both, the rows would be built before the scanned names
    // are known.
    executor.runAllJobs();
    executor.runUntilIdle();
    return store;
  }

  RecordingUserDefaults defaults;
  ManualExecutor executor;
};

TEST_F(ReservedLetterTest, ReservingTakesTheLetterFromItsHolderAndFreesTheOldOne) {
  ASSERT_TRUE(defaults.inner.setDictionary(kCustomApplicationShortcutsKey, {{"X", "q"}, {"Y", "c"}}));
  auto store = makeStore();

  // "C" normalises to "c", which Y holds. X takes it, Y loses its entry and X's old "q" becomes
  // free, so {X: q, Y: c} turns into {X: c}.
  EXPECT_TRUE(store->setCustomApplicationShortcut("C", "X"));
  EXPECT_EQ(store->customApplicationShortcuts(), (CustomApplicationShortcuts{{"X", "c"}}));
  EXPECT_TRUE(store->availableShortcutLetters().contains("q"));
  EXPECT_FALSE(store->availableShortcutLetters().contains("c"));
  EXPECT_EQ(defaults.inner.dictionary(kCustomApplicationShortcutsKey), (QVariantMap{{"X", "c"}}));

  // An input that normalises to nothing removes the reservation and still reports success. Y gets
  // "d" again in each round so that there is something to remove.
  for (const QString& removing : {QString("3"), QString()}) {
    ASSERT_TRUE(store->setCustomApplicationShortcut("d", "Y"));
    EXPECT_TRUE(store->setCustomApplicationShortcut(removing, "Y"));
    EXPECT_EQ(store->customApplicationShortcuts(), (CustomApplicationShortcuts{{"X", "c"}}));
  }
}

TEST_F(ReservedLetterTest, EveryOperationKeepsOneLetterPerApplicationAndOneApplicationPerLetter) {
  auto store = makeStore();
  const QStringList apps = {"a.one", "a.two", "a.three", "a.four", "a.five"};
  const QStringList inputs = {"a", "B", "c", "Cz", "d", "", "3", "\u00E9", "e\u0301", "a", "b"};
  // The fixed seed draws the same 400 steps on every run, so a failure can be repeated. Five
  // applications share few valid letters, which makes steps steal, replace and clear reservations
  // often.
  std::mt19937 random(20240115);
  for (int step = 0; step < 400; ++step) {
    const QString app = apps[int(random() % apps.size())];
    const QString input = inputs[int(random() % inputs.size())];
    store->setCustomApplicationShortcut(input, app);

    const CustomApplicationShortcuts& map = store->customApplicationShortcuts();
    QSet<QString> held;
    for (const QString& letter : map) {
      ASSERT_TRUE(reservableLetters().contains(letter)) << letter.toStdString();
      ASSERT_FALSE(held.contains(letter)) << "letter held twice: " << letter.toStdString();
      held.insert(letter);
    }
    // For a removed entry value() gives a null QString, which equals the empty expected text, so
    // one check covers both setting and clearing.
    const QString expected = normalizedShortcutLetter(input);
    ASSERT_EQ(map.value(app), expected) << step;
    const QStringList free = store->availableShortcutLetters();
    // Held and free letters must together make up the alphabet; the loop below shows that they do
    // not overlap.
    ASSERT_EQ(free.size() + held.size(), 26);
    for (const QString& letter : free) ASSERT_FALSE(held.contains(letter));
    ASSERT_TRUE(std::is_sorted(free.begin(), free.end()));
  }
}

TEST_F(ReservedLetterTest, RowsAreSortedByLetterAndUnnamedApplicationsStayRemovable) {
  sim::SimDesktop desktop;
  sim::DesktopState state;
  // This bundle is not in the scan result, so only the locator can name it, and its row shows the
  // file name "Tool Kit" rather than "Ignored Name". com.example.gone is found by neither and is
  // listed under its identifier, which keeps it removable.
  state.installedBundles = {bundleAt("/Opt/Tool Kit.app", "com.example.tool", "Ignored Name")};
  ASSERT_FALSE(desktop.loadState(state, "test"));
  ASSERT_TRUE(defaults.inner.setDictionary(
      kCustomApplicationShortcutsKey,
      {{"com.example.x", "b"}, {"com.example.y", "a"}, {"com.example.tool", "t"}, {"com.example.gone", "g"}}));
  auto store = makeStore({{"com.example.x", "Xylo"}, {"com.example.y", "Yak"}, {"com.example.free", "Free"}},
                         workspaceApplicationLocator(desktop));

  EXPECT_EQ(store->assignedApplicationShortcuts(), (QList<AssignedApplicationShortcut>{
                                                       {"com.example.y", "Yak", "a"},
                                                       {"com.example.x", "Xylo", "b"},
                                                       {"com.example.gone", "com.example.gone", "g"},
                                                       {"com.example.tool", "Tool Kit", "t"},
                                                   }));
  EXPECT_EQ(store->applicationsWithoutCustomShortcut(),
            (QList<InstalledApplicationChoice>{{"com.example.free", "Free"}}));

  EXPECT_TRUE(store->setCustomApplicationShortcut("", "com.example.gone"));
  EXPECT_TRUE(store->availableShortcutLetters().contains("g"));
  EXPECT_EQ(store->assignedApplicationShortcuts().size(), 3);

  // Equal letters (only possible by assigning the map itself) fall back to the name, case ignored.
  store->setCustomApplicationShortcuts({{"com.example.x", "m"}, {"com.example.y", "m"}, {"com.example.free", "m"}});
  const auto rows = store->assignedApplicationShortcuts();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].displayName, "Free");
  EXPECT_EQ(rows[1].displayName, "Xylo");
  EXPECT_EQ(rows[2].displayName, "Yak");
}

}  // namespace
}  // namespace quorvix
