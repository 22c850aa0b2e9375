// The settings store: what creation reads, what each setter writes, reset, restart and the scan.
#include "launcher/pro_settings_store.h"

#include "launcher/default_launcher_items.h"
#include "launcher/launcher_item_codec.h"
#include "launcher/launcher_slot_loading.h"
#include "launcher/launcher_test_support.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/dispatch/manual_executor.h"
#include "launcher/store/store_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;

// Drives the settings store over recorded defaults and a hand-run executor, so a test decides when
// a scan runs and when its result lands. Starting values and final checks go through the inner
// defaults, while the recorded reads and writes show what the store did itself. The restart test
// uses file-backed defaults instead. These are the keys that creation must read once;
// pro.launcherItemsFormat is written along with the items but is not part of this list.
const QStringList kStoredKeys = {
    "pro.switcherThemeChoice",
    "pro.switcherColorMode",
    "pro.applicationSortMode",
    "pro.launcherItems",
    "pro.customActionLibraryItems",
    "pro.preferredBrowserBundleIdentifier",
    "pro.preferredTerminalBundleIdentifier",
    "pro.customApplicationShortcuts",
};

// The items a reset must produce: legacy commands in the built-in items are migrated, then the
// list is normalised. Loading over empty defaults is no substitute here, because that path leaves
// the commands unmigrated.
QList<LauncherItem> resetSlots() { return normalizeLauncherItems(migrateLegacyCommands(defaultLauncherItems())); }

class StoreTest : public ::testing::Test {
 protected:
  // Passes on whatever scan holds at the time of the call, so a test that needs other scan results
  // must replace scan before making the store.
  std::unique_ptr<ProSettingsStore> makeStore(UserDefaults& defaults, ProSettingsStoreEnvironment environment = {}) {
    return std::make_unique<ProSettingsStore>(defaults, scan, executor, std::move(environment));
  }
  std::unique_ptr<ProSettingsStore> makeStore() { return makeStore(defaults); }

  RecordingUserDefaults defaults;
  ManualExecutor executor;
  std::shared_ptr<FixedInstalledApplications> scan =
      std::make_shared<FixedInstalledApplications>(std::vector<InstalledApplicationChoice>{});
};

TEST_F(StoreTest, CreationOverEmptyDefaultsReadsEachKeyAndWritesNothing) {
  auto store = makeStore();

  EXPECT_EQ(store->switcherThemeChoice(), SwitcherThemeChoice::original);
  EXPECT_EQ(store->switcherColorMode(), SwitcherColorMode::dark);
  EXPECT_EQ(store->applicationSortMode(), ApplicationSortMode::alphabetical);
  EXPECT_EQ(store->launcherItems(), loadLauncherItems(defaults.inner));
  // Empty defaults load as many items as the built-in list has, so the equality above is not a
  // match of two empty lists.
  EXPECT_EQ(store->launcherItems().size(), defaultLauncherItems().size());
  EXPECT_TRUE(store->customActionLibraryItems().isEmpty());
  EXPECT_TRUE(store->customApplicationShortcuts().isEmpty());
  // The executor has not been run, so the scan is still queued. The volume list is empty because
  // the environment names no volumes.
  EXPECT_TRUE(store->availableApplications().isEmpty());
  EXPECT_TRUE(store->externalVolumes().isEmpty());
  const LauncherPreferencesProviding& preferences = *store;
  EXPECT_EQ(preferences.preferredBrowserBundleIdentifier(), QString());
  EXPECT_EQ(preferences.preferredTerminalBundleIdentifier(), QString());

  EXPECT_TRUE(defaults.writes.isEmpty()) << defaults.writes.join(", ").toStdString();
  EXPECT_TRUE(defaults.inner.keys().isEmpty());
  // A count of 0 would mean a stored setting is ignored, and a count of 2 would mean it is read
  // again after it was already known.
  for (const QString& key : kStoredKeys) EXPECT_EQ(defaults.reads.count(key), 1) << key.toStdString();

  // Values live in the store from then on: reading them touches the defaults no more.
  const qsizetype readsAfterCreation = defaults.reads.size();
  (void)store->switcherThemeChoice();
  (void)store->customApplicationShortcuts();
  (void)store->availableShortcutLetters();
  // The free letters are worked out from the map in memory, so they cost no read either.
  EXPECT_EQ(defaults.reads.size(), readsAfterCreation);
}

