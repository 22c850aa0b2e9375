// Checks the compiled seeds and the palette derivation against tables kept as plain text data.
//
// The data files keep each cell in the notation of the written tables ("26, 26, 27", "white at 0.9",
// "seed accent at 0.22", "same"); this file reads that notation on its own, so a slip in the compiled
// tables shows up as a mismatch naming the palette, the mode and the field.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "themes/switcher_theme.h"
#include "themes/switcher_theme_seeds.h"
#include "themes/theme_fields.h"

namespace quorvix {
namespace {

using test::seedColorFields;
using test::themeColorFields;

// Rows of a tab-separated file without its header line.
QList<QStringList> readTable(const QString& name, qsizetype columns) {
  // The directory macro has to expand to a string literal, because it is joined to "/themes/" at
  // compile time.
  QFile file(QStringLiteral(QUORVIX_TEST_DATA_DIR "/themes/") + name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // ASSERT macros need a function returning void, so the failure is recorded here and an empty
    // list returned; the caller's row count assertion then ends the test.
    ADD_FAILURE() << "cannot open " << name.toStdString();
    return {};
  }
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  QList<QStringList> rows;
  bool header = true;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.isEmpty()) continue;
    // True just once, for the first line that is not empty. Blank lines are skipped before this
    // test, so one above the header does not use up the flag.
    if (std::exchange(header, false)) continue;
    QStringList cells = line.split(QLatin1Char('\t'));
    // split keeps empty cells, so a blank cell still counts as a column. A bad row is reported and
    // dropped, which leaves the total short and stops the callers before they match rows by
    // position.
    if (cells.size() != columns) {
      ADD_FAILURE() << name.toStdString() << ": malformed line: " << line.toStdString();
      continue;
    }
    rows.append(cells);
  }
  return rows;
}

// The result points into `seed` and lives no longer than it does. Names outside seedColorFields,
// such as isDark or iconFallback, give nullptr.
const ThemeColor* seedColor(const SwitcherThemeSeed& seed, const QString& field) {
  for (const auto& [name, member] : seedColorFields) {
    if (field == QLatin1String(name)) return &(seed.*member);
  }
  return nullptr;
}

// One colour in the tables' notation. `seed` resolves "seed <field>" and "at surfaceOpacity".
std::optional<ThemeColor> parseColor(const QString& text, const SwitcherThemeSeed* seed = nullptr) {
  // The last " at " splits off the factor and the rest is parsed again, so "seed accent at 0.22"
  // becomes "seed accent" times 0.22. "white at" lacks the closing space, is not split, and fails
  // below as an unknown name.
  const qsizetype at = text.lastIndexOf(QLatin1String(" at "));
  if (at >= 0) {
    const std::optional<ThemeColor> base = parseColor(text.left(at), seed);
    const QString factorText = text.mid(at + 4);
    double factor = 0;
    if (factorText == QLatin1String("surfaceOpacity")) {
      if (!seed) return std::nullopt;
      factor = seed->surfaceOpacity;
    } else {
      bool ok = false;
      factor = factorText.toDouble(&ok);
      if (!ok) return std::nullopt;
    }
    if (!base) return std::nullopt;
    return base->opacity(factor);
  }

  static const QHash<QString, ThemeColor> named = {
      {QStringLiteral("white"), ThemeColor::srgb(255, 255, 255)},
      {QStringLiteral("black"), ThemeColor::srgb(0, 0, 0)},
      {QStringLiteral("clear"), ThemeColor::srgb(0, 0, 0, 0)},
      {QStringLiteral("system blue"), ThemeColor::systemBlue()},
      {QStringLiteral("system purple"), ThemeColor::systemPurple()},
      {QStringLiteral("system secondary"), ThemeColor::systemSecondary()},
      {QStringLiteral("system accent"), ThemeColor::systemAccent()},
  };
  if (const auto it = named.constFind(text); it != named.constEnd()) return *it;

  // The opacity is already cut off here, so "sRGB (18, 60, 52) at 0.82" arrives as "sRGB (18, 60,
  // 52)". The anchors reject text with a missing component or missing commas.
  static const QRegularExpression components(
      QStringLiteral(R"(^(?:sRGB \()?(\d{1,3}), (\d{1,3}), (\d{1,3})\)?$)"));
  if (const QRegularExpressionMatch m = components.match(text); m.hasMatch()) {
    return ThemeColor::srgb(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  }

  if (seed && text.startsWith(QLatin1String("seed "))) {
    if (const ThemeColor* color = seedColor(*seed, text.mid(5))) return *color;
  }
  return std::nullopt;
}

// A list of colours: "a → b", or "seed iconFallback".
std::optional<QList<ThemeColor>> parseColorList(const QString& text,
                                                const SwitcherThemeSeed* seed = nullptr) {
  // Must come before the split: iconFallback is a list, so seedColor does not know it and
  // parseColor would reject the text.
  if (seed && text == QLatin1String("seed iconFallback")) return seed->iconFallback;
  QList<ThemeColor> colors;
  // A cell without an arrow gives a list of one colour. Empty text still yields one empty part,
  // which parseColor rejects, so it never passes as an empty list.
  for (const QString& part : text.split(QStringLiteral(" → "))) {
    const std::optional<ThemeColor> color = parseColor(part, seed);
    if (!color) return std::nullopt;
    colors.append(*color);
  }
  return colors;
}

struct PaletteRef {
  SwitcherThemeChoice choice;
  SwitcherColorMode mode;
  // Used for trace messages only; lookups go by `mode`.
  const char* modeName;
};

QList<PaletteRef> allPalettes() {
  QList<PaletteRef> all;
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) {
    all.append({choice, SwitcherColorMode::dark, "dark"});
    all.append({choice, SwitcherColorMode::light, "light"});
  }
  return all;
}

