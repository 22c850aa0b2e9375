// The settings window's state without widgets: drafts and commits, ordering, reset, the saved status,
// the permission refresh, write failures.
#include "launcher/default_launcher_items.h"
#include "launcher/launcher_slot_loading.h"
#include "settings_ui/settings_test_support.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace std::chrono_literals;
using test::SettingsHarness;
using test::openApplicationAction;

// Exercises ProSettingsView from showing to closing, with the store, the defaults and the fakes
// observed from outside. On handleAppear the stored slots and custom actions become drafts and are
// committed back in normalised form; each later draft change commits again, and so does
// handleDisappear. The drafts keep the letters they were given while the store holds letters
// derived from position, so the tests compare the two separately. Time moves only when a test
// advances the manual executor, which makes the saved status and the permission refresh exact to
// the millisecond.
LauncherItem slot(const QString& id, QList<LauncherAction> actions) {
  return {id, id, QStringLiteral("Slot ") + id, QStringLiteral("app"), std::nullopt, std::nullopt, std::move(actions)};
}

// Keeps the order of the actions, so a comparison such as "a", "b" checks positions as well as
// letters.
QStringList letters(const LauncherItem& item) {
  QStringList out;
  for (const LauncherAction& a : item.actions) out.push_back(a.shortcut);
  return out;
}

class ProSettingsViewTest : public ::testing::Test {
 protected:
  // Holds no view, because tests seed the store first and open different sections.
  SettingsHarness h;
};

TEST_F(ProSettingsViewTest, AppearingLoadsTheStoredSlotsSelectsTheFirstAndCommitsThemNormalised) {
  // Stored out of order: letters that do not follow the positions and no symbols.
  ASSERT_TRUE(h.store().setLauncherItems({slot("4", {openApplicationAction("4-x", "q", "com.apple.Notes"),
                                                     openApplicationAction("4-y", "q", "com.apple.mail")}),
                                          slot("7", {})}));
  auto view = h.makeView();
  // Drops the writes made while seeding, so the keys found below must come from handleAppear.
  h.defaults.writes.clear();
  view->handleAppear();

  EXPECT_EQ(view->selectedSlotID(), "4");
  EXPECT_EQ(letters(h.store().launcherItems().first()), (QStringList{"a", "b"}));
  EXPECT_EQ(h.store().launcherItems().first().actions[0].systemImage, "app");
  EXPECT_TRUE(h.defaults.writes.contains(kLauncherItemsKey));
  // Written although no custom action was stored: appearing commits both lists, not just the
  // slots.
  EXPECT_TRUE(h.defaults.writes.contains(kCustomActionLibraryItemsKey));
  // The draft keeps what the user edited; only the store holds the normalised letters.
  EXPECT_EQ(letters(view->draftLaunchers().first()), (QStringList{"q", "q"}));
  // What was written is what the next start reads.
  EXPECT_EQ(letters(loadLauncherItems(h.defaults.inner).first()), (QStringList{"a", "b"}));
}

TEST_F(ProSettingsViewTest, EveryDraftChangeCommitsAndDisappearingCommitsAgain) {
  auto view = h.makeView(SettingsSection::launcher);
  view->handleAppear();
  QList<LauncherItem> drafts = view->draftLaunchers();
  ASSERT_FALSE(drafts.isEmpty());
  drafts[0].title = QStringLiteral("Renamed");
  // Puts the former second action first, which needs at least two actions in the first default
  // slot. The store must then show that action's id with the letter "a".
  drafts[0].actions.move(0, 1);
  view->setDraftLaunchers(drafts);
  EXPECT_EQ(h.store().launcherItems()[0].title, "Renamed");
  EXPECT_EQ(letters(h.store().launcherItems()[0]).first(), "a");
  EXPECT_EQ(h.store().launcherItems()[0].actions[0].id, drafts[0].actions[0].id);
  EXPECT_FALSE(view->showsActionLibrarySavedStatus()) << "slot edits never flash the saved status";

  // Something else replaced the stored slots; closing the window writes the drafts back.
  ASSERT_TRUE(h.store().setLauncherItems({}));
  view->handleDisappear();
  // The drafts may still hold the letters from before the move, so they are normalised here before
  // being compared with the store.
  EXPECT_EQ(h.store().launcherItems(), normalizeLauncherItems(drafts));
}