TEST_F(StoreTest, StoredTextsMatchExactlyOrReadAsDefault) {
  struct Case {
    const char* key;
    QVariant stored;
    std::function<bool(const ProSettingsStore&)> holds;
  };
  // Matching respects case and type. "tokyoNight" is accepted, but "TokyoNight" and the bytes
  // "nord" read as the default theme, and the number 7 is not turned into the text "7" but reads
  // as no terminal.
  const Case cases[] = {
      {"pro.switcherThemeChoice", "tokyoNight",
       [](const auto& s) { return s.switcherThemeChoice() == SwitcherThemeChoice::tokyoNight; }},
      {"pro.switcherThemeChoice", "TokyoNight",
       [](const auto& s) { return s.switcherThemeChoice() == SwitcherThemeChoice::original; }},
      {"pro.switcherThemeChoice", QByteArray("nord"),
       [](const auto& s) { return s.switcherThemeChoice() == SwitcherThemeChoice::original; }},
      {"pro.switcherColorMode", "light",
       [](const auto& s) { return s.switcherColorMode() == SwitcherColorMode::light; }},
      {"pro.switcherColorMode", "Light",
       [](const auto& s) { return s.switcherColorMode() == SwitcherColorMode::dark; }},
      {"pro.applicationSortMode", "recent",
       [](const auto& s) { return s.applicationSortMode() == ApplicationSortMode::recent; }},
      {"pro.applicationSortMode", "Recent",
       [](const auto& s) { return s.applicationSortMode() == ApplicationSortMode::alphabetical; }},
      {"pro.preferredBrowserBundleIdentifier", "org.mozilla.firefox",
       [](const auto& s) { return s.preferredBrowserBundleIdentifier() == "org.mozilla.firefox"; }},
      {"pro.preferredTerminalBundleIdentifier", 7,
       [](const auto& s) { return s.preferredTerminalBundleIdentifier().isEmpty(); }},
  };
  for (const Case& c : cases) {
    // Fresh defaults for each case, so a value from an earlier row cannot decide the result.
    RecordingUserDefaults stored;
    ASSERT_TRUE(stored.inner.setValue(c.key, c.stored));
    auto store = makeStore(stored);
    EXPECT_TRUE(c.holds(*store)) << c.key << " = " << c.stored.toString().toStdString();
    // A value that was not accepted stays stored as it is; creation does not replace it with the
    // default.
    EXPECT_TRUE(stored.writes.isEmpty()) << c.key;
  }
}