TEST(ThemeTables, ColourNotationReader) {
  // The reader itself must not hide faults: wrong shapes are rejected, not read as some colour.
  EXPECT_EQ(parseColor(QStringLiteral("26, 26, 27")), ThemeColor::srgb(26, 26, 27));
  EXPECT_EQ(parseColor(QStringLiteral("sRGB (18, 60, 52) at 0.82")), ThemeColor::srgb(18, 60, 52, 0.82));
  EXPECT_EQ(parseColor(QStringLiteral("system purple at 0.75")), ThemeColor::systemPurple().opacity(0.75));
  // The last two are well formed and fail only because no seed is passed; the same notation is
  // accepted further down, where there is one.
  for (const char* bad : {"", "26, 26", "26 26 27", "whit", "white at", "white at x", "seed accent",
                          "white at surfaceOpacity"}) {
    EXPECT_EQ(parseColor(QString::fromUtf8(bad)), std::nullopt) << bad;
  }
  SwitcherThemeSeed seed;
  seed.accent = ThemeColor::srgb(1, 2, 3);
  seed.surfaceOpacity = 0.5;
  EXPECT_EQ(parseColor(QStringLiteral("seed accent at surfaceOpacity"), &seed),
            ThemeColor::srgb(1, 2, 3, 0.5));
  EXPECT_EQ(parseColor(QStringLiteral("seed nothing"), &seed), std::nullopt);
}

