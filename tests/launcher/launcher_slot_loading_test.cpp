// Loading the stored storedSlots and custom library: migrations, the older keys, normalisation, unreadable data.
#include "launcher/launcher_slot_loading.h"

#include "launcher/default_launcher_items.h"
#include "launcher_test_support.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/defaults/in_memory_user_defaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;
using CommandType = Command::CommandType;
using OpenTarget = LauncherAction::OpenTarget;
using Destination = LauncherAction::OpenTargetDestination;

// Exercises loading launcher slots and the custom action library from user defaults, and saving
// the slots again. Stored slots are decoded, migrated and normalised. If they are absent or
// unreadable, the built-in slots are used with titles and applications from the older keys. A
// format marker saved with the slots tells the loader not to put back built-in actions that the
// user removed. The helpers here build slots from the built-in ones, so the expected values follow
// the shipped defaults, and an unknown id yields an empty slot.
const LauncherItem& builtIn(const QString& id) {
  for (const LauncherItem& item : defaultLauncherItems()) {
    if (item.id == id) return item;
  }
  static const LauncherItem none;
  return none;
}

// Takes the slot id from the first character, so "4-b" is looked up in slot "4". This relies on
// slot ids being one character long. An unknown id gives an empty action, not a failure.
const LauncherAction& builtInAction(const QString& id) {
  for (const LauncherAction& action : builtIn(id.left(1)).actions) {
    if (action.id == id) return action;
  }
  static const LauncherAction none;
  return none;
}

// Built-in slot `id` holding exactly `actions`.
LauncherItem slotWith(const QString& id, const QList<LauncherAction>& actions) {
  LauncherItem item = builtIn(id);
  // An empty id means there is no such built-in slot, so a plain custom slot is made instead.
  // Tests use this for slot "x".
  if (item.id.isEmpty()) item = LauncherItem{id, id, "Custom", "star", std::nullopt, std::nullopt, {}};
  item.actions = actions;
  return item;
}

QStringList ids(const LauncherItem& item) {
  QStringList out;
  for (const LauncherAction& a : item.actions) out.append(a.id);
  return out;
}

QString letters(const QList<LauncherAction>& actions) {
  QString out;
  for (const LauncherAction& a : actions) out += a.shortcut;
  return out;
}

