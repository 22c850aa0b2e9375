// Launcher records: the stored JSON form, strict decoding, equality and the computed icon fields.
#include "launcher/launcher_item_codec.h"

#include "launcher_test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;
using OpenTarget = LauncherAction::OpenTarget;
using Destination = LauncherAction::OpenTargetDestination;

// Checks how launcher slots and actions are turned into JSON and back, and which input the decoder
// refuses. This list of sample commands feeds both the round-trip test and the hashing test, so a
// new command kind or variant should be added here to be covered by both. The decoding test starts
// from a valid slot and changes one part per case, expecting an empty result instead of a partly
// filled one. The remaining tests cover equality, the icon source derived from a command, and the
// raw text of the enums.
QList<Command> everyCommandShape() {
  return {
      Command::openApplication("com.example.app"),
      Command::openTarget(OpenTarget::file("~/notes.txt"), Destination::systemDefault()),
      Command::openTarget(OpenTarget::folder("/tmp"), Destination::specificApplication("com.example.editor")),
      Command::openTarget(OpenTarget::url("https://example.com/?q=\"x\""), Destination::preferredBrowser()),
      Command::openTarget(OpenTarget::folder("~"), Destination::preferredTerminal()),
      Command::openCalculatorBasicMode(),
      Command::openCalculatorScientificMode(),
      Command::openAboutThisMac(),
      Command::openNonSafariDefaultBrowser(),
      Command::openFolder("~/Downloads"),
      Command::openURLInPreferredBrowser("https://example.org"),
      Command::openPathInPreferredTerminal("/usr/bin"),
      Command::ejectExternalDisk("/Volumes/Backup"),
      Command::finderNewWindow(),
      Command::systemShortcut(SystemShortcut::missionControl),
      Command::systemShortcut(SystemShortcut::appExpose),
      Command::systemShortcut(SystemShortcut::showDesktop),
  };
}

TEST(LauncherItemCodecTest, EveryCommandRoundTrips) {
  // This slot sets both optional icon fields and has a title with a non-ASCII letter and quotes,
  // so the trip exercises UTF-8 and JSON escaping as well.
  LauncherItem slot{"3", "3", QString::fromUtf8("T\u00eftle \"quoted\""), "terminal", "com.apple.Terminal", "NSFolder", {}};
  int n = 0;
  // Numbered ids keep the actions distinct, so a swapped or repeated action would break the
  // comparison.
  for (const Command& command : everyCommandShape()) slot.actions.append(makeAction(QString("a%1").arg(n++), command));
  // The counterpart of the slot above: both optionals are absent and the action list is empty, and
  // both must come back that way.
  LauncherItem bare{"x", "9", "Bare", "star", std::nullopt, std::nullopt, {}};

  const auto decoded = decodeLauncherItems(encodeLauncherItems({slot, bare}));
  // ASSERT stops the test here, because the lines below dereference the optional and index into
  // the list.
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), 2);
  EXPECT_EQ(decoded->at(0), slot);
  EXPECT_EQ(decoded->at(1), bare);

  // Actions also have a bare list form of their own, without a slot around them.
  const auto actions = decodeLauncherActions(encodeLauncherActions(slot.actions));
  ASSERT_TRUE(actions.has_value());
  EXPECT_EQ(*actions, slot.actions);
  // An empty array is valid input and gives an empty list, which is different from the empty
  // optional that signals a failure.
  EXPECT_EQ(decodeLauncherActions("[]"), QList<LauncherAction>{});
}