TEST_F(StoreTest, EachSetterPublishesThenWritesOnlyItsOwnKey) {
  auto store = makeStore();
  LauncherItem slot{"5",
                    "5",
                    "Mine",
                    "star",
                    std::nullopt,
                    std::nullopt,
                    {makeAction("5-a", Command::openApplication("com.example.Tool"))}};
  const QList<LauncherAction> library = {makeAction("x", Command::ejectExternalDisk("/Volumes/Backup"))};

  // One row per setter: the call, its matching subscription, the exact keys it may write in order,
  // and a check of what was stored. A new setting written by its own setter belongs in this table,
  // so that the loop below holds it to the same rules.
  struct Row {
    const char* name;
    std::function<bool()> set;
    std::function<Subscription(std::function<void()>)> subscribe;
    QStringList keys;
    std::function<bool(const UserDefaults&)> stored;
  };
  // The subscriptions deliver values of different types. The generic lambda ignores the value and
  // just calls f, so one counter serves all rows.
  auto notify = [](std::function<void()> f) { return [f](const auto&) { f(); }; };
  // The items are the only row with two keys. The recorded writes are compared as a list, so the
  // format key must come after the items.
  const Row rows[] = {
      {"theme",
       [&] { return store->setSwitcherThemeChoice(SwitcherThemeChoice::gruvbox); },
       [&](auto f) { return store->subscribeSwitcherThemeChoice(notify(f)); },
       {"pro.switcherThemeChoice"},
       [](const auto& d) { return d.string("pro.switcherThemeChoice") == "gruvbox"; }},
      {"colour mode",
       [&] { return store->setSwitcherColorMode(SwitcherColorMode::light); },
       [&](auto f) { return store->subscribeSwitcherColorMode(notify(f)); },
       {"pro.switcherColorMode"},
       [](const auto& d) { return d.string("pro.switcherColorMode") == "light"; }},
      {"savedSlots",
       [&] { return store->setLauncherItems({slot}); },
       [&](auto f) { return store->subscribeLauncherItems(notify(f)); },
       {"pro.launcherItems", "pro.launcherItemsFormat"},
       [&](const auto& d) {
         // The bytes are decoded before comparing, so the layout of the encoding does not matter.
         // If the key is missing, value_or supplies empty bytes and avoids dereferencing an empty
         // optional.
         return decodeLauncherItems(d.data("pro.launcherItems").value_or(QByteArray())) == QList{slot};
       }},
      {"library",
       [&] { return store->setCustomActionLibraryItems(library); },
       [&](auto f) { return store->subscribeCustomActionLibraryItems(notify(f)); },
       {"pro.customActionLibraryItems"},
       [&](const auto& d) {
         return decodeLauncherActions(d.data("pro.customActionLibraryItems").value_or(QByteArray())) == library;
       }},
      {"browser",
       [&] { return store->setPreferredBrowserBundleIdentifier("com.brave.Browser"); },
       [&](auto f) { return store->subscribePreferredBrowserBundleIdentifier(notify(f)); },
       {"pro.preferredBrowserBundleIdentifier"},
       [](const auto& d) { return d.string("pro.preferredBrowserBundleIdentifier") == "com.brave.Browser"; }},
      {"terminal to none",
       [&] { return store->setPreferredTerminalBundleIdentifier(""); },
       [&](auto f) { return store->subscribePreferredTerminalBundleIdentifier(notify(f)); },
       {"pro.preferredTerminalBundleIdentifier"},
       [](const auto& d) { return d.string("pro.preferredTerminalBundleIdentifier") == ""; }},
      {"reserved letters",
       [&] { return store->setCustomApplicationShortcut("K", "com.example.Tool"); },
       [&](auto f) { return store->subscribeCustomApplicationShortcuts(notify(f)); },
       {"pro.customApplicationShortcuts"},
       [](const auto& d) {
         // The setter is given "K", but the normalised "k" is what gets stored.
         return d.dictionary("pro.customApplicationShortcuts") == QVariantMap{{"com.example.Tool", "k"}};
       }},
  };
  for (const Row& row : rows) {
    // The rows share one store and one record of writes, so without clearing it the keys of
    // earlier rows would appear in this row's comparison.
    defaults.writes.clear();
    int notified = 0;
    Subscription subscription = row.subscribe([&] { ++notified; });
    ASSERT_EQ(notified, 1) << row.name;  // the current value at subscription
    EXPECT_TRUE(row.set()) << row.name;
    // Setting an unchanged value still notifies and writes: the terminal row sets "" over the
    // empty identifier read at creation and expects a second call all the same.
    EXPECT_EQ(notified, 2) << row.name;
    EXPECT_EQ(defaults.writes, row.keys) << row.name;
    EXPECT_TRUE(row.stored(defaults.inner)) << row.name;
  }
  const LauncherPreferencesProviding& preferences = *store;
  EXPECT_EQ(preferences.preferredBrowserBundleIdentifier(), "com.brave.Browser");
}

