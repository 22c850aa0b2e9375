// Letter codes and the resolver of typed input.
#include "windows/shortcut_code.h"
#include "switcher/shortcut_resolver.h"

#include <gtest/gtest.h>


namespace quorvix {

// Checks the letter codes given to list positions and the function that turns typed input into an
// action. The two depend on each other: the resolver acts as soon as the input equals a code,
// which works because no code begins another. The resolver tests build snapshots of a page by hand
// and run one table of inputs against them. This printer makes a failed comparison readable in
// GoogleTest; it stands in the namespace of ShortcutAction because it is found through the
// argument's type.
void PrintTo(const ShortcutAction& action, std::ostream* os) {
  *os << "kind " << static_cast<int>(action.kind()) << " id " << qPrintable(action.id().toString());
}

namespace {

// Codes use 25 letters, and each full round of 25 positions puts one more "z" in front. Position
// 49 is 25 + 24, so "zy"; 75 is three rounds and no rest, so "zzza". A negative position has no
// code and gives an empty string.
TEST(ShortcutCodeTest, CodesForPositions) {
  const struct {
    int position;
    const char* code;
  } cases[] = {{0, "a"},    {1, "b"},    {24, "y"},  {25, "za"},   {26, "zb"},
               {49, "zy"},  {50, "zza"}, {74, "zzy"}, {75, "zzza"}, {-1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(shortcutCodeForIndex(c.position), QString::fromLatin1(c.code)) << "position " << c.position;
  }
  EXPECT_EQ(shortcutLetters().size(), 25);
  // "z" is kept for the prefix; as a code of its own it would fire before "za" could be typed.
  EXPECT_FALSE(shortcutLetters().contains(QStringLiteral("z")));
}

// Input is matched after each letter, so a code that begins another would make the longer one
// unreachable. 200 positions reach up to seven leading "z" letters: 199 is 7 * 25 + 24.
TEST(ShortcutCodeTest, NoCodeIsThePrefixOfAnother) {
  QStringList codes;
  for (int i = 0; i < 200; ++i) codes.append(shortcutCodeForIndex(i));
  for (int i = 0; i < codes.size(); ++i) {
    ASSERT_NE(codes[i], QStringLiteral("z"));
    // Ordered pairs are compared both ways round, because being a prefix works in one direction.
    for (int j = 0; j < codes.size(); ++j) {
      if (i == j) continue;
      ASSERT_FALSE(codes[j].startsWith(codes[i])) << qPrintable(codes[i]) << " / " << qPrintable(codes[j]);
    }
  }
}

TEST(ShortcutActionTest, EqualityComparesCaseAndIdentifier) {
  const QUuid a = QUuid::createUuid();
  const QUuid b = QUuid::createUuid();
  EXPECT_EQ(ShortcutAction::activateWindow(a), ShortcutAction::activateWindow(a));
  EXPECT_NE(ShortcutAction::activateWindow(a), ShortcutAction::activateWindow(b));
  // The same identifier with another kind is a different action, so both parts must take part in
  // the comparison.
  EXPECT_NE(ShortcutAction::activateWindow(a), ShortcutAction::activateApplication(a));
  EXPECT_NE(ShortcutAction::activateApplication(a), ShortcutAction::selectApplication(a));
  EXPECT_EQ(ShortcutAction::resetInput(), ShortcutAction::resetInput());
  // A default-constructed action means no match.
  EXPECT_EQ(ShortcutAction(), ShortcutAction::noMatch());
  EXPECT_NE(ShortcutAction::resetInput(), ShortcutAction::noMatch());
}

// A fixed identifier from a small number, so the table can name the same record in its snapshots
// and in its expected actions.
QUuid uuid(int n) { return QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

// The full code is the application's code followed by the window's: "c" and "b" give "cb", which
// reaches the window without selecting the application first.
ShortcutWindowSnapshot window(int id, const QString& appCode, const QString& code) {
  return {uuid(id), code, appCode + code};
}

TEST(ShortcutResolverTest, ResolvesTypedInput) {
  // "a" has no windows, "b" one, "c" two listed, the application at position 25 ("za") three.
  const ShortcutApplicationSnapshot none{uuid(1), "a", 0, {}};
  const ShortcutApplicationSnapshot one{uuid(2), "b", 1, {}};
  const ShortcutApplicationSnapshot two{uuid(3), "c", 2, {window(31, "c", "a"), window(32, "c", "b")}};
  // The total window count and the listed rows are separate values. With 12 windows and no rows
  // listed, "za" still selects, because the count decides between activating and selecting.
  const ShortcutApplicationSnapshot many{uuid(4), "za", 12, {}};
  const QList<ShortcutApplicationSnapshot> page{none, one, two, many};

  QList<ShortcutWindowSnapshot> tenRows;
  for (int i = 0; i < 10; ++i) tenRows.append(window(100 + i, "c", shortcutCodeForIndex(i)));
  // Fourteen windows, but ten rows with codes "a" to "j"; an eleventh letter, "k", therefore finds
  // nothing.
  const QList<ShortcutApplicationSnapshot> selectedPage{none, {uuid(3), "c", 14, tenRows}};

  // Two snapshots that both hold window code "a": the selected one answers first, otherwise the first.
  const ShortcutApplicationSnapshot other{uuid(5), "d", 2, {window(51, "d", "a")}};
  // The snapshot with "d" comes first on purpose, so a plain walk in list order would find the
  // wrong window "a" while "c" is selected.
  const QList<ShortcutApplicationSnapshot> twoListed{other, two};

  // Long codes: positions 125 ("zzzzza") and beyond, and a window row of an application at position 100.
  const ShortcutApplicationSnapshot sixLetters{uuid(6), shortcutCodeForIndex(125), 1, {}};
  // Position 100 is 4 * 25, so the code is "zzzza" and the windows are "zzzzaa" and "zzzzab".
  // Position 125 gives "zzzzza", so both reach six letters, past the length at which unmatched
  // input is reset.
  const ShortcutApplicationSnapshot longSelected{
      uuid(7), shortcutCodeForIndex(100), 2, {window(71, shortcutCodeForIndex(100), "a"), window(72, shortcutCodeForIndex(100), "b")}};
  const QList<ShortcutApplicationSnapshot> longPage{none, sixLetters, longSelected};

  const std::optional<QUuid> noSelection;
  // Unmatched input waits up to four characters and resets from the fifth, unless it is still the
  // start of a longer code: "zzzzz" may become "zzzzza" and waits, while "qqqqq" resets. With a
  // selection, the selected application's window codes and full codes apply and other
  // applications' codes do not match, so "a" with record 3 selected means its window, not the
  // application "a".
  const struct {
    const char* name;
    QString input;
    std::optional<QUuid> selected;
    QList<ShortcutApplicationSnapshot> applications;
    ShortcutAction expected;
  } cases[] = {
      {"no windows activates", "a", noSelection, page, ShortcutAction::activateApplication(uuid(1))},
      {"one window activates", "b", noSelection, page, ShortcutAction::activateApplication(uuid(2))},
      {"two windows selects", "c", noSelection, page, ShortcutAction::selectApplication(uuid(3))},
      {"z alone waits", "z", noSelection, page, ShortcutAction::noMatch()},
      {"za after z", "za", noSelection, page, ShortcutAction::selectApplication(uuid(4))},
      {"full window code without selection", "cb", noSelection, page, ShortcutAction::activateWindow(uuid(32))},
      {"upper case does not match", "B", noSelection, page, ShortcutAction::noMatch()},
      {"empty list", "ab", noSelection, {}, ShortcutAction::noMatch()},
      {"empty input", "", noSelection, {}, ShortcutAction::noMatch()},
      {"four unmatched", "qqqq", noSelection, page, ShortcutAction::noMatch()},
      {"fifth unmatched resets", "qqqqq", noSelection, page, ShortcutAction::resetInput()},
      {"fifth on an empty list", "abcde", noSelection, {}, ShortcutAction::resetInput()},
      {"five letters of a six-letter code wait", "zzzzz", noSelection, longPage, ShortcutAction::noMatch()},
      {"six-letter code", "zzzzza", noSelection, longPage, ShortcutAction::activateApplication(uuid(6))},
      {"six letters of no code reset", "zzzzzb", noSelection, longPage, ShortcutAction::resetInput()},
      {"five unmatched beside long codes", "qqqqq", noSelection, longPage, ShortcutAction::resetInput()},
      {"start of a long full window code waits", "zzzza", uuid(7), longPage, ShortcutAction::noMatch()},
      {"long full window code", "zzzzab", uuid(7), longPage, ShortcutAction::activateWindow(uuid(72))},
      {"selected first row", "a", uuid(3), selectedPage, ShortcutAction::activateWindow(uuid(100))},
      {"selected tenth row", "j", uuid(3), selectedPage, ShortcutAction::activateWindow(uuid(109))},
      {"selected past the page", "k", uuid(3), selectedPage, ShortcutAction::noMatch()},
      {"selected own full code", "cd", uuid(3), selectedPage, ShortcutAction::activateWindow(uuid(103))},
      {"another application while selected", "a", uuid(1), page, ShortcutAction::noMatch()},
      {"another application's code while selected", "za", uuid(3), page, ShortcutAction::noMatch()},
      {"selected not on page", "a", uuid(99), page, ShortcutAction::noMatch()},
      {"selected window code wins over order", "a", uuid(3), twoListed, ShortcutAction::activateWindow(uuid(31))},
      {"full code walks list order", "da", noSelection, twoListed, ShortcutAction::activateWindow(uuid(51))},
      // Four user-perceived characters made of many code units: a flag, a family, an accented letter, a
      // thumb with a skin tone.
      {"four graphemes wait", QString::fromUtf8("\U0001F1EF\U0001F1F5\U0001F468\u200D\U0001F469\u200D\U0001F467e\u0301\U0001F44D\U0001F3FD"),
       noSelection, page, ShortcutAction::noMatch()},
      {"five graphemes reset", QString::fromUtf8("\U0001F1EF\U0001F1F5\U0001F468\u200D\U0001F469\u200D\U0001F467e\u0301\U0001F44D\U0001F3FDx"),
       noSelection, page, ShortcutAction::resetInput()},
  };
  for (const auto& c : cases) {
    // The length is counted in user-perceived characters. The row with four graphemes has 18
    // UTF-16 code units and must still wait; one more "x" makes it five and resets.
    const ShortcutAction got = resolveShortcut(c.input, c.selected, c.applications);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quorvix