TEST(LauncherItemCodecTest, WrittenForm) {
  const LauncherItem bare{"x", "9", "Bare", "star", std::nullopt, std::nullopt, {}};
  const QJsonObject slot = encodeLauncherItem(bare);
  // QJsonObject returns its keys sorted, so the expected lists are alphabetical. The two absent
  // icon fields are left out of the object, not written as null.
  EXPECT_EQ(slot.keys(), (QStringList{"actions", "id", "shortcut", "systemImage", "title"}));
  // The actions key is written even for an empty list, because the decoder refuses a slot without
  // it.
  EXPECT_EQ(slot["actions"], QJsonArray());

  // Each row lists the exact keys of one command, so a stray field from another command kind fails
  // as well as a lost one.
  const struct {
    Command command;
    QStringList keys;
  } cases[] = {
      {Command::openApplication("b"), {"bundleIdentifier", "type"}},
      {Command::openTarget(OpenTarget::url("u"), Destination::systemDefault()), {"destination", "target", "type"}},
      {Command::openCalculatorBasicMode(), {"type"}},
      {Command::finderNewWindow(), {"type"}},
      {Command::openFolder("p"), {"path", "type"}},
      {Command::openURLInPreferredBrowser("u"), {"type", "url"}},
      {Command::openPathInPreferredTerminal("p"), {"path", "type"}},
      {Command::ejectExternalDisk("v"), {"type", "volumePath"}},
      {Command::systemShortcut(SystemShortcut::appExpose), {"systemShortcut", "type"}},
  };
  for (const auto& c : cases) {
    // Commands are encoded as part of an action, so the test wraps each one and takes the nested
    // object out again.
    const QJsonObject command = encodeLauncherAction(makeAction("a", c.command))["command"].toObject();
    EXPECT_EQ(command.keys(), c.keys) << ::testing::PrintToString(c.command);
  }
  const QJsonObject target =
      encodeLauncherAction(makeAction("a", Command::openTarget(OpenTarget::url("u"), Destination::specificApplication("b"))))
          ["command"].toObject();
  // Target and destination are nested objects with a type of their own. The payload key follows
  // the target type, here "url" where a folder or file would use "path".
  EXPECT_EQ(target["target"].toObject(), (QJsonObject{{"type", "url"}, {"url", "u"}}));
  EXPECT_EQ(target["destination"].toObject(), (QJsonObject{{"type", "specificApplication"}, {"bundleIdentifier", "b"}}));
}

// A valid slot object with one action; each case replaces part of it.
QJsonObject validSlot(const QJsonObject& command) {
  // Holds the required fields of an action, with the command supplied by the caller, so a failing
  // case can be traced to the command.
  const QJsonObject action{{"id", "1-a"}, {"shortcut", "a"}, {"title", "T"},
                           {"subtitle", "S"}, {"systemImage", "app"}, {"command", command}};
  return QJsonObject{{"id", "1"}, {"shortcut", "1"}, {"title", "One"}, {"systemImage", "star"},
                     {"actions", QJsonArray{action}}};
}

// Takes raw objects instead of typed values, so that cases can build targets and destinations the
// typed constructors could not express.
QJsonObject openTargetCommand(const QJsonObject& target, const QJsonObject& destination) {
  return {{"type", "openTarget"}, {"target", target}, {"destination", destination}};
}