// The signal is tied to a flag that handleAppear sets and handleDisappear clears. Changing
// sections or appearing twice in a row leaves the count at one.
TEST_F(ProSettingsViewTest, OpenedIsSignalledOncePerShowing) {
  auto view = h.makeView();
  view->handleAppear();
  view->selectSection(SettingsSection::launcher);
  view->selectSection(SettingsSection::general);
  view->handleAppear();  // a second show event while shown is not a new showing
  EXPECT_EQ(h.telemetry.sent(), QStringList{"settings.opened"});
  view->handleDisappear();
  EXPECT_FALSE(view->hasTrackedOpen());
  view->handleAppear();
  EXPECT_EQ(h.telemetry.sent(), (QStringList{"settings.opened", "settings.opened"}));
}

TEST_F(ProSettingsViewTest, LibrarySelectionStartsAtTheFirstCustomActionElseTheFirstTemplate) {
  {
    // The inner scope destroys this view before the store is seeded for the second one.
    auto view = h.makeView();
    view->handleAppear();
    ASSERT_TRUE(view->selectedLibrarySelection());
    EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeTemplate(actionLibraryItems().first().id));
  }
  // With a custom action in the store, the same start must select it in preference to the first
  // template.
  ASSERT_TRUE(h.store().setCustomActionLibraryItems({openApplicationAction("library-1", "a", "com.apple.Notes")}));
  auto view = h.makeView();
  view->handleAppear();
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeCustom("library-1"));
}

TEST_F(ProSettingsViewTest, CreatedActionIsAppendedSelectedStoredAndFlashesSavedInTheActionLibrary) {
  ASSERT_TRUE(h.store().setCustomActionLibraryItems({openApplicationAction("library-1", "a", "com.apple.Notes")}));
  auto view = h.makeView(SettingsSection::actionLibrary);
  view->handleAppear();
  // Two seconds outlast the status. Without this wait, the final check could pass on the flash
  // left over from loading library-1.
  h.executor.advanceBy(2s);  // let the flash of the appearance's own load end
  ASSERT_FALSE(view->showsActionLibrarySavedStatus());

  view->addCreatedAction(openApplicationAction("library-2", "", "com.apple.mail", "Mail"));
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeCustom("library-2"));
  ASSERT_EQ(h.store().customActionLibraryItems().size(), 2);
  // The action came in with an empty letter; as the second in the list it is given "b".
  EXPECT_EQ(h.store().customActionLibraryItems()[1].shortcut, "b");
  // Reads through the loader from the defaults, which proves that the action was written and is
  // not just held by the store.
  EXPECT_EQ(loadCustomActionLibraryItems(h.defaults.inner).size(), 2);
  EXPECT_TRUE(view->showsActionLibrarySavedStatus());
}

TEST_F(ProSettingsViewTest, SavedStatusHoldsUntilOneAndAHalfSecondsAfterTheLatestFlash) {
  auto view = h.makeView(SettingsSection::actionLibrary);
  view->showActionLibrarySavedStatus();
  h.executor.advanceBy(1s);
  view->showActionLibrarySavedStatus();
  // The first flash would have ended 1.5 s after it began, so still being shown here means that
  // the second call replaced its deadline. The status is still on at exactly 1.5 s and off at 1.6
  // s.
  h.executor.advanceBy(1500ms);  // 2.5 s after the first, 1.5 s after the second
  EXPECT_TRUE(view->showsActionLibrarySavedStatus());
  h.executor.advanceBy(100ms);
  EXPECT_FALSE(view->showsActionLibrarySavedStatus());
}

TEST_F(ProSettingsViewTest, OrderingIsWrittenAndSignalledOnlyWhenItChanges) {
  auto view = h.makeView();
  h.defaults.writes.clear();
  // A fresh store starts alphabetical, so this call must neither write nor signal.
  view->setApplicationSortMode(ApplicationSortMode::alphabetical);  // already the mode
  EXPECT_TRUE(h.telemetry.sent().isEmpty());
  EXPECT_FALSE(h.defaults.writes.contains(kApplicationSortModeKey));

  view->setApplicationSortMode(ApplicationSortMode::recent);
  EXPECT_EQ(h.storedString(kApplicationSortModeKey), "recent");
  EXPECT_EQ(h.telemetry.sent(), QStringList{"ordering.changed recent"});
  view->setApplicationSortMode(ApplicationSortMode::recent);
  EXPECT_EQ(h.telemetry.sent().size(), 1);
}

