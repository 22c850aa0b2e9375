/*
 * Keeps the map from applications to reserved letters one-to-one while it is loaded, changed and
 * turned back into a storable form. Both loading and reserving pass text through
 * normalizedShortcutLetter, so the values they add are single lower-case letters. Changes are made
 * on a copy that the caller receives; nothing here writes to the defaults.
 */
#include "launcher/custom_application_shortcuts.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace quorvix {

const QStringList& reservableLetters() {
  static const QStringList letters = [] {
    QStringList out;
    for (char c = 'a'; c <= 'z'; ++c) out.push_back(QString(QLatin1Char(c)));
    return out;
  }();
  return letters;
}

QString normalizedShortcutLetter(const QString& text) {
  const QString lower = text.toLower();
  if (lower.isEmpty()) return {};
  // Only a first grapheme of a single code unit can be an ASCII letter; a letter with a combining mark
  // (or one whose lower case grows a mark) must not pass as that letter.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lower);
  const qsizetype end = graphemes.toNextBoundary();
  if (end != 1) return {};
  const QChar c = lower.at(0);
  if (c < QLatin1Char('a') || c > QLatin1Char('z')) return {};
  return QString(c);
}

CustomApplicationShortcuts loadCustomApplicationShortcuts(const UserDefaults& defaults) {
  CustomApplicationShortcuts result;
  const std::optional<QVariantMap> stored = defaults.dictionary(QLatin1String(kCustomApplicationShortcutsKey));
  if (!stored) return result;
  // All values are checked before any is used, so one value of another type gives an empty map,
  // not a partial one.
  for (const QVariant& value : *stored) {
    if (value.metaType() != QMetaType::fromType<QString>()) return result;
  }
  QSet<QString> taken;
  // QMap iterates in ascending key order, which settles conflicts the same way each time: with
  // "com.a" -> "F" and "com.b" -> "f", "com.a" keeps "f" and "com.b" is dropped.
  for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
    const QString letter = normalizedShortcutLetter(it.value().toString());
    if (letter.isEmpty() || taken.contains(letter)) continue;
    taken.insert(letter);
    result.insert(it.key(), letter);
  }
  return result;
}

CustomApplicationShortcuts reservingShortcutLetter(const CustomApplicationShortcuts& map, const QString& letter,
                                                   const QString& bundleIdentifier) {
  const QString normalized = normalizedShortcutLetter(letter);
  CustomApplicationShortcuts out = map;
  if (!normalized.isEmpty()) {
    // Other holders are removed before the insert, so the letter never has two. With A -> "s" and
    // B -> "t", reserving "T" for A leaves only A -> "t".
    out.removeIf([&](const auto& entry) { return entry.key() != bundleIdentifier && entry.value() == normalized; });
  }
  if (normalized.isEmpty())
    out.remove(bundleIdentifier);
  else
    out.insert(bundleIdentifier, normalized);
  return out;
}

// Compares exact text, so the map must hold normalised letters: a raw "S" would not hide "s".
QStringList availableShortcutLetters(const CustomApplicationShortcuts& map) {
  QSet<QString> held;
  for (const QString& letter : map) held.insert(letter);
  QStringList out;
  for (const QString& letter : reservableLetters()) {
    if (!held.contains(letter)) out.push_back(letter);
  }
  return out;
}

QVariantMap toVariantMap(const CustomApplicationShortcuts& map) {
  QVariantMap out;
  for (auto it = map.cbegin(); it != map.cend(); ++it) out.insert(it.key(), it.value());
  return out;
}

}  // namespace quorvix