TEST(LauncherItemCodecTest, DecodingIsStrict) {
  const QJsonObject app{{"type", "openApplication"}, {"bundleIdentifier", "com.example"}};
  const QJsonObject folderTarget{{"type", "folder"}, {"path", "/tmp"}};
  const QJsonObject systemDefault{{"type", "systemDefault"}};
  // Works on a copy of the object, so the shared samples stay intact between cases. An undefined
  // value removes the key, while any other value, null included, is stored.
  auto with = [](QJsonObject o, const QString& key, const QJsonValue& v) {
    if (v.isUndefined()) o.remove(key); else o.insert(key, v);
    return o;
  };
  // Changes a field of the slot's single action. The array is rebuilt and assigned back, because
  // toArray returns a copy and editing that would leave the slot as it was.
  auto actionWith = [&](const QString& key, const QJsonValue& v) {
    QJsonObject slot = validSlot(app);
    slot["actions"] = QJsonArray{with(slot["actions"].toArray()[0].toObject(), key, v)};
    return slot;
  };
  // Undefined stands for an absent key and differs from JSON null. Required fields fail in both
  // forms, while the optional icon fields accept null as absent.
  const QJsonValue missing = QJsonValue(QJsonValue::Undefined);

  // The name is printed on failure, and decodes tells whether the whole list must be accepted.
  // Extra keys are tolerated, but a required key that is absent or of the wrong kind is not. Type
  // names must match exactly, so "OpenApplication" and "File" are refused.
  const struct {
    const char* name;
    QJsonObject slot;
    bool decodes;
  } cases[] = {
      {"valid", validSlot(app), true},
      {"extra key ignored", validSlot(with(app, "path", "/x")), true},
      {"unknown slot key ignored", with(validSlot(app), "colour", 3), true},
      {"optional null is absent", with(with(validSlot(app), "iconBundleIdentifier", QJsonValue::Null), "appKitImageName", QJsonValue::Null), true},
      {"optional of wrong kind", with(validSlot(app), "iconBundleIdentifier", 7), false},
      {"missing bundle identifier", validSlot(with(app, "bundleIdentifier", missing)), false},
      {"bundle identifier null", validSlot(with(app, "bundleIdentifier", QJsonValue::Null)), false},
      {"unknown type", validSlot(with(app, "type", "openApp")), false},
      {"type in another case", validSlot(with(app, "type", "OpenApplication")), false},
      {"type missing", validSlot(with(app, "type", missing)), false},
      {"type not text", validSlot(with(app, "type", 1)), false},
      {"command not an object", validSlot(QJsonObject()), false},
      {"slot without actions", with(validSlot(app), "actions", missing), false},
      {"actions not an array", with(validSlot(app), "actions", QJsonObject()), false},
      {"slot title null", with(validSlot(app), "title", QJsonValue::Null), false},
      {"slot id a number", with(validSlot(app), "id", 1), false},
      {"action subtitle missing", actionWith("subtitle", missing), false},
      {"action command missing", actionWith("command", missing), false},
      {"url target with only path", validSlot(openTargetCommand({{"type", "url"}, {"path", "/x"}}, systemDefault)), false},
      {"url target with url", validSlot(openTargetCommand({{"type", "url"}, {"url", "https://x"}}, systemDefault)), true},
      {"folder target without path", validSlot(openTargetCommand({{"type", "folder"}}, systemDefault)), false},
      {"unknown target type", validSlot(openTargetCommand({{"type", "File"}, {"path", "/x"}}, systemDefault)), false},
      {"missing destination", validSlot(with(openTargetCommand(folderTarget, systemDefault), "destination", missing)), false},
      {"specific application without bundle", validSlot(openTargetCommand(folderTarget, {{"type", "specificApplication"}})), false},
      {"system default with bundle", validSlot(openTargetCommand(folderTarget, {{"type", "systemDefault"}, {"bundleIdentifier", "b"}})), true},
      {"unknown system shortcut", validSlot({{"type", "systemShortcut"}, {"systemShortcut", "launchpad"}}), false},
      {"system shortcut missing", validSlot({{"type", "systemShortcut"}}), false},
      {"eject without volume path", validSlot({{"type", "ejectExternalDisk"}, {"path", "/Volumes/X"}}), false},
  };
  for (const auto& c : cases) {
    // The decoder expects a list, so each slot is wrapped in an array of one.
    const QByteArray json = QJsonDocument(QJsonArray{c.slot}).toJson();
    EXPECT_EQ(decodeLauncherItems(json).has_value(), c.decodes) << c.name;
  }

  // One bad element fails the whole list.
  const QJsonArray mixed{validSlot(app), validSlot(with(app, "type", "nope"))};
  // The first element is valid on its own, but it is not returned when the second one fails.
  EXPECT_FALSE(decodeLauncherItems(QJsonDocument(mixed).toJson()).has_value());
  EXPECT_FALSE(decodeLauncherItems(QJsonDocument(validSlot(app)).toJson()).has_value()) << "an object is no list";
  const QByteArray good = QJsonDocument(QJsonArray{validSlot(app)}).toJson();
  // Indented output ends with a newline, the closing bracket and another newline, so dropping
  // three bytes leaves the array unclosed.
  EXPECT_FALSE(decodeLauncherItems(good.left(good.size() - 3)).has_value()) << "truncated";
  // Empty bytes are not JSON at all, unlike "[]", which decodes to an empty list.
  EXPECT_FALSE(decodeLauncherItems(QByteArray()).has_value());
}

TEST(LauncherItemCodecTest, EqualityAndHashingCompareEveryField) {
  const LauncherAction a = makeAction("a", Command::openApplication("x"));
  const LauncherAction b = makeAction("b", Command::openApplication("y"));
  const LauncherItem ab{"1", "1", "T", "s", std::nullopt, std::nullopt, {a, b}};
  LauncherItem ba = ab;
  // The same two actions in another order make a different slot, since the order decides the
  // letters.
  ba.actions = {b, a};
  EXPECT_NE(ab, ba);
  LauncherItem emptyIcon = ab;
  // A default QString is null and empty, but the optional now holds a value, which is enough to
  // make the slots differ.
  emptyIcon.iconBundleIdentifier = QString();
  EXPECT_NE(ab, emptyIcon) << "absent is not the empty text";

  // Keeps the id and target the same, so the two results differ in nothing but the destination's
  // bundle identifier.
  const auto specific = [](const QString& bundle) {
    return makeAction("a", Command::openTarget(OpenTarget::folder("/"), Destination::specificApplication(bundle)));
  };
  EXPECT_NE(specific("one"), specific("two"));
  // The path text is the same in both, so the comparison has to take the command kind into
  // account.
  EXPECT_NE(Command::openFolder("/x"), Command::openPathInPreferredTerminal("/x"));
  EXPECT_NE(OpenTarget::file("/x"), OpenTarget::folder("/x"));

  // Equal values collapse in a hashed set, different ones do not.
  const QSet<LauncherItem> items{ab, LauncherItem(ab), ba, emptyIcon};
  // Four values go in and three remain: ab and its copy collapse, while the reordered slot and the
  // one with an empty icon identifier stay apart.
  EXPECT_EQ(items.size(), 3);
  QSet<LauncherAction> actions;
  for (const Command& command : everyCommandShape()) {
    // The id is the same for each command, so the command alone must keep the entries apart.
    // Inserting it twice checks that equal values also hash alike.
    actions.insert(makeAction("a", command));
    actions.insert(makeAction("a", command));
  }
  // With 17 sample commands, 34 insertions must leave 17 entries.
  EXPECT_EQ(actions.size(), everyCommandShape().size());
}