// The pointer refers into the given list, so the list must outlive it and stay unchanged. Null
// means there is no such id.
const LauncherItem* find(const QList<LauncherItem>& items, const QString& id) {
  for (const LauncherItem& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// Writes the encoded slots straight to the defaults and loads them back. The marker is left out
// unless asked for, so the data counts as older data and the refill of built-in actions applies.
// saveLauncherItems would add the marker.
QList<LauncherItem> loadStored(const QList<LauncherItem>& stored, bool withMarker = false) {
  InMemoryUserDefaults defaults;
  defaults.setData(kLauncherItemsKey, encodeLauncherItems(stored));
  if (withMarker) defaults.setInteger(kLauncherItemsFormatKey, kLauncherItemsFormat);
  return loadLauncherItems(defaults);
}

TEST(LauncherSlotLoadingTest, StoredEmptyListStaysEmpty) {
  // A stored empty list is a user's choice and differs from an absent key, which would give the
  // ten built-in slots.
  EXPECT_TRUE(loadStored({}).isEmpty());
}

TEST(LauncherSlotLoadingTest, LettersAndSymbolsFollowPosition) {
  QList<LauncherAction> many;
  // Twenty-eight actions are two more than there are letters, and the empty symbol lets the
  // default for an application show.
  for (int i = 0; i < 28; ++i) many.append(makeAction(QString("x-%1").arg(i), Command::openApplication("b"), "T", ""));
  many[1].command = Command::openTarget(OpenTarget::url("u"), Destination::preferredBrowser());
  many[2].systemImage = "safari";
  const QList<LauncherItem> loaded = loadStored({slotWith("x", many)});
  ASSERT_EQ(loaded.size(), 1);
  const QList<LauncherAction>& actions = loaded[0].actions;
  // The first 26 actions get a to z, and the two after them repeat z instead of running past the
  // alphabet.
  EXPECT_EQ(letters(actions), "abcdefghijklmnopqrstuvwxyzzz");
  EXPECT_EQ(actions[0].systemImage, "app");
  EXPECT_EQ(actions[1].systemImage, "globe");
  // An application action that already has a symbol keeps it, while the empty one above became
  // "app".
  EXPECT_EQ(actions[2].systemImage, "safari");
}

TEST(LauncherSlotLoadingTest, SymbolOfEachCommandKind) {
  // The current symbol matters for application commands and for a url opened with a specific
  // application: it is kept if set and becomes "app" if empty. In the other rows the command's own
  // symbol replaces "star". A folder sent to the preferred browser still shows "folder", while a
  // url sent to the terminal shows "terminal".
  const struct {
    Command command;
    const char* current;
    const char* expected;
  } cases[] = {
      {Command::openApplication("b"), "", "app"},
      {Command::openApplication("b"), "safari", "safari"},
      {Command::openTarget(OpenTarget::file("/f"), Destination::systemDefault()), "star", "doc"},
      {Command::openTarget(OpenTarget::folder("/f"), Destination::preferredBrowser()), "star", "folder"},
      {Command::openTarget(OpenTarget::url("u"), Destination::preferredTerminal()), "star", "terminal"},
      {Command::openTarget(OpenTarget::url("u"), Destination::specificApplication("b")), "star", "star"},
      {Command::openTarget(OpenTarget::url("u"), Destination::specificApplication("b")), "", "app"},
      {Command::ejectExternalDisk("/V"), "star", "eject.fill"},
      {Command::systemShortcut(SystemShortcut::showDesktop), "star", "desktopcomputer"},
      {Command::openAboutThisMac(), "star", "apple.logo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.command.defaultSystemImage(c.current), c.expected) << ::testing::PrintToString(c.command);
  }
}

TEST(LauncherSlotLoadingTest, BrowserSlotMigration) {
  // Starts from the built-in action so that the id stays "4-b", then puts back the older title and
  // command that the migration looks for.
  LauncherAction chrome = builtInAction("4-b");
  chrome.title = "Chrome";
  chrome.command = Command::openApplication("com.google.Chrome");
  LauncherAction safari = chrome;
  safari.command = Command::openApplication("com.apple.Safari");
  // The id is neither a built-in one nor "4-custom", which marks the slot as changed by the user.
  const LauncherAction foreign = makeAction("4-mine", Command::openApplication("com.x"));

  // Returns the second action by value, because the loaded list ends with the lambda. The at calls
  // assert in debug builds if the slot or action is gone.
  const auto loaded4b = [](const QList<LauncherAction>& actions) {
    const QList<LauncherItem> items = loadStored({slotWith("4", actions)});
    return items.at(0).actions.at(1);
  };
  const LauncherAction migrated = loaded4b({builtInAction("4-a"), chrome});
  // The migration replaces title, subtitle, symbol and command together, and the id stays the
  // same.
  EXPECT_EQ(migrated.title, "Default Browser");
  EXPECT_EQ(migrated.subtitle, "Open your default browser if it is not Safari");
  EXPECT_EQ(migrated.systemImage, "globe.badge.chevron.backward");
  EXPECT_EQ(migrated.command, Command::openNonSafariDefaultBrowser());
  EXPECT_EQ(migrated.id, "4-b");

  EXPECT_EQ(loaded4b({builtInAction("4-a"), chrome, foreign}).command, chrome.command) << "a changed slot stays";
  // Safari in the same place is left alone, so the slot being untouched is not enough: the stored
  // command has to match too.
  EXPECT_EQ(loaded4b({builtInAction("4-a"), safari}).command, safari.command);
}

TEST(LauncherSlotLoadingTest, CommunicationSlotGetsTheBuiltInActionsBack) {
  // Slot 7 ships with three actions. Two of them are stored without a marker, so the third comes
  // back.
  const QList<LauncherItem> restored = loadStored({slotWith("7", {builtInAction("7-a"), builtInAction("7-b")})});
  EXPECT_EQ(restored[0].actions, builtIn("7").actions);

  // This id has the "-custom" form that isUntouchedBuiltInSlot accepts, yet its presence stops
  // slot 7 from being refilled.
  const LauncherAction custom = makeAction("7-custom", Command::openApplication("com.x"));
  const QList<LauncherItem> kept = loadStored({slotWith("7", {builtInAction("7-a"), custom})});
  EXPECT_EQ(ids(kept[0]), (QStringList{"7-a", "7-custom"}));
}

TEST(LauncherSlotLoadingTest, MissingDefaultActionsAreAppendedToUntouchedSlots) {
  QList<LauncherAction> four = builtIn("2").actions.mid(0, 4);
  std::swap(four[0], four[3]);  // user order is kept; only the letters follow
  const QList<LauncherItem> loaded = loadStored({slotWith("2", four)});
  // The stored order d, b, c, a is kept, and the absent "2-e" goes to the end instead of its
  // built-in place. The letters are then given anew by position.
  EXPECT_EQ(ids(loaded[0]), (QStringList{"2-d", "2-b", "2-c", "2-a", "2-e"}));
  EXPECT_EQ(letters(loaded[0].actions), "abcde");

  const LauncherAction foreign = makeAction("9-z", Command::openApplication("com.x"));
  // Slot 2 lacks four of its built-in actions, but one foreign id is enough to keep it as stored.
  const QList<LauncherItem> changed = loadStored({slotWith("2", {builtInAction("2-a"), foreign})});
  EXPECT_EQ(ids(changed[0]), (QStringList{"2-a", "9-z"}));

  const QList<LauncherItem> other = loadStored({slotWith("5", {builtInAction("5-a")})});
  EXPECT_EQ(ids(other[0]), QStringList{"5-a"}) << "only storedSlots 2, 6, 8 and 9 are filled up";
}

TEST(LauncherSlotLoadingTest, SavedSlotsKeepTheUsersRemovals) {
  // Slots 2 and 7 are stored with actions removed, and slot 4 with the older browser command. One
  // save can thus show which steps the marker holds back and which still run.
  const QList<LauncherItem> stored{slotWith("2", {builtInAction("2-a")}),
                                   slotWith("7", {builtInAction("7-a")}),
                                   slotWith("4", {builtInAction("4-a"), [] {
                                                    LauncherAction a = builtInAction("4-b");
                                                    a.command = Command::openApplication("com.google.Chrome");
                                                    return a;
                                                  }()})};
  InMemoryUserDefaults defaults;
  ASSERT_TRUE(saveLauncherItems(defaults, stored));
  // Saving writes the format number next to the slots, and loading relies on it to tell a removal
  // from older data.
  EXPECT_EQ(defaults.integer(kLauncherItemsFormatKey), 2);

  const QList<LauncherItem> loaded = loadLauncherItems(defaults);
  // One of five built-in actions was kept, and with the marker present the other four stay away.
  EXPECT_EQ(ids(loaded[0]), QStringList{"2-a"});
  EXPECT_EQ(ids(loaded[1]), QStringList{"7-a"});
  EXPECT_EQ(loaded[2].actions[1].command, Command::openNonSafariDefaultBrowser()) << "not gated by the marker";

  // The same bytes without the marker: data of an older version gets the built-in actions back.
  const QList<LauncherItem> unmarked = loadStored(stored);
  // Without the marker, slot 2 grows from one action to its five and slot 7 from one to its three.
  EXPECT_EQ(unmarked[0].actions.size(), 5);
  EXPECT_EQ(unmarked[1].actions.size(), 3);
}

TEST(LauncherSlotLoadingTest, CalculatorSlotAndLegacyCommands) {
  LauncherAction calc = builtInAction("1-a");
  // Title and symbol are changed but the command is not, to show that loading resets the whole
  // action and not just its command.
  calc.title = "My calc";
  calc.systemImage = "x.circle";
  LauncherAction grapher = builtInAction("1-b");
  grapher.title = "Plot";
  // The older scientific-mode command sits under the id "1-b" and must turn into the built-in
  // grapher action.
  grapher.command = Command::openCalculatorScientificMode();
  const QList<LauncherItem> loaded = loadStored({slotWith("1", {calc, grapher})});
  EXPECT_EQ(loaded[0].actions[0], builtInAction("1-a"));
  EXPECT_EQ(loaded[0].actions[1], builtInAction("1-b"));

  // Pairs a stored command with what it becomes. The folder, url and path commands turn into a
  // target with a destination, and the calculator, system and Finder commands turn into
  // applications. The last three rows are unchanged, as they have no newer form.
  const struct {
    Command stored;
    Command migrated;
  } cases[] = {
      {Command::openFolder("~/D"), Command::openTarget(OpenTarget::folder("~/D"), Destination::systemDefault())},
      {Command::openURLInPreferredBrowser("https://x"),
       Command::openTarget(OpenTarget::url("https://x"), Destination::preferredBrowser())},
      {Command::openPathInPreferredTerminal("/p"),
       Command::openTarget(OpenTarget::folder("/p"), Destination::preferredTerminal())},
      {Command::openCalculatorBasicMode(), Command::openApplication("com.apple.calculator")},
      {Command::openCalculatorScientificMode(), Command::openApplication("com.apple.grapher")},
      {Command::openAboutThisMac(), Command::openApplication("com.apple.SystemProfiler")},
      {Command::finderNewWindow(), Command::openApplication("com.apple.finder")},
      {Command::ejectExternalDisk("/V"), Command::ejectExternalDisk("/V")},
      {Command::systemShortcut(SystemShortcut::appExpose), Command::systemShortcut(SystemShortcut::appExpose)},
      {Command::openNonSafariDefaultBrowser(), Command::openNonSafariDefaultBrowser()},
  };
  QList<LauncherAction> actions;
  for (const auto& c : cases) actions.append(makeAction("x", c.stored, "Kept"));
  // Calls the migration alone, without the slot repairs and normalisation that loading adds, so
  // the results show the command mapping and nothing else.
  const QList<LauncherItem> migrated = migrateLegacyCommands({slotWith("x", actions)});
  for (qsizetype i = 0; i < actions.size(); ++i) {
    // Actions were built from cases in the same order, so one index serves both lists.
    EXPECT_EQ(migrated[0].actions[i].command, cases[i].migrated) << ::testing::PrintToString(cases[i].stored);
    // The migration changes the command and leaves the user's title alone.
    EXPECT_EQ(migrated[0].actions[i].title, "Kept");
  }
}

TEST(LauncherSlotLoadingTest, UntouchedSlots) {
  const LauncherAction custom3 = makeAction("3-custom", Command::openApplication("b"));
  // A slot counts as untouched if its action ids are its own built-in ids or its own id followed
  // by "-custom". Order and completeness do not matter, so an empty slot passes too. The check
  // goes by id: "3-custom" is fine in slot 3 but marks slot 2 as changed.
  const struct {
    const char* name;
    LauncherItem slot;
    bool untouched;
  } cases[] = {
      {"no actions", slotWith("3", {}), true},
      {"built-in ids in any order", slotWith("3", {builtInAction("3-b"), builtInAction("3-a")}), true},
      {"with its custom action", slotWith("3", {custom3, builtInAction("3-a")}), true},
      {"another slot's built-in id", slotWith("3", {builtInAction("2-a")}), false},
      {"another slot's custom id", slotWith("2", {custom3}), false},
      {"unknown slot with only its custom id", slotWith("x", {makeAction("x-custom", Command::finderNewWindow())}), true},
      {"unknown slot with another id", slotWith("x", {makeAction("x-a", Command::finderNewWindow())}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isUntouchedBuiltInSlot(c.slot), c.untouched) << c.name;
}

TEST(LauncherSlotLoadingTest, WithoutStoredSlotsTheOlderKeysApply) {
  InMemoryUserDefaults defaults;
  // Covers a usable identifier for slot 3 and an empty one for slot 5. The empty text still
  // replaces that slot's action.
  defaults.setDictionary(kLauncherSlotBundleIdentifiersKey, {{"3", "com.apple.Safari"}, {"5", ""}});
  defaults.setDictionary(kLauncherSlotTitlesKey, {{"3", "Web"}, {"4", ""}});
  // Taken before loading, so the comparison below can show that falling back to the older keys
  // does not store the result.
  const QStringList keysBefore = defaults.keys();
  const QList<LauncherItem> items = loadLauncherItems(defaults);
  ASSERT_EQ(items.size(), 10);

  const LauncherItem* three = find(items, "3");
  EXPECT_EQ(three->title, "Web");
  // The older identifier replaces the built-in actions of slot 3 with a single one and is not
  // added to them.
  ASSERT_EQ(three->actions.size(), 1);
  EXPECT_EQ(three->actions[0], (LauncherAction{"3-custom", "a", "Safari", "Open Safari", "terminal",
                                               Command::openApplication("com.apple.Safari")}));
  EXPECT_EQ(find(items, "4")->title, "Browser") << "an empty older title keeps the built-in one";
  // No name can be had from an empty identifier, so the title and subtitle fall back to
  // "Application".
  EXPECT_EQ(find(items, "5")->actions[0].title, "Application");
  EXPECT_EQ(find(items, "5")->actions[0].subtitle, "Open Application");

  // Built-in actions keep their stored commands on this path, with their symbols normalised.
  const LauncherItem* two = find(items, "2");
  // Stored slots would have this folder command migrated to a target, but the fallback path skips
  // that step.
  EXPECT_EQ(two->actions[1].command, Command::openFolder("~/Downloads"));
  EXPECT_EQ(two->actions[1].systemImage, "folder");
  EXPECT_EQ(defaults.keys(), keysBefore) << "loading writes nothing";

  // What reset builds from the same storedSlots: the folders become targets.
  const QList<LauncherItem> reset = normalizeLauncherItems(migrateLegacyCommands(defaultLauncherItems()));
  // Index 1 in both lists is slot 2 and its action "2-b", the same one that kept its folder
  // command above.
  EXPECT_EQ(reset[1].actions[1].command.type(), CommandType::openTarget);
}

TEST(LauncherSlotLoadingTest, OlderDictionaryWithANonTextValueCountsAsEmpty) {
  InMemoryUserDefaults defaults;
  // One value of the wrong kind discards the whole dictionary, so the valid entry for slot 3 is
  // lost along with it.
  defaults.setDictionary(kLauncherSlotBundleIdentifiersKey, {{"3", "com.apple.Safari"}, {"4", 7}});
  defaults.setDictionary(kLauncherSlotTitlesKey, {{"3", "Web"}, {"4", QVariantList{"x"}}});
  const QList<LauncherItem> items = loadLauncherItems(defaults);
  // The result equals the plain defaults, so slot 3 has neither the title "Web" nor the custom
  // action.
  EXPECT_EQ(items, normalizeLauncherItems(defaultLauncherItems()));

  InMemoryUserDefaults wrongKind;
  // Here the values themselves are of the wrong kind: text where a dictionary and data are
  // expected. Both are treated as if the keys were absent.
  wrongKind.setString(kLauncherSlotTitlesKey, "not a dictionary");
  wrongKind.setString(kLauncherItemsKey, "not data");
  EXPECT_EQ(loadLauncherItems(wrongKind), normalizeLauncherItems(defaultLauncherItems()));
}

TEST(LauncherSlotLoadingTest, UndecodableDataIsKeptOnceAndReadsAsDefaults) {
  InMemoryUserDefaults defaults;
  // This is well-formed JSON whose action lacks the required fields, while the library below is
  // cut off in the middle. Both kinds of damage must be handled alike.
  const QByteArray storedSlots = R"([{"id":"1","shortcut":"1","title":"x","systemImage":"s","actions":[{"bad":1}]}])";
  const QByteArray library = "[{\"id\": trunc";
  defaults.setData(kLauncherItemsKey, storedSlots);
  defaults.setData(kCustomActionLibraryItemsKey, library);
  // The older titles still apply when the stored slots cannot be read, which is why slot 1 is
  // expected to be called "Maths".
  defaults.setDictionary(kLauncherSlotTitlesKey, {{"1", "Maths"}});
  QStringList log;
  const LauncherLoadLog logger = [&log](const QString& m) { log.append(m); };

  const QList<LauncherItem> items = loadLauncherItems(defaults, logger);
  EXPECT_EQ(items.size(), 10);
  EXPECT_EQ(items[0].title, "Maths");
  EXPECT_TRUE(loadCustomActionLibraryItems(defaults, logger).isEmpty());
  // The copy holds the exact stored bytes, inside a list so that later unreadable values can be
  // added.
  EXPECT_EQ(defaults.array("pro.launcherItems.unreadable"), QVariantList{storedSlots});
  EXPECT_EQ(defaults.array("pro.customActionLibraryItems.unreadable"), QVariantList{library});
  EXPECT_EQ(defaults.data(kLauncherItemsKey), storedSlots) << "the stored data stays until the next save";
  // There is one message per key. ASSERT guards the index below.
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].contains("pro.launcherItems.unreadable"));

  // A later start finds the copies in place: nothing more is written or logged.
  loadLauncherItems(defaults, logger);
  loadCustomActionLibraryItems(defaults, logger);
  EXPECT_EQ(log.size(), 2);
  // Five keys are the three set above plus the two copies, so the second round added nothing.
  EXPECT_EQ(defaults.keys().size(), 5);
}

TEST(LauncherSlotLoadingTest, EveryDistinctUndecodableValueIsKept) {
  InMemoryUserDefaults defaults;
  const QByteArray first = "[{\"id\": 1";
  const QByteArray second = "[{\"id\": 2";
  // A copy from an earlier version (a single data value) stays the first of the list.
  const QByteArray earlier = "older copy";
  defaults.setData("pro.launcherItems.unreadable", earlier);
  // Four loads see two different values. The repeats find their bytes already in the list and add
  // nothing, even when another value came in between.
  for (const QByteArray& bytes : {first, second, first, second}) {
    defaults.setData(kLauncherItemsKey, bytes);
    loadLauncherItems(defaults);
  }
  // The single earlier value was turned into the first element of a list, not overwritten.
  EXPECT_EQ(defaults.array("pro.launcherItems.unreadable"), (QVariantList{earlier, first, second}));
}

// Accepts a given number of writes, single or multi-key, and refuses the rest.
class LimitedWritesUserDefaults final : public InMemoryUserDefaults {
 public:
  explicit LimitedWritesUserDefaults(int writes) : writesLeft_(writes) {}
  bool setValue(const QString& key, const QVariant& value) override {
    // The counter goes down on refused writes too. With a budget of 1 the first call sees 1 and is
    // accepted, and the next sees 0 and is refused. A refused call does not reach the base class,
    // so nothing is stored.
    return writesLeft_-- > 0 && InMemoryUserDefaults::setValue(key, value);
  }
  bool setValues(const QVariantMap& values) override {
    // A write of several keys costs one unit, the same as a single key, which lets the test tell
    // one combined write from two separate ones.
    return writesLeft_-- > 0 && InMemoryUserDefaults::setValues(values);
  }

 private:
  int writesLeft_;
};

// A budget of one write must be enough for both keys. If slots and marker were written separately,
// the second write would be refused and one key would be left without the other. Slots without
// their marker would then be taken for older data and get removed actions back.
TEST(LauncherSlotLoadingTest, SlotsAndTheirFormatMarkerAreSavedTogetherOrNotAtAll) {
  for (int writes : {0, 1}) {
    SCOPED_TRACE(writes);
    LimitedWritesUserDefaults defaults(writes);
    // With no writes allowed, the save must report failure and leave neither key behind.
    EXPECT_EQ(saveLauncherItems(defaults, defaultLauncherItems()), writes == 1);
    EXPECT_EQ(defaults.contains(kLauncherItemsKey), writes == 1);
    EXPECT_EQ(defaults.contains(kLauncherItemsFormatKey), writes == 1);
  }
}

TEST(LauncherSlotLoadingTest, CustomLibraryIsLetteredAcrossTheWholeList) {
  InMemoryUserDefaults defaults;
  // With no library stored the result is an empty list, as there are no built-in entries to fall
  // back on.
  EXPECT_TRUE(loadCustomActionLibraryItems(defaults).isEmpty());
  const QList<LauncherAction> stored{makeAction("c1", Command::openFolder("~/x"), "A", "star"),
                                     makeAction("c2", Command::ejectExternalDisk("/V"), "B", "star")};
  defaults.setData(kCustomActionLibraryItemsKey, encodeLauncherActions(stored));
  const QList<LauncherAction> loaded = loadCustomActionLibraryItems(defaults);
  ASSERT_EQ(loaded.size(), 2);
  // The library has no slots, so letters run through the list as a whole.
  EXPECT_EQ(letters(loaded), "ab");
  EXPECT_EQ(loaded[0].command, Command::openFolder("~/x")) << "library commands are not migrated";
  // Symbols are still normalised although the command is not migrated, so "star" gives way to the
  // folder symbol.
  EXPECT_EQ(loaded[0].systemImage, "folder");
  EXPECT_EQ(loaded[1].systemImage, "eject.fill");
}

TEST(LauncherSlotLoadingTest, ActionLibraryTemplates) {
  const QList<LauncherAction> templates = actionLibraryItems();
  // The library offers the actions of the ten built-in slots in one list, and their counts add up
  // to 27.
  ASSERT_EQ(templates.size(), 27);
  // Letters run on across slot borders, so the 27th template repeats z.
  EXPECT_EQ(letters(templates), "abcdefghijklmnopqrstuvwxyzz");
  EXPECT_EQ(templates.first().id, "1-a");
  EXPECT_EQ(templates.last().id, "0-b");
  // Slot 1 takes the first two places and "2-a" the third, which puts "2-b" at index 3.
  EXPECT_EQ(templates[3].id, "2-b");
  // Templates hold the migrated form, a folder target, where the built-in slot still has the older
  // folder command.
  EXPECT_EQ(templates[3].command, Command::openTarget(OpenTarget::folder("~/Downloads"), Destination::systemDefault()));
}

TEST(LauncherSlotLoadingTest, SlotsAndLibrarySurviveARestart) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/user-defaults.json";
  // Loading migrates and normalises, so the list is brought into that form first. Otherwise the
  // reloaded list could differ from the saved one without anything being lost.
  QList<LauncherItem> edited = normalizeLauncherItems(migrateLegacyCommands(defaultLauncherItems()));
  edited[1].actions.removeLast();  // the user removes "2-e"
  edited[1].title = "Files";
  // A slot with an id outside the built-in ones must survive as well, even though its shortcut "5"
  // is also used by a built-in slot.
  edited.append(LauncherItem{"x", "5", "Mine", "star", std::nullopt, "NSFolder",
                             {makeAction("x-custom", Command::systemShortcut(SystemShortcut::missionControl))}});
  // Run again after the edits, so that the letter and symbol of the new action match what loading
  // will produce.
  edited = normalizeLauncherItems(edited);
  const QList<LauncherAction> library =
      normalizeActionShortcuts({makeAction("c", Command::openTarget(OpenTarget::url("https://x"), Destination::systemDefault()))});
  {
    // The inner scope ends this store before the file is opened again, so the values below come
    // from disk and not from this object.
    FileUserDefaults defaults(path);
    ASSERT_TRUE(saveLauncherItems(defaults, edited));
    ASSERT_TRUE(defaults.setData(kCustomActionLibraryItemsKey, encodeLauncherActions(library)));
  }
  FileUserDefaults reopened(path);
  // Also shows that the marker reached the file: without it, the removed "2-e" would be put back
  // into slot 2.
  EXPECT_EQ(loadLauncherItems(reopened), edited);
  EXPECT_EQ(loadCustomActionLibraryItems(reopened), library);
}

TEST(LauncherSlotLoadingTest, SaveReportsAWriteFailure) {
  QTemporaryDir dir;
  // An ordinary file takes the place where the path below needs a folder, so the defaults file
  // cannot be created. This does not depend on permissions, so it holds for a privileged user too.
  QFile blocker(dir.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  FileUserDefaults defaults(dir.path() + "/blocker/user-defaults.json");
  // The failed write must come back as false, so that the caller can tell the slots were not
  // saved.
  EXPECT_FALSE(saveLauncherItems(defaults, defaultLauncherItems()));
}

}  // namespace
}  // namespace quorvix
