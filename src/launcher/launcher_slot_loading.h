// Reading the stored launcher slots and custom actions: migrations, normalisation and the action library.
#pragma once

#include "launcher/launcher_item.h"
#include "platform/defaults/user_defaults.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvix {

inline constexpr char kLauncherItemsKey[] = "pro.launcherItems";
inline constexpr char kCustomActionLibraryItemsKey[] = "pro.customActionLibraryItems";
// Older per-slot form, read while no slots decode; never written or removed.
inline constexpr char kLauncherSlotBundleIdentifiersKey[] = "pro.launcherSlotBundleIdentifiers";
inline constexpr char kLauncherSlotTitlesKey[] = "pro.launcherSlotTitles";
// Written with every save of the slots. Slots saved with it have been seen by the user, so the passes
// that bring back built-in actions leave them alone (a removal stays removed).
inline constexpr char kLauncherItemsFormatKey[] = "pro.launcherItemsFormat";
inline constexpr qint64 kLauncherItemsFormat = 2;
// Appended to a key to keep stored bytes that could not be decoded, before they can be overwritten.
inline constexpr char kUnreadableSuffix[] = ".unreadable";

// Receives one diagnostic sentence; the text is data, never a format string.
using LauncherLoadLog = std::function<void(const QString& message)>;

// The store's initial slots. Writes nothing back, except a copy of undecodable bytes added to the list
// under "pro.launcherItems.unreadable" (once per distinct value, logged when made).
QList<LauncherItem> loadLauncherItems(UserDefaults& defaults, const LauncherLoadLog& log = {});
// The store's initial custom library; an undecodable library is kept the same way under
// "pro.customActionLibraryItems.unreadable" and reads as empty.
QList<LauncherAction> loadCustomActionLibraryItems(UserDefaults& defaults, const LauncherLoadLog& log = {});

// Writes the slots and the format marker in one write: both or, answering false, neither.
bool saveLauncherItems(UserDefaults& defaults, const QList<LauncherItem>& items);

// Each pass returns the same slots in the same order and changes only their actions.
QList<LauncherItem> migrateCalculatorSlotActions(const QList<LauncherItem>& items);
QList<LauncherItem> migrateLegacyCommands(const QList<LauncherItem>& items);
// With restoreCommunicationSlot false, an untouched slot "7" keeps its own actions.
QList<LauncherItem> migrateDefaultBrowserAction(const QList<LauncherItem>& items,
                                                bool restoreCommunicationSlot = true);
QList<LauncherItem> addMissingDefaultActions(const QList<LauncherItem>& items);
QList<LauncherItem> normalizeLauncherItems(const QList<LauncherItem>& items);

// The letter of the action at `position` (from 0): "a" to "y", then "z" from position 25 on.
QString letterForPosition(qsizetype position);
// Letters by position and symbols from the commands.
QList<LauncherAction> normalizeActionShortcuts(const QList<LauncherAction>& actions);

// Every action id is one of the built-in slot's action ids or the slot id + "-custom".
bool isUntouchedBuiltInSlot(const LauncherItem& item);

// The built-in templates: every built-in action, commands migrated, lettered as one list.
QList<LauncherAction> actionLibraryItems();

}  // namespace quorvix