TEST(LauncherActionTest, IconBundleIdentifierAndIconPath) {
  // The platform's home folder, which is not the host's: the action service opens the same path.
  const FileRoots roots{QStringLiteral("/tmp/desktop"), QStringLiteral("/Users/demo")};
  const QString home = roots.homeDirectory;
  // A row expects a bundle identifier, a path or neither. Naming an application gives its
  // identifier, and a folder opened with the system default gives its path. The same folder sent
  // to the preferred terminal gives neither, and a file opened with a specific application gives
  // the identifier without a path.
  const struct {
    Command command;
    std::optional<QString> bundle;
    std::optional<QString> path;
  } cases[] = {
      {Command::openApplication("com.x"), "com.x", std::nullopt},
      {Command::openTarget(OpenTarget::folder("~/Documents"), Destination::systemDefault()), std::nullopt,
       home + "/Documents"},
      {Command::openTarget(OpenTarget::folder("~/Documents"), Destination::preferredTerminal()), std::nullopt,
       std::nullopt},
      {Command::openTarget(OpenTarget::file("/a/b.txt"), Destination::specificApplication("com.ed")), "com.ed",
       std::nullopt},
      {Command::openTarget(OpenTarget::url("https://x"), Destination::systemDefault()), std::nullopt, std::nullopt},
      {Command::openFolder("~"), std::nullopt, home},
      {Command::openFolder("/Applications"), std::nullopt, "/Applications"},
      {Command::openCalculatorBasicMode(), "com.apple.calculator", std::nullopt},
      {Command::openCalculatorScientificMode(), "com.apple.calculator", std::nullopt},
      {Command::openAboutThisMac(), "com.apple.systempreferences", std::nullopt},
      {Command::finderNewWindow(), "com.apple.finder", std::nullopt},
      {Command::openPathInPreferredTerminal("~/x"), std::nullopt, std::nullopt},
      {Command::ejectExternalDisk("/Volumes/X"), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const LauncherAction action = makeAction("a", c.command);
    EXPECT_EQ(action.iconBundleIdentifier(), c.bundle) << ::testing::PrintToString(c.command);
    // The roots supply the home folder, so "~/Documents" becomes "/Users/demo/Documents" and a
    // bare "~" becomes "/Users/demo". An absolute path such as "/Applications" is returned as it
    // is.
    EXPECT_EQ(action.iconPath(roots), c.path) << ::testing::PrintToString(c.command);
  }
}

TEST(LauncherActionTest, RawValuesMatchCaseNamesExactly) {
  // Raw values are the stored form of a shortcut, so each listed shortcut must survive the way to
  // text and back.
  for (SystemShortcut s : allSystemShortcuts()) EXPECT_EQ(systemShortcutFromRawValue(systemShortcutRawValue(s)), s);
  EXPECT_EQ(systemShortcutRawValue(SystemShortcut::appExpose), "appExpose");
  // Matching is case-sensitive, and unknown text gives an empty optional instead of a fallback
  // shortcut.
  EXPECT_EQ(systemShortcutFromRawValue(u"MissionControl"), std::nullopt);
  EXPECT_EQ(allLauncherActionKinds().size(), 3);
  EXPECT_EQ(launcherActionKindRawValue(LauncherActionKind::openApp), "openApp");
  EXPECT_EQ(launcherActionKindFromRawValue(u"ejectExternalDisk"), LauncherActionKind::ejectExternalDisk);
}

}  // namespace
}  // namespace quorvix
