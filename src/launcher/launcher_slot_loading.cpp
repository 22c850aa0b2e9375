/*
 * Turns stored settings into the launcher's slots and custom actions. Slots that decode go through
 * the migration passes in a fixed order and end in normalisation; undecodable ones are first
 * copied aside, and then the built-in slots are combined with the older per-slot keys instead. The
 * format marker written by saveLauncherItems() decides at the next load whether built-in actions
 * may be brought back. The passes take a list and return a changed copy, so nothing reaches the
 * defaults until a caller saves.
 */
#include "launcher/launcher_slot_loading.h"

#include "launcher/default_launcher_items.h"
#include "launcher/launcher_item_codec.h"

#include <QHash>

#include <algorithm>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;
using CommandType = Command::CommandType;
using OpenTarget = LauncherAction::OpenTarget;
using OpenTargetDestination = LauncherAction::OpenTargetDestination;

// Both identifiers are matched by migrateCalculatorSlotActions() and produced by
// migratedCommand(), so a slot that was migrated and saved is still recognised at the next load.
const QString kCalculator = QStringLiteral("com.apple.calculator");
const QString kGrapher = QStringLiteral("com.apple.grapher");

// Gives null for an id without a built-in slot, which callers must test. The result points into
// the list of defaults, so it must not outlive that list.
const LauncherItem* builtInSlot(const QString& id) {
  for (const LauncherItem& item : defaultLauncherItems()) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// Slot "3" gives "3-custom". slotsFromOlderKeys() creates this id and isUntouchedBuiltInSlot()
// accepts it, so both must build it here.
QString customActionID(const QString& slotID) { return slotID + QStringLiteral("-custom"); }

bool hasActionWithID(const LauncherItem& item, const QString& id) {
  return std::any_of(item.actions.cbegin(), item.actions.cend(),
                     [&id](const LauncherAction& a) { return a.id == id; });
}

// Keeps bytes that are about to read as defaults, so the next save cannot destroy them unseen. Every
// distinct undecodable value is kept: the key holds a list of them, and whatever it held before stays in it.
void keepUnreadableCopy(UserDefaults& defaults, const QString& key, const QByteArray& bytes,
                        const QString& what, const LauncherLoadLog& log) {
  const QString backupKey = key + QLatin1String(kUnreadableSuffix);
  const QVariant copy(bytes);
  QVariantList kept;
  // An earlier value that is not a list becomes the first element of the new one, so nothing
  // already kept is lost.
  if (const std::optional<QVariant> earlier = defaults.value(backupKey)) {
    if (earlier->metaType() == QMetaType::fromType<QVariantList>()) kept = earlier->toList();
    else kept.append(*earlier);
  }
  if (kept.contains(copy)) return;  // already kept on an earlier start
  kept.append(copy);
  // The copy is made before the log is tested, so it exists even when the caller gave no log.
  const bool stored = defaults.setArray(backupKey, kept);
  if (!log) return;
  log(stored ? what + QStringLiteral(" could not be read; the stored data was kept under \"") + backupKey +
                   QStringLiteral("\".")
             : what + QStringLiteral(" could not be read, and keeping a copy under \"") + backupKey +
                   QStringLiteral("\" failed."));
}

// An older-form dictionary counts only when every value is a text.
QHash<QString, QString> textDictionary(const UserDefaults& defaults, const char* key) {
  QHash<QString, QString> out;
  const std::optional<QVariantMap> map = defaults.dictionary(QLatin1String(key));
  if (!map) return out;
  for (auto it = map->cbegin(); it != map->cend(); ++it) {
    // The type is checked first because toString() would quietly turn a number into text. A single
    // wrong value drops the whole dictionary, including entries already collected.
    if (it.value().metaType() != QMetaType::fromType<QString>()) return {};
    out.insert(it.key(), it.value().toString());
  }
  return out;
}

// "com.apple.finder" gives "finder". Empty parts are skipped, so a trailing dot does no harm, and
// an identifier that is empty or only dots gives "Application".
QString titleFromBundleIdentifier(const QString& bundleIdentifier) {
  const QStringList parts = bundleIdentifier.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  return parts.isEmpty() ? QStringLiteral("Application") : parts.last();
}

// Slots from the built-in ones and the older per-slot keys; used when no stored slots decode.
QList<LauncherItem> slotsFromOlderKeys(const UserDefaults& defaults) {
  const QHash<QString, QString> bundleIdentifiers = textDictionary(defaults, kLauncherSlotBundleIdentifiersKey);
  const QHash<QString, QString> titles = textDictionary(defaults, kLauncherSlotTitlesKey);
  QList<LauncherItem> items = defaultLauncherItems();
  for (LauncherItem& item : items) {
    const QString title = titles.value(item.id);
    // An empty stored title counts as none, so the built-in title stays.
    if (!title.isEmpty()) item.title = title;
    const auto bundleIdentifier = bundleIdentifiers.constFind(item.id);
    if (bundleIdentifier != bundleIdentifiers.cend()) {
      const QString appTitle = titleFromBundleIdentifier(*bundleIdentifier);
      // A stored identifier replaces all of the slot's built-in actions with one custom action.
      // Its shortcut is left empty here because normalisation assigns the letter from the
      // position.
      item.actions = {LauncherAction{customActionID(item.id), QString(), appTitle,
                                     QStringLiteral("Open ") + appTitle, item.systemImage,
                                     Command::openApplication(*bundleIdentifier)}};
    }
    item.actions = normalizeActionShortcuts(item.actions);
  }
  return normalizeLauncherItems(items);
}

// Rewrites the older command kinds as openTarget or openApplication. Those two pass through
// unchanged, so running this on migrated commands changes nothing. The switch has no default case,
// which lets the compiler warn when a new kind is not handled.
Command migratedCommand(const Command& command) {
  switch (command.type()) {
    case CommandType::openFolder:
      return Command::openTarget(OpenTarget::folder(command.path()), OpenTargetDestination::systemDefault());
    case CommandType::openURLInPreferredBrowser:
      return Command::openTarget(OpenTarget::url(command.url()), OpenTargetDestination::preferredBrowser());
    case CommandType::openPathInPreferredTerminal:
      return Command::openTarget(OpenTarget::folder(command.path()), OpenTargetDestination::preferredTerminal());
    case CommandType::openCalculatorBasicMode:
      return Command::openApplication(kCalculator);
    case CommandType::openCalculatorScientificMode:
      return Command::openApplication(kGrapher);
    case CommandType::openAboutThisMac:
      return Command::openApplication(QStringLiteral("com.apple.SystemProfiler"));
    case CommandType::finderNewWindow:
      return Command::openApplication(QStringLiteral("com.apple.finder"));
    case CommandType::openApplication:
    case CommandType::openTarget:
    case CommandType::openNonSafariDefaultBrowser:
    case CommandType::ejectExternalDisk:
    case CommandType::systemShortcut:
      return command;
  }
  return command;
}

bool opensApplication(const Command& command, const QString& bundleIdentifier) {
  return command.type() == CommandType::openApplication && command.bundleIdentifier() == bundleIdentifier;
}

}  // namespace

