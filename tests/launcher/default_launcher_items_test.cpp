// The built-in slots: their order, their lettering and which commands they use.
#include "launcher/default_launcher_items.h"

#include "launcher_test_support.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using CommandType = LauncherAction::Command::CommandType;

// Pins the built-in launcher list: its order, ids, letters, action counts and a few shipped
// commands. Other code finds slots and actions by these ids and positions, so a reordered or
// inserted entry shows up here first. The first test derives the expected letters from positions,
// and the second walks the same list to limit which command kinds may appear.
TEST(DefaultLauncherItemsTest, TenSlotsLetteredByPosition) {
  const QList<LauncherItem>& items = defaultLauncherItems();
  QStringList shortcuts;
  QList<int> counts;
  for (const LauncherItem& item : items) {
    shortcuts.append(item.shortcut);
    counts.append(static_cast<int>(item.actions.size()));
    EXPECT_EQ(item.id, item.shortcut);
    EXPECT_FALSE(item.appKitImageName.has_value());
    for (qsizetype i = 0; i < item.actions.size(); ++i) {
      const LauncherAction& action = item.actions[i];
      // The letter follows the index, so the fifth action of slot 2 has i = 4, shortcut "e" and id
      // "2-e".
      EXPECT_EQ(action.shortcut, QString(QChar(char16_t(u'a' + i)))) << qPrintable(action.id);
      EXPECT_EQ(action.id, item.id + "-" + action.shortcut);
    }
  }
  // The tenth slot is "0", not "10", so an id stays one character long.
  EXPECT_EQ(shortcuts, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
  // These counts add up to 27 actions.
  EXPECT_EQ(counts, (QList<int>{2, 5, 2, 2, 2, 3, 3, 3, 3, 2}));
  EXPECT_EQ(defaultLauncherItems(), items);
  // Equal addresses show that repeated calls return the same list, not a fresh copy.
  EXPECT_EQ(&defaultLauncherItems(), &items);
}

TEST(DefaultLauncherItemsTest, CommandsAsShipped) {
  const QList<LauncherItem>& items = defaultLauncherItems();
  EXPECT_EQ(items[0].actions[0].command, LauncherAction::Command::openApplication("com.apple.calculator"));
  EXPECT_EQ(items[0].actions[1].command, LauncherAction::Command::openApplication("com.apple.grapher"));
  EXPECT_EQ(items[1].actions[4].command, LauncherAction::Command::openFolder("~/Documents"));

  QStringList nonSafari;
  for (const LauncherItem& item : items) {
    for (const LauncherAction& action : item.actions) {
      const CommandType type = action.command.type();
      EXPECT_TRUE(type == CommandType::openApplication || type == CommandType::openFolder ||
                  type == CommandType::openNonSafariDefaultBrowser)
          << qPrintable(action.id);
      // Collects ids instead of counting, so a failure names the action that gained or lost this
      // command.
      if (type == CommandType::openNonSafariDefaultBrowser) nonSafari.append(action.id);
    }
  }
  EXPECT_EQ(nonSafari, QStringList{"4-b"});
}

}  // namespace
}  // namespace quorvix
