// The General pane's bindings without widgets: default apps and reserved letters.
#include "settings_ui/settings_test_support.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using test::SettingsHarness;
using Options = QList<PickerOption>;

// Checks, through a ProSettingsView and no widgets, which default applications are offered and how
// letters are reserved, moved and freed. Tests drive the view's setters and then compare three
// places: the options the view offers, the rows and values in the store, and what reached the
// recorded defaults. ReservedShortcutsStateTest shares one harness and one view within a test, and
// GoogleTest builds a new fixture for the next one, so no reservation carries over. The
// reserved-letter tests do not call handleAppear, so assigning and removing must work before the
// window is shown.
QStringList identifiers(const Options& options) {
  QStringList out;
  for (const PickerOption& o : options) out.push_back(o.identifier);
  return out;
}

// The expected order is Firefox, Chrome, Safari although the harness lists Chrome first, so the
// options do not follow the order of the installed list.
TEST(DefaultAppsStateTest, OnlyInstalledKnownApplicationsAreOfferedAfterTheEmptyChoice) {
  SettingsHarness h;
  auto view = h.makeView();
  // Names pass unchanged; Notes and Mail are installed but are neither browsers nor terminals.
  EXPECT_EQ(view->browserOptions(), (Options{{"", "System Default"},
                                             {"org.mozilla.firefox", "Firefox"},
                                             {"com.google.Chrome", "Google Chrome"},
                                             {"com.apple.Safari", "Safari"}}));
  // Both entries read "Terminal"; only the identifier tells the empty choice from the installed
  // application.
  EXPECT_EQ(view->terminalOptions(), (Options{{"", "Terminal"}, {"com.apple.Terminal", "Terminal"}}));

  // A second harness with its own list shows that the empty choice remains when no known browser
  // or terminal is installed.
  SettingsHarness bare(std::vector<InstalledApplicationChoice>{{"com.apple.Notes", "Notes"}});
  auto bareView = bare.makeView();
  EXPECT_EQ(bareView->browserOptions(), (Options{{"", "System Default"}}));
  EXPECT_EQ(bareView->terminalOptions(), (Options{{"", "Terminal"}}));
}

TEST(DefaultAppsStateTest, AStoredChoiceThatIsNotInstalledStaysUntilTheUserChooses) {
  SettingsHarness h;
  // Seeded before makeView, because that call creates the store over these defaults.
  h.defaults.inner.setString(kPreferredBrowserBundleIdentifierKey, "com.brave.Browser");
  auto view = h.makeView();
  view->handleAppear();
  // An index of -1 means that no option matches, and the stored value must survive handleAppear
  // instead of falling back to the empty choice.
  EXPECT_EQ(indexOfPickerOption(view->browserOptions(), h.store().preferredBrowserBundleIdentifier()), -1);
  EXPECT_EQ(h.storedString(kPreferredBrowserBundleIdentifierKey), "com.brave.Browser");

  view->setPreferredBrowserBundleIdentifier("");  // "System Default"
  // The key must hold an empty string; a removed key would give an empty optional, which does not
  // equal "".
  EXPECT_EQ(h.storedString(kPreferredBrowserBundleIdentifierKey), "");
  view->setPreferredTerminalBundleIdentifier("com.apple.Terminal");
  EXPECT_EQ(h.storedString(kPreferredTerminalBundleIdentifierKey), "com.apple.Terminal");
}

class ReservedShortcutsStateTest : public ::testing::Test {
 protected:
  // Repeats the user's three steps and overwrites any earlier choices. It reports nothing itself,
  // so callers read the rows or the store to learn whether the letter was taken.
  void assign(const QString& letter, const QString& app) {
    view->setSelectedCustomShortcut(letter);
    view->setSelectedCustomShortcutApp(app);
    view->assignReservedShortcut();
  }
  // Joins letter and name in the store's own order, so one comparison covers content and sorting,
  // as in "c Google Chrome" before "m Notes".
  QStringList rows() {
    QStringList out;
    for (const AssignedApplicationShortcut& row : h.store().assignedApplicationShortcuts())
      out.push_back(row.shortcut + " " + row.displayName);
    return out;
  }

  SettingsHarness h;
  // Must stay below h: its initializer calls h.makeView(), and it has to be destroyed before the
  // store it works on.
  std::unique_ptr<ProSettingsView> view = h.makeView();
};