QList<LauncherItem> loadLauncherItems(UserDefaults& defaults, const LauncherLoadLog& log) {
  const QString key = QLatin1String(kLauncherItemsKey);
  // A list that decodes is final even when it is empty: the passes never add slots, and the older
  // keys are not consulted.
  if (const std::optional<QByteArray> bytes = defaults.data(key)) {
    if (std::optional<QList<LauncherItem>> stored = decodeLauncherItems(*bytes)) {
      // A missing marker reads as 0, below the current format 2, so such slots count as saved
      // before the marker existed.
      const bool savedWithMarker = defaults.integer(QLatin1String(kLauncherItemsFormatKey)).value_or(0) >=
                                   kLauncherItemsFormat;
      // This pass must precede migrateLegacyCommands(): it sets the two calculator mode commands,
      // which the next pass turns into plain openApplication commands. In the reverse order the
      // mode commands would remain in the result.
      QList<LauncherItem> items = migrateCalculatorSlotActions(*stored);
      items = migrateLegacyCommands(items);
      items = migrateDefaultBrowserAction(items, !savedWithMarker);
      if (!savedWithMarker) items = addMissingDefaultActions(items);
      return normalizeLauncherItems(items);
    }
    keepUnreadableCopy(defaults, key, *bytes, QStringLiteral("The stored launcher slots"), log);
  }
  return slotsFromOlderKeys(defaults);
}