TEST_F(StoreTest, SortModeIsWrittenOnlyBySave) {
  ASSERT_TRUE(defaults.inner.setString("pro.applicationSortMode", "alphabetical"));
  auto store = makeStore();
  std::vector<ApplicationSortMode> seen;
  Subscription subscription = store->subscribeApplicationSortMode([&](auto mode) { seen.push_back(mode); });

  // The new mode reaches memory and subscribers at once, but the defaults keep "alphabetical"
  // until the save. A restart between the two would bring the old mode back.
  store->setApplicationSortMode(ApplicationSortMode::recent);
  EXPECT_EQ(seen, (std::vector{ApplicationSortMode::alphabetical, ApplicationSortMode::recent}));
  EXPECT_TRUE(defaults.writes.isEmpty());
  EXPECT_EQ(defaults.inner.string("pro.applicationSortMode"), "alphabetical");

  EXPECT_TRUE(store->saveApplicationSortMode());
  EXPECT_EQ(defaults.inner.string("pro.applicationSortMode"), "recent");
}

TEST_F(StoreTest, ResetWritesEveryDefaultButLeavesSortKeyOlderKeysAndOfferedLists) {
  const QVariantMap olderIdentifiers{{"3", "com.apple.Safari"}};
  // The seven settings seeded here get values other than their defaults, so one that reset fails
  // to write would still show its old value below.
  ASSERT_TRUE(defaults.inner.setString("pro.switcherThemeChoice", "nord"));
  ASSERT_TRUE(defaults.inner.setString("pro.switcherColorMode", "light"));
  ASSERT_TRUE(defaults.inner.setString("pro.applicationSortMode", "recent"));
  ASSERT_TRUE(defaults.inner.setString("pro.preferredBrowserBundleIdentifier", "com.google.Chrome"));
  ASSERT_TRUE(defaults.inner.setString("pro.preferredTerminalBundleIdentifier", "com.apple.Terminal"));
  ASSERT_TRUE(defaults.inner.setDictionary("pro.customApplicationShortcuts", {{"com.apple.mail", "m"}}));
  ASSERT_TRUE(defaults.inner.setData("pro.customActionLibraryItems",
                                     encodeLauncherActions({makeAction("x", Command::openApplication("a.b"))})));
  ASSERT_TRUE(defaults.inner.setDictionary("pro.launcherSlotBundleIdentifiers", olderIdentifiers));
  scan = std::make_shared<FixedInstalledApplications>(std::vector<InstalledApplicationChoice>{{"a.b", "AB"}});
  auto store = makeStore();
  executor.runAllJobs();
  executor.runUntilIdle();
  const auto offered = store->availableApplications();
  // With an empty list the last comparison would pass even if reset cleared the offered
  // applications.
  ASSERT_FALSE(offered.isEmpty());

  EXPECT_TRUE(store->resetToDefaults());

  EXPECT_EQ(store->applicationSortMode(), ApplicationSortMode::alphabetical);
  // Reset puts the sort mode back in memory only. The stored "recent" stays until
  // saveApplicationSortMode is called, so a store created before that would read "recent" again.
  EXPECT_EQ(defaults.inner.string("pro.applicationSortMode"), "recent");
  EXPECT_EQ(defaults.inner.string("pro.switcherThemeChoice"), "original");
  EXPECT_EQ(defaults.inner.string("pro.switcherColorMode"), "dark");
  EXPECT_EQ(defaults.inner.string("pro.preferredBrowserBundleIdentifier"), "");
  EXPECT_EQ(defaults.inner.string("pro.preferredTerminalBundleIdentifier"), "");
  EXPECT_EQ(defaults.inner.dictionary("pro.customApplicationShortcuts"), QVariantMap{});
  // Dereferencing needs the key to exist: reset stores an encoded empty list and does not remove
  // the key.
  EXPECT_EQ(decodeLauncherActions(*defaults.inner.data("pro.customActionLibraryItems")), QList<LauncherAction>{});
  EXPECT_EQ(decodeLauncherItems(*defaults.inner.data("pro.launcherItems")), resetSlots());
  EXPECT_EQ(store->launcherItems(), resetSlots());
  // Reset savedSlots carry the migrated commands, unlike a first start without stored savedSlots.
  EXPECT_EQ(store->launcherItems()[1].actions[1].command.type(), Command::CommandType::openTarget);
  EXPECT_EQ(defaults.inner.dictionary("pro.launcherSlotBundleIdentifiers"), olderIdentifiers);
  // Rewriting the same dictionary would pass the value check above, so the record of writes is
  // checked as well.
  EXPECT_FALSE(defaults.writes.contains("pro.launcherSlotBundleIdentifiers"));
  EXPECT_EQ(store->availableApplications(), offered);
}