TEST(ThemeTables, SeedsMatchTheData) {
  const QList<QStringList> rows = readTable(QStringLiteral("theme_seeds.tsv"), 4);
  // Fatal, because the loop derives the theme and the field from the row's position: ten themes of
  // twenty fields each.
  ASSERT_EQ(rows.size(), 10 * 20);

  // Each palette's block lists the twenty seed fields in declaration order.
  QStringList fieldOrder = {QStringLiteral("isDark")};
  for (const auto& [name, member] : seedColorFields) fieldOrder.append(QLatin1String(name));
  // seedColorFields holds 17 colours; isDark and the two inserts make 20. surfaceOpacity lands at
  // index 3, after panel, and iconFallback at 18, just before iconFallbackSymbol.
  fieldOrder.insert(fieldOrder.indexOf(QLatin1String("primaryText")), QStringLiteral("surfaceOpacity"));
  fieldOrder.insert(fieldOrder.indexOf(QLatin1String("iconFallbackSymbol")), QStringLiteral("iconFallback"));
  ASSERT_EQ(fieldOrder.size(), 20);

  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    const SwitcherThemeChoice choice = allSwitcherThemeChoices[static_cast<std::size_t>(i / 20)];
    ASSERT_EQ(row[0], rawValue(choice)) << "line " << i + 2;
    const QString& field = row[1];
    ASSERT_EQ(field, fieldOrder[i % 20]) << "line " << i + 2;

    for (const PaletteRef& palette : {PaletteRef{choice, SwitcherColorMode::dark, "dark"},
                                      PaletteRef{choice, SwitcherColorMode::light, "light"}}) {
      const QString& cell = row[palette.mode == SwitcherColorMode::dark ? 2 : 3];
      const SwitcherThemeSeed& seed = builtInSwitcherThemeSeed(switcherThemeIndex(choice, palette.mode));
      SCOPED_TRACE(row[0].toStdString() + " " + palette.modeName + " " + field.toStdString() + " = " +
                   cell.toStdString());
      if (field == QLatin1String("isDark")) {
        // Without this check a misspelt cell such as "True" would count as false and agree with a
        // light seed.
        ASSERT_TRUE(cell == QLatin1String("true") || cell == QLatin1String("false"));
        EXPECT_EQ(seed.isDark, cell == QLatin1String("true"));
      } else if (field == QLatin1String("surfaceOpacity")) {
        bool ok = false;
        const double value = cell.toDouble(&ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(seed.surfaceOpacity, value);
      } else if (field == QLatin1String("iconFallback")) {
        const std::optional<QList<ThemeColor>> expected = parseColorList(cell);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(seed.iconFallback, *expected);
      } else {
        const std::optional<ThemeColor> expected = parseColor(cell);
        ASSERT_TRUE(expected.has_value());
        // The pointer cannot be null: the field matched fieldOrder, and the three names that are
        // not single colours were handled above.
        EXPECT_EQ(*seedColor(seed, field), *expected);
      }
    }
  }
}

TEST(ThemeTables, PalettesFollowTheDerivationData) {
  const QList<QStringList> rows = readTable(QStringLiteral("theme_derivation.tsv"), 4);
  ASSERT_EQ(rows.size(), 73);

  // Rows are numbered 1 to 73 in the palette's declaration order, which puts the one list entry at 19.
  QStringList fieldOrder;
  for (const auto& [name, member] : themeColorFields) fieldOrder.append(QLatin1String(name));
  // Index 18 is row 19, between windowCountTint and iconFallbackSymbol. The set size below then
  // proves that no name occurs twice among the 73.
  fieldOrder.insert(18, QStringLiteral("iconFallbackGradient"));
  ASSERT_EQ(QSet<QString>(fieldOrder.begin(), fieldOrder.end()).size(), 73);

  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    ASSERT_EQ(row[0].toInt(), i + 1);
    const QString& field = row[1];
    ASSERT_EQ(field, fieldOrder[i]) << "row " << i + 1;
    // "same" refers back to this column, so it has meaning only in the next one.
    ASSERT_NE(row[2], QLatin1String("same")) << "row " << i + 1;

    for (const PaletteRef& palette : allPalettes()) {
      const SwitcherThemeSeed& seed =
          builtInSwitcherThemeSeed(switcherThemeIndex(palette.choice, palette.mode));
      // The seed's isDark picks the column, not the palette's mode: a light-mode palette with a
      // dark seed follows the dark rule.
      const QString& rule = (seed.isDark || row[3] == QLatin1String("same")) ? row[2] : row[3];
      const SwitcherTheme& derived = theme(palette.choice, palette.mode);
      SCOPED_TRACE(rawValue(palette.choice).toStdString() + " " + palette.modeName + " " +
                   field.toStdString() + " = " + rule.toStdString());
      if (field == QLatin1String("iconFallbackGradient")) {
        const std::optional<QList<ThemeColor>> expected = parseColorList(rule, &seed);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(derived.iconFallbackGradient, *expected);
      } else {
        const std::optional<ThemeColor> expected = parseColor(rule, &seed);
        ASSERT_TRUE(expected.has_value());
        // themeColorFields lacks the gradient, so rows after it sit one place lower: i = 17 reads
        // entry 17, i = 19 reads entry 18.
        EXPECT_EQ(derived.*(themeColorFields[static_cast<std::size_t>(i < 18 ? i : i - 1)].second),
                  *expected);
      }
    }
  }
}

}  // namespace
}  // namespace quorvix