QList<LauncherAction> loadCustomActionLibraryItems(UserDefaults& defaults, const LauncherLoadLog& log) {
  const QString key = QLatin1String(kCustomActionLibraryItemsKey);
  const std::optional<QByteArray> bytes = defaults.data(key);
  // A missing key is an ordinary empty library, so nothing is copied or logged.
  if (!bytes) return {};
  if (std::optional<QList<LauncherAction>> stored = decodeLauncherActions(*bytes)) {
    return normalizeActionShortcuts(*stored);
  }
  keepUnreadableCopy(defaults, key, *bytes, QStringLiteral("The stored custom actions"), log);
  return {};
}

bool saveLauncherItems(UserDefaults& defaults, const QList<LauncherItem>& items) {
  // One write: slots without the marker would get removed built-in actions back at the next start.
  return defaults.setValues({{QLatin1String(kLauncherItemsKey), encodeLauncherItems(items)},
                             {QLatin1String(kLauncherItemsFormatKey), QVariant::fromValue(kLauncherItemsFormat)}});
}

// Refreshes the texts and symbols of actions "1-a" and "1-b" in slot "1". An action is touched
// only while its command still opens the expected application, so one the user pointed elsewhere
// keeps its texts.
QList<LauncherItem> migrateCalculatorSlotActions(const QList<LauncherItem>& items) {
  QList<LauncherItem> out = items;
  for (LauncherItem& item : out) {
    if (item.id != QLatin1String("1")) continue;
    for (LauncherAction& action : item.actions) {
      if (action.id == QLatin1String("1-a") && opensApplication(action.command, kCalculator)) {
        action.title = QStringLiteral("Calculator");
        action.subtitle = QStringLiteral("Open Apple's Calculator");
        action.systemImage = QStringLiteral("plus.slash.minus");
        action.command = Command::openCalculatorBasicMode();
      } else if (action.id == QLatin1String("1-b") &&
                 (opensApplication(action.command, kGrapher) ||
                  action.command.type() == CommandType::openCalculatorScientificMode)) {
        action.title = QStringLiteral("Grapher");
        action.subtitle = QStringLiteral("Open Grapher");
        action.systemImage = QStringLiteral("function");
        action.command = Command::openCalculatorScientificMode();
      }
    }
  }
  return out;
}

QList<LauncherItem> migrateLegacyCommands(const QList<LauncherItem>& items) {
  QList<LauncherItem> out = items;
  for (LauncherItem& item : out) {
    for (LauncherAction& action : item.actions) action.command = migratedCommand(action.command);
  }
  return out;
}