TEST_F(StoreTest, SettingsSurviveARestartOverTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("user-defaults.json");
  QList<LauncherItem> savedSlots = resetSlots();
  // A built-in action the user removed must stay removed after the restart.
  savedSlots[1].actions.removeIf([](const LauncherAction& a) { return a.id == "2-e"; });
  // The list read back is compared with this one, so it must already be in normal form; otherwise
  // a change made by loading would look like a lost setting. The library is normalised before it
  // is saved for the same reason.
  savedSlots = normalizeLauncherItems(savedSlots);
  const QList<LauncherAction> library = {
      makeAction("mine", Command::openTarget(LauncherAction::OpenTarget::url("https://example.org"),
                                             LauncherAction::OpenTargetDestination::preferredBrowser()))};
  {
    // The block ends the first store and its defaults before the file is opened again, so the
    // second store can take its values only from disk. The file object is declared first and
    // therefore outlives the store that uses it.
    FileUserDefaults file(path);
    auto store = makeStore(file);
    EXPECT_TRUE(store->setSwitcherThemeChoice(SwitcherThemeChoice::solarized));
    EXPECT_TRUE(store->setSwitcherColorMode(SwitcherColorMode::light));
    store->setApplicationSortMode(ApplicationSortMode::recent);
    // Without this call the reopened store would read the alphabetical default, since the setter
    // above writes nothing.
    EXPECT_TRUE(store->saveApplicationSortMode());
    EXPECT_TRUE(store->setLauncherItems(savedSlots));
    EXPECT_TRUE(store->setCustomActionLibraryItems(normalizeActionShortcuts(library)));
    EXPECT_TRUE(store->setPreferredBrowserBundleIdentifier("org.mozilla.firefox"));
    EXPECT_TRUE(store->setPreferredTerminalBundleIdentifier("com.googlecode.iterm2"));
    EXPECT_TRUE(store->setCustomApplicationShortcut("s", "com.apple.Safari"));
    EXPECT_TRUE(store->setCustomApplicationShortcut("t", "com.apple.Terminal"));
  }
  FileUserDefaults reopened(path);
  auto store = makeStore(reopened);
  EXPECT_EQ(store->switcherThemeChoice(), SwitcherThemeChoice::solarized);
  EXPECT_EQ(store->switcherColorMode(), SwitcherColorMode::light);
  EXPECT_EQ(store->applicationSortMode(), ApplicationSortMode::recent);
  EXPECT_EQ(store->launcherItems(), savedSlots);
  EXPECT_EQ(store->customActionLibraryItems(), normalizeActionShortcuts(library));
  EXPECT_EQ(store->preferredBrowserBundleIdentifier(), "org.mozilla.firefox");
  EXPECT_EQ(store->preferredTerminalBundleIdentifier(), "com.googlecode.iterm2");
  EXPECT_EQ(store->customApplicationShortcuts(),
            (CustomApplicationShortcuts{{"com.apple.Safari", "s"}, {"com.apple.Terminal", "t"}}));
}

TEST_F(StoreTest, FailedWritesAreReportedAndKeepTheNewValueInMemory) {
  // Declared before the store because the log callback captures it by reference and must not
  // outlive it.
  QStringList logged;
  auto store = makeStore(defaults, {.log = [&](const QString& m) { logged.push_back(m); }});
  defaults.failWrites = true;

  EXPECT_FALSE(store->setSwitcherColorMode(SwitcherColorMode::light));
  EXPECT_EQ(store->switcherColorMode(), SwitcherColorMode::light);
  EXPECT_FALSE(store->setLauncherItems({}));
  EXPECT_TRUE(store->launcherItems().isEmpty());
  store->setApplicationSortMode(ApplicationSortMode::recent);
  EXPECT_FALSE(store->saveApplicationSortMode());
  // The three messages belong to the colour mode, the items and the saved sort mode. Setting the
  // sort mode attempts no write and logs nothing, and the failed items call logs once although a
  // successful one writes two keys.
  ASSERT_EQ(logged.size(), 3);
  EXPECT_TRUE(logged[0].contains("pro.switcherColorMode"));
  EXPECT_TRUE(logged[1].contains("pro.launcherItems"));

  // Reset goes on past a failed write, so memory holds every default.
  EXPECT_FALSE(store->resetToDefaults());
  EXPECT_EQ(store->switcherColorMode(), SwitcherColorMode::dark);
  EXPECT_EQ(store->launcherItems(), resetSlots());
  // No failed write reached the stored values, so memory and storage now differ: the store holds
  // the defaults while the file side is still empty.
  EXPECT_TRUE(defaults.inner.keys().isEmpty());
}