TEST_F(ProSettingsViewTest, ResetRestoresEverySettingAndTheWindowsOwnState) {
  ProSettingsStore& store = h.store();
  // The values seeded from here on differ from the defaults, so each check after the reset would
  // fail if its setting were left untouched.
  ASSERT_TRUE(store.setSwitcherThemeChoice(SwitcherThemeChoice::nord));
  ASSERT_TRUE(store.setSwitcherColorMode(SwitcherColorMode::light));
  ASSERT_TRUE(store.setPreferredBrowserBundleIdentifier("org.mozilla.firefox"));
  ASSERT_TRUE(store.setCustomApplicationShortcut("n", "com.apple.Notes"));
  ASSERT_TRUE(store.setCustomActionLibraryItems({openApplicationAction("library-1", "a", "com.apple.Notes")}));
  auto view = h.makeView(SettingsSection::actionLibrary);
  view->handleAppear();
  view->setApplicationSortMode(ApplicationSortMode::recent);
  // Leaves a single slot with id "5", so both the slot count and the selected id must change on
  // reset.
  view->setDraftLaunchers({slot("5", {})});
  view->setSelectedCustomShortcut("m");
  view->setSelectedCustomShortcutApp("com.apple.mail");
  // Ends the flash caused by loading library-1, so that the status seen after the reset belongs to
  // the reset.
  h.executor.advanceBy(2s);
  // Forgets the signals sent so far by assigning into the same object, which the view goes on
  // reporting to.
  h.telemetry = {};

  view->resetToDefaults();

  EXPECT_EQ(store.switcherThemeChoice(), SwitcherThemeChoice::original);
  EXPECT_EQ(store.switcherColorMode(), SwitcherColorMode::dark);
  EXPECT_EQ(store.preferredBrowserBundleIdentifier(), "");
  EXPECT_TRUE(store.customApplicationShortcuts().isEmpty());
  EXPECT_EQ(h.storedString(kApplicationSortModeKey), "alphabetical");
  // Going from recent to alphabetical is a change like any other, so the reset sends one ordering
  // signal.
  EXPECT_EQ(h.telemetry.sent(), QStringList{"ordering.changed alphabetical"});
  EXPECT_EQ(view->draftLaunchers().size(), defaultLauncherItems().size());
  EXPECT_EQ(view->selectedSlotID(), "1");
  EXPECT_TRUE(view->draftCustomLibraryActions().isEmpty());
  EXPECT_TRUE(store.customActionLibraryItems().isEmpty());
  // With the custom actions gone, the selection falls back to the first template, as it does on
  // appearance.
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeTemplate(actionLibraryItems().first().id));
  EXPECT_TRUE(view->showsActionLibrarySavedStatus()) << "the custom actions changed in the Action Library";
  EXPECT_EQ(view->selectedCustomShortcut(), "");
  EXPECT_EQ(view->selectedCustomShortcutApp(), "");
  // The reset leaves the user in the section where it was started.
  EXPECT_EQ(view->selectedSection(), SettingsSection::actionLibrary);
  EXPECT_TRUE(view->storeErrorMessage().isEmpty());
}

TEST_F(ProSettingsViewTest, PermissionsRefreshEveryOneAndAHalfSecondsWhileShownAndOnActivation) {
  auto view = h.makeView();
  view->applicationDidBecomeActive();
  EXPECT_TRUE(h.permissions.refreshCalls.empty()) << "not shown yet";
  view->handleAppear();
  EXPECT_TRUE(h.permissions.refreshCalls.empty()) << "nothing refreshes on appearance itself";
  // The interval counts from handleAppear: nothing after 1499 ms, one refresh at 1500 ms.
  h.executor.advanceBy(1499ms);
  EXPECT_EQ(h.permissions.refreshCalls.size(), 0u);
  h.executor.advanceBy(1ms);
  EXPECT_EQ(h.permissions.refreshCalls.size(), 1u);
  // The second tick falls at 3000 ms, and the activation then adds a third call at once without
  // waiting for the timer.
  h.executor.advanceBy(1500ms);
  view->applicationDidBecomeActive();
  ASSERT_EQ(h.permissions.refreshCalls.size(), 3u);
  // Timer and activation must pass the same arguments, both false.
  for (const auto& call : h.permissions.refreshCalls) EXPECT_EQ(call, (test::FakePermissionService::RefreshCall{false, false}));

  view->handleDisappear();
  // A timer still running would tick six times in these 10 s.
  h.executor.advanceBy(10s);
  view->applicationDidBecomeActive();
  EXPECT_EQ(h.permissions.refreshCalls.size(), 3u);

  view->handleAppear();
  view.reset();  // a window that goes away with its view stops its timer
  h.executor.advanceBy(10s);
  EXPECT_EQ(h.permissions.refreshCalls.size(), 3u);
}