TEST_F(ReservedShortcutsStateTest, AssignNeedsBothChoicesAndThenClearsThem) {
  EXPECT_FALSE(view->canAssignReservedShortcut());
  view->setSelectedCustomShortcut("n");
  EXPECT_FALSE(view->canAssignReservedShortcut());
  view->setSelectedCustomShortcutApp("com.apple.Notes");
  EXPECT_TRUE(view->canAssignReservedShortcut());
  view->setSelectedCustomShortcut("");  // back to "Select Letter"
  EXPECT_FALSE(view->canAssignReservedShortcut());
  // Called while the letter is empty, to show that the method itself refuses and does not rely on
  // a disabled button.
  view->assignReservedShortcut();
  EXPECT_TRUE(h.store().customApplicationShortcuts().isEmpty());

  assign("n", "com.apple.Notes");
  EXPECT_EQ(rows(), QStringList{"n Notes"});
  EXPECT_EQ(view->selectedCustomShortcut(), "");
  EXPECT_EQ(view->selectedCustomShortcutApp(), "");
  EXPECT_FALSE(identifiers(view->shortcutLetterOptions()).contains("n"));
  EXPECT_FALSE(identifiers(view->shortcutApplicationOptions()).contains("com.apple.Notes"));
  EXPECT_EQ(view->shortcutLetterOptions().first(), (PickerOption{"", "Select Letter"}));
  EXPECT_EQ(view->shortcutApplicationOptions().first(), (PickerOption{"", "Select Application"}));
  // The map goes from application to letter, the reverse of a row, so an application can hold one
  // letter at most.
  EXPECT_EQ(h.defaults.inner.dictionary(kCustomApplicationShortcutsKey), (QVariantMap{{"com.apple.Notes", "n"}}));
}

TEST_F(ReservedShortcutsStateTest, ALetterMovesToItsNewApplicationAndRowsFollowLetterOrder) {
  assign("m", "com.apple.mail");
  assign("c", "com.google.Chrome");
  // Before this step Mail holds "m" and Chrome "c". Afterwards Mail has no letter, so it must be
  // offered again below.
  assign("m", "com.apple.Notes");  // taken from Mail
  EXPECT_EQ(rows(), (QStringList{"c Google Chrome", "m Notes"}));
  EXPECT_TRUE(identifiers(view->shortcutApplicationOptions()).contains("com.apple.mail"));
}

// Case is folded while other characters are refused: "Q" is kept as "q", but "é" is not accepted
// although it is a letter.
TEST_F(ReservedShortcutsStateTest, WhatIsNotOneLetterIsNeverReserved) {
  // The pickers offer only letters; anything else that reaches the store reserves nothing.
  for (const char* text : {"1", "-", "é", " "}) {
    assign(text, "com.apple.Notes");
    EXPECT_TRUE(h.store().customApplicationShortcuts().isEmpty()) << text;
  }
  assign("Q", "com.apple.Notes");
  EXPECT_EQ(rows(), QStringList{"q Notes"});
  assign("7", "com.apple.Notes");  // a non-letter for an application that holds one removes it
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ReservedShortcutsStateTest, RemoveFreesTheLetterAndTheApplicationAndKeepsTheChoices) {
  assign("n", "com.apple.Notes");
  // These choices concern neither the removed letter nor its application. Removing must leave them
  // alone, whereas assigning clears both.
  view->setSelectedCustomShortcut("x");
  view->setSelectedCustomShortcutApp("com.apple.mail");
  view->removeReservedShortcut("com.apple.Notes");
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_TRUE(identifiers(view->shortcutLetterOptions()).contains("n"));
  EXPECT_TRUE(identifiers(view->shortcutApplicationOptions()).contains("com.apple.Notes"));
  EXPECT_EQ(view->selectedCustomShortcut(), "x");
  EXPECT_EQ(view->selectedCustomShortcutApp(), "com.apple.mail");
}

TEST_F(ReservedShortcutsStateTest, AnApplicationNobodyCanNameIsListedByItsIdentifierAndCanBeRemoved) {
  // Set on the store directly, since this identifier is not among the harness's installed
  // applications. The view already exists, so its letter options must follow later store changes.
  ASSERT_TRUE(h.store().setCustomApplicationShortcuts({{"com.example.gone", "g"}}));
  EXPECT_EQ(rows(), QStringList{"g com.example.gone"});
  EXPECT_FALSE(identifiers(view->shortcutLetterOptions()).contains("g"));
  view->removeReservedShortcut("com.example.gone");
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_TRUE(identifiers(view->shortcutLetterOptions()).contains("g"));
}

TEST_F(ReservedShortcutsStateTest, RowsTakeTheirColoursFromTheChosenPalette) {
  // Compares addresses, so the view must hand out the theme's own object and not an equal copy.
  EXPECT_EQ(&view->reservedShortcutPalette(), &theme(SwitcherThemeChoice::original, SwitcherColorMode::dark));
  view->setSwitcherThemeChoice(SwitcherThemeChoice::gruvbox);
  view->setSwitcherColorMode(SwitcherColorMode::light);
  EXPECT_EQ(&view->reservedShortcutPalette(), &theme(SwitcherThemeChoice::gruvbox, SwitcherColorMode::light));
}

}  // namespace
}  // namespace quorvix
