/*
 * Turns positions into letter codes by division: the quotient by the letter count sets the length
 * of the prefix, and the remainder picks the final letter.
 */
#include "windows/shortcut_code.h"

namespace quorvix {

const QStringList& shortcutLetters() {
  // A function-local static: one construction even under concurrent first use.
  static const QStringList letters = [] {
    QStringList list;
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    list.reserve(alphabet.size());
    for (QChar c : alphabet) list.append(QString(c));
    return list;
  }();
  return letters;
}

QString shortcutCodeForIndex(int index) {
  if (index < 0) return {};
  const QStringList& letters = shortcutLetters();
  const int count = static_cast<int>(letters.size());
  if (index < count) return letters.at(index);
  // Index 60 gives 60 / 25 = 2 and 60 % 25 = 10, hence "zzk".
  QString code(index / count, QLatin1Char('z'));
  code += letters.at(index % count);
  return code;
}

}  // namespace quorvix