TEST_F(ProSettingsViewTest, PermissionActionsGoThroughThePermissionServiceAndTheWorkspace) {
  auto view = h.makeView();
  int hidden = 0;
  // Counts how often the service asks for room before leaving the application. Opening the privacy
  // settings and requesting access each add one, which gives the 2 below.
  h.permissions.setPrepareToOpenExternalSettings([&] { ++hidden; });

  view->openPrivacySettings(accessibilitySettingsURLs());
  view->requestScreenRecordingAccess();
  EXPECT_EQ(h.permissions.openedSettings, std::vector<QStringList>{accessibilitySettingsURLs()});
  EXPECT_EQ(h.permissions.screenRecordingRequests, 1);
  EXPECT_EQ(hidden, 2);

  // The review alert: Cancel opens nothing, its other button opens the Screen Recording pane.
  view->setShowingScreenRecordingRevokeAlert(true);
  // Stands for Cancel: the flag is lowered and the list of opened panes stays at one.
  view->setShowingScreenRecordingRevokeAlert(false);
  EXPECT_EQ(h.permissions.openedSettings.size(), 1u);
  view->setShowingScreenRecordingRevokeAlert(true);
  view->openScreenRecordingSettings();
  EXPECT_FALSE(view->isShowingScreenRecordingRevokeAlert());
  EXPECT_EQ(h.permissions.openedSettings.back(), screenRecordingSettingsURLs());

  // Clears earlier calls so that the size check counts just the privacy policy.
  h.desktop.clearWorkspaceCalls();
  view->openPrivacyPolicy();
  ASSERT_EQ(h.desktop.workspaceCalls().size(), 1u);
  EXPECT_EQ(h.desktop.workspaceCalls()[0], sim::SimWorkspaceCall::openURL(QUrl("https://quorvix.example/privacy")));
}

TEST_F(ProSettingsViewTest, FailedWritesAreShownUntilThatSettingSavesAndNoSavedFlashOnFailure) {
  auto view = h.makeView(SettingsSection::actionLibrary);
  view->handleAppear();
  h.executor.advanceBy(2s);
  // From here writes fail, but the store still takes the new values in memory.
  h.defaults.failWrites = true;
  view->setSwitcherThemeChoice(SwitcherThemeChoice::dracula);
  // Adding an action commits both draft lists, which is why the launcher slots are reported as
  // failed although no slot was edited.
  view->addCreatedAction(openApplicationAction("library-9", "", "com.apple.Notes"));

  EXPECT_EQ(h.store().switcherThemeChoice(), SwitcherThemeChoice::dracula) << "kept for this session";
  EXPECT_FALSE(view->showsActionLibrarySavedStatus());
  EXPECT_EQ(view->failedWrites(), (QList<SettingsWriteArea>{SettingsWriteArea::themeChoice,
                                                            SettingsWriteArea::launcherSlots,
                                                            SettingsWriteArea::customActions}));
  EXPECT_EQ(view->storeErrorMessage(),
            "Could not save the theme, the launcher slots and the custom actions. Changes apply until Quorvix quits.");

  h.defaults.failWrites = false;
  // The theme is already dracula, yet choosing it again must retry the write. Success removes the
  // theme alone from the failed list.
  view->setSwitcherThemeChoice(SwitcherThemeChoice::dracula);
  EXPECT_EQ(view->failedWrites(), (QList<SettingsWriteArea>{SettingsWriteArea::launcherSlots,
                                                            SettingsWriteArea::customActions}));
  // Writes the slots and the custom actions again; the result is true once both are saved, and the
  // message then disappears.
  ASSERT_TRUE(view->commitDrafts());
  EXPECT_TRUE(view->storeErrorMessage().isEmpty());
  EXPECT_EQ(loadCustomActionLibraryItems(h.defaults.inner).size(), 1) << "the created action was not lost";
}

// A value that is not text reads "Unknown", so the number 2 is not turned into "2". An empty
// string is text and stays empty, which gives "()".
TEST(VersionDescriptionTest, MissingOrNonTextValuesReadUnknown) {
  struct Case {
    QVariantMap info;
    const char* expected;
  };
  const Case cases[] = {
      {{{"CFBundleShortVersionString", "2.4.1"}, {"CFBundleVersion", "318"}}, "Version 2.4.1 (318)"},
      {{}, "Version Unknown (Unknown)"},
      {{{"CFBundleShortVersionString", 2}, {"CFBundleVersion", ""}}, "Version Unknown ()"},
  };
  for (const Case& c : cases) EXPECT_EQ(versionDescription(c.info), c.expected) << c.expected;
}

}  // namespace
}  // namespace quorvix