TEST_F(StoreTest, ScanRunsOnAUserInitiatedQueueAndLandsOnlyWhenLet) {
  // The scan returns zeta before Alpha, so the expected order below shows that the store sorts the
  // result itself.
  scan = std::make_shared<FixedInstalledApplications>(
      std::vector<InstalledApplicationChoice>{{"com.example.zeta", "zeta"}, {"com.example.Alpha", "Alpha"}});
  auto store = makeStore();
  std::vector<QList<InstalledApplicationChoice>> published;
  Subscription subscription = store->subscribeAvailableApplications([&](const auto& list) {
    EXPECT_TRUE(executor.isMainThread());
    published.push_back(list);
  });

  ASSERT_EQ(executor.pendingJobCount(), 1u);
  EXPECT_EQ(executor.jobQoS(0), QueueQoS::userInitiated);
  // Background jobs and main-thread posts are run separately: this drains only the posts, so the
  // queued scan stays untouched and its call count is still 0. Only runNextJob or runAllJobs
  // performs it.
  executor.runUntilIdle();
  EXPECT_EQ(scan->calls, 0);
  ASSERT_TRUE(executor.runNextJob());
  EXPECT_EQ(scan->calls, 1);
  // The one entry so far is the empty list delivered at subscription.
  EXPECT_EQ(published.size(), 1u);  // the scan is done, its result not yet posted
  EXPECT_TRUE(store->availableApplications().isEmpty());

  executor.runUntilIdle();
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[1],
            (QList<InstalledApplicationChoice>{{"com.example.Alpha", "Alpha"}, {"com.example.zeta", "zeta"}}));
  EXPECT_EQ(executor.pendingJobCount(), 0u);  // once per process
  EXPECT_TRUE(defaults.writes.isEmpty());
}

TEST_F(StoreTest, ScanResultUsesTheSlotsOfWhenItLands) {
  sim::SimDesktop desktop;
  sim::DesktopState state;
  state.installedBundles = {bundleAt("/Opt/Tool.app", "com.example.Tool", "Tool")};
  ASSERT_FALSE(desktop.loadState(state, "test"));
  auto store = makeStore(defaults, {.locateApplication = workspaceApplicationLocator(desktop), .fileRoots = desktop.fileRoots()});

  LauncherItem slot{"5",
                    "5",
                    "Mine",
                    "star",
                    std::nullopt,
                    std::nullopt,
                    {makeAction("5-a", Command::openApplication("com.example.Tool"))}};
  // The fixed scan returns nothing, so Tool can be offered only if the store asks the locator for
  // its identifier. The item that names it is set after creation has queued the scan, so
  // identifiers collected at creation would miss it and leave the list empty.
  store->setLauncherItems({slot});
  executor.runAllJobs();
  executor.runUntilIdle();
  EXPECT_EQ(store->availableApplications(), (QList<InstalledApplicationChoice>{{"com.example.Tool", "Tool"}}));
}

TEST_F(StoreTest, ScanLandingAfterTheStoreIsGoneIsDropped) {
  auto store = makeStore();
  // The scan finishes while the store still exists, so its result is already posted when the store
  // is destroyed. The last runUntilIdle then delivers that post with no store left, which is why
  // the landing step must check that the store is alive before it touches it.
  ASSERT_TRUE(executor.runNextJob());
  store.reset();
  EXPECT_NO_FATAL_FAILURE(executor.runUntilIdle());
}

}  // namespace
}  // namespace quorvix
