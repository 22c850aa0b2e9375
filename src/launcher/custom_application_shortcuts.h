// Letters reserved for applications: at most one letter per application and one application per letter.
#pragma once

#include "platform/defaults/user_defaults.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace quorvix {

inline constexpr char kCustomApplicationShortcutsKey[] = "pro.customApplicationShortcuts";

// Bundle identifier -> one letter "a" to "z".
using CustomApplicationShortcuts = QMap<QString, QString>;

// "a" to "z" in order.
const QStringList& reservableLetters();

// The lower-cased first character when it is exactly one ASCII letter "a" to "z", else "". The first
// character is a whole grapheme, so "e" followed by a combining accent gives "".
QString normalizedShortcutLetter(const QString& text);

// The stored map: dropped as a whole when any value is not a text; letters normalised, empty ones
// dropped, and a letter already taken by an earlier entry (key order) dropped. Writes nothing.
CustomApplicationShortcuts loadCustomApplicationShortcuts(const UserDefaults& defaults);

// The map after reserving `letter` for `bundleIdentifier`: any other holder loses the letter; a letter
// that normalises to "" removes this application's reservation.
CustomApplicationShortcuts reservingShortcutLetter(const CustomApplicationShortcuts& map, const QString& letter,
                                                   const QString& bundleIdentifier);

// The reservable letters no application holds, in order.
QStringList availableShortcutLetters(const CustomApplicationShortcuts& map);

QVariantMap toVariantMap(const CustomApplicationShortcuts& map);

}  // namespace quorvix