// Handles two slots. In an untouched slot "4", action "4-b" becomes the default browser action if
// it opens an application other than Safari. Slot "7" gets its whole built-in action list back,
// replacing order and edits, but only when asked for and when it has no custom action.
QList<LauncherItem> migrateDefaultBrowserAction(const QList<LauncherItem>& items, bool restoreCommunicationSlot) {
  QList<LauncherItem> out = items;
  for (LauncherItem& item : out) {
    if (item.id == QLatin1String("4") && isUntouchedBuiltInSlot(item)) {
      for (LauncherAction& action : item.actions) {
        if (action.id != QLatin1String("4-b") || action.command.type() != CommandType::openApplication ||
            action.command.bundleIdentifier() == QLatin1String("com.apple.Safari")) {
          continue;
        }
        action.title = QStringLiteral("Default Browser");
        action.subtitle = QStringLiteral("Open your default browser if it is not Safari");
        action.systemImage = QStringLiteral("globe.badge.chevron.backward");
        action.command = Command::openNonSafariDefaultBrowser();
      }
    } else if (restoreCommunicationSlot && item.id == QLatin1String("7") && isUntouchedBuiltInSlot(item) &&
               !hasActionWithID(item, customActionID(item.id))) {
      if (const LauncherItem* builtIn = builtInSlot(item.id)) item.actions = builtIn->actions;
    }
  }
  return out;
}

// Works only on slots "2", "6", "8" and "9", and only while they are untouched. A slot with no
// actions counts as untouched, so it receives the full built-in set.
QList<LauncherItem> addMissingDefaultActions(const QList<LauncherItem>& items) {
  static const QStringList kSlots{QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("8"),
                                  QStringLiteral("9")};
  QList<LauncherItem> out = items;
  for (LauncherItem& item : out) {
    if (!kSlots.contains(item.id)) continue;
    const LauncherItem* builtIn = builtInSlot(item.id);
    if (!builtIn || !isUntouchedBuiltInSlot(item)) continue;
    QList<LauncherAction> missing;
    for (const LauncherAction& action : builtIn->actions) {
      if (!hasActionWithID(item, action.id)) missing.append(action);
    }
    if (missing.isEmpty()) continue;
    // Missing actions go at the end, so existing ones keep their letters: with three present and
    // two missing, the new ones become "d" and "e".
    item.actions = normalizeActionShortcuts(item.actions + missing);
  }
  return out;
}

QList<LauncherItem> normalizeLauncherItems(const QList<LauncherItem>& items) {
  QList<LauncherItem> out = items;
  for (LauncherItem& item : out) item.actions = normalizeActionShortcuts(item.actions);
  return out;
}

QString letterForPosition(qsizetype position) {
  // Position 0 gives "a" and 25 gives "z"; 30 is capped to 25 and also gives "z", so letters are
  // unique only among the first 26 actions.
  return QString(QLatin1Char(static_cast<char>('a' + std::min<qsizetype>(position, 25))));
}

// Stored letters are overwritten, so the order of the list alone decides them. Any code that
// inserts, removes or reorders actions has to call this afterwards.
QList<LauncherAction> normalizeActionShortcuts(const QList<LauncherAction>& actions) {
  QList<LauncherAction> out = actions;
  for (qsizetype i = 0; i < out.size(); ++i) {
    out[i].shortcut = letterForPosition(i);
    out[i].systemImage = out[i].command.defaultSystemImage(out[i].systemImage);
  }
  return out;
}

// Compares ids only, so edited titles or commands still count as untouched. For a slot id with no
// built-in slot, any action other than the custom one makes the answer false.
bool isUntouchedBuiltInSlot(const LauncherItem& item) {
  const QString customID = customActionID(item.id);
  const LauncherItem* builtIn = builtInSlot(item.id);
  for (const LauncherAction& action : item.actions) {
    if (action.id == customID) continue;
    if (!builtIn || !hasActionWithID(*builtIn, action.id)) return false;
  }
  return true;
}

QList<LauncherAction> actionLibraryItems() {
  QList<LauncherAction> all;
  // Letters run across the joined list rather than restarting for each slot, so a slot's first
  // action need not be "a".
  for (const LauncherItem& item : migrateLegacyCommands(defaultLauncherItems())) all += item.actions;
  return normalizeActionShortcuts(all);
}

}  // namespace quorvix
