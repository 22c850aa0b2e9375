// Theme choices and colour modes, palette lookup and what every built-in palette must satisfy.
#include "themes/switcher_theme.h"

#include <gtest/gtest.h>

#include "themes/switcher_theme_seeds.h"
#include "themes/theme_fields.h"

namespace quorvix {
namespace {

using test::themeColorFields;

// Checks the theme choices and colour modes, their conversion to and from raw strings, and the
// palettes found by choice and mode. A palette is built from a seed and handed out by reference to
// one lasting object, so the tests compare addresses to show identity and values to show content.
// Seeds are numbered by the same pair of choice and mode, with original dark at 0. Some palette
// colours are compared with fixed values, and the last test walks every palette for rules that
// must hold whatever its colours are.
TEST(SwitcherThemeChoice, RawValuesAndTitles) {
  struct Case {
    SwitcherThemeChoice choice;
    const char* raw;
    const char* title;
  };
  // Rows stand in the order of allSwitcherThemeChoices, which is compared index by index below, so
  // a new choice needs a row at its own place. Raw values and titles are listed separately because
  // neither follows from the other: tokyoNight has a space in its title, and github gets two
  // capitals.
  const Case cases[] = {
      {SwitcherThemeChoice::original, "original", "Original"},
      {SwitcherThemeChoice::lean, "lean", "Lean"},
      {SwitcherThemeChoice::violet, "violet", "Violet"},
      {SwitcherThemeChoice::github, "github", "GitHub"},
      {SwitcherThemeChoice::dracula, "dracula", "Dracula"},
      {SwitcherThemeChoice::nord, "nord", "Nord"},
      {SwitcherThemeChoice::catppuccin, "catppuccin", "Catppuccin"},
      {SwitcherThemeChoice::tokyoNight, "tokyoNight", "Tokyo Night"},
      {SwitcherThemeChoice::gruvbox, "gruvbox", "Gruvbox"},
      {SwitcherThemeChoice::solarized, "solarized", "Solarized"},
  };
  // Has to stop the test on a mismatch, since the loop uses one index for both arrays and could
  // run past the end of the shorter one.
  ASSERT_EQ(std::size(cases), allSwitcherThemeChoices.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(allSwitcherThemeChoices[i], c.choice);  // declaration order
    EXPECT_EQ(rawValue(c.choice), QString::fromUtf8(c.raw));
    EXPECT_EQ(title(c.choice), QString::fromUtf8(c.title));
    // Parses the string that rawValue has just produced, so writing a choice and reading it back
    // must return the same one.
    EXPECT_EQ(switcherThemeChoiceFromRawValue(rawValue(c.choice)), c.choice);
  }
}

TEST(SwitcherColorMode, RawValuesRoundTrip) {
  EXPECT_EQ(allSwitcherColorModes[0], SwitcherColorMode::dark);
  EXPECT_EQ(allSwitcherColorModes[1], SwitcherColorMode::light);
  EXPECT_EQ(rawValue(SwitcherColorMode::dark), QStringLiteral("dark"));
  EXPECT_EQ(rawValue(SwitcherColorMode::light), QStringLiteral("light"));
  for (SwitcherColorMode mode : allSwitcherColorModes) {
    EXPECT_EQ(switcherColorModeFromRawValue(rawValue(mode)), mode);
  }
}

TEST(SwitcherThemeRawValues, UnknownStringsParseToNothing) {
  // Stored values that match no case read as absent: matching is exact and case-sensitive.
  const QString unknown[] = {
      QString(),
      QStringLiteral("Dark"),
      QStringLiteral("DARK"),
      QStringLiteral("dark "),
      QStringLiteral(" light"),
      QStringLiteral("Nord"),
      QStringLiteral("nord\n"),
      QStringLiteral("tokyonight"),
      QStringLiteral("Tokyo Night"),
      QStringLiteral("GitHub"),
      QString::fromUtf16(u"original\0x", 10),
  };
  // Each string goes through both parsers. The last one is built with an explicit length of 10,
  // which keeps the null character after the 8 letters and the x behind it; a comparison that
  // stopped at the null would take it for a valid choice.
  for (const QString& raw : unknown) {
    SCOPED_TRACE(raw.toStdString());
    EXPECT_EQ(switcherThemeChoiceFromRawValue(raw), std::nullopt);
    EXPECT_EQ(switcherColorModeFromRawValue(raw), std::nullopt);
  }
  // The exact spelling does parse, so the refusals above do not come from a parser that accepts
  // nothing.
  EXPECT_EQ(switcherThemeChoiceFromRawValue(u"nord"), SwitcherThemeChoice::nord);
  // A raw value of the other enumeration is no value either.
  EXPECT_EQ(switcherThemeChoiceFromRawValue(u"dark"), std::nullopt);
  EXPECT_EQ(switcherColorModeFromRawValue(u"original"), std::nullopt);
}

TEST(SwitcherThemeLookup, BuiltOnceAndDefaultIsOriginalDark) {
  // Bound as a reference, because a copy would have its own address and the identity check on the
  // next line would fail.
  const SwitcherTheme& first = theme(SwitcherThemeChoice::nord, SwitcherColorMode::light);
  EXPECT_EQ(&first, &theme(SwitcherThemeChoice::nord, SwitcherColorMode::light));

  const SwitcherTheme& fallback = SwitcherThemeKey::defaultValue();
  EXPECT_EQ(&fallback, &SwitcherThemeKey::defaultValue());
  // Compared by value, not by address: the default need not be the same object as the looked-up
  // palette, but its colours must match it and also a palette built afresh from seed 0.
  EXPECT_EQ(fallback, theme(SwitcherThemeChoice::original, SwitcherColorMode::dark));
  EXPECT_EQ(fallback, SwitcherTheme(builtInSwitcherThemeSeed(0)));

  // Each choice and mode has its own palette: no two of the twenty coincide.
  std::vector<const SwitcherTheme*> all;
  // Keeping bare pointers relies on each lookup returning an object that stays alive after the
  // call.
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) {
    for (SwitcherColorMode mode : allSwitcherColorModes) all.push_back(&theme(choice, mode));
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Starting at i + 1 compares each pair once: 20 palettes give 20 * 19 / 2 = 190 comparisons. A
    // seed copied for a new theme and left unchanged fails here.
    for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(*all[i], *all[j]) << i << " vs " << j;
  }
}

TEST(SwitcherThemeLookup, HandPickedEntries) {
  // Worked out by hand from the written tables, independently of the data-driven check.
  struct Case {
    SwitcherThemeChoice choice;
    SwitcherColorMode mode;
    // A pointer to member lets each row pick the one palette colour it checks; the loop below
    // applies it to the looked-up palette.
    ThemeColor SwitcherTheme::*field;
    ThemeColor expected;
  };
  using C = SwitcherThemeChoice;
  using M = SwitcherColorMode;
  const Case cases[] = {
      {C::original, M::dark, &SwitcherTheme::surfaceBackground, ThemeColor::srgb(26, 26, 27, 0.62)},
      {C::original, M::dark, &SwitcherTheme::labGradientTop, ThemeColor::srgb(26, 26, 27)},
      {C::original, M::light, &SwitcherTheme::leftPanelBackground, ThemeColor::srgb(250, 251, 254)},
      {C::original, M::dark, &SwitcherTheme::selectionFillEnd, ThemeColor::systemPurple().opacity(0.15)},
      {C::lean, M::dark, &SwitcherTheme::launcherActionKeyBackground, ThemeColor::srgb(58, 45, 18, 0.92)},
      {C::lean, M::light, &SwitcherTheme::launcherTileSelectedBorderEnd,
       ThemeColor::srgb(176, 125, 26, 0.52)},
      {C::violet, M::light, &SwitcherTheme::shortcutBorder, ThemeColor::srgb(0, 0, 0, 0)},
      {C::nord, M::dark, &SwitcherTheme::surfaceBorder, ThemeColor::srgb(255, 255, 255, 0.1)},
      {C::nord, M::light, &SwitcherTheme::surfaceBorder, ThemeColor::srgb(0, 0, 0, 0.1)},
      {C::gruvbox, M::light, &SwitcherTheme::windowRowFill, ThemeColor::srgb(255, 255, 255, 0.92)},
      {C::solarized, M::dark, &SwitcherTheme::rightPanelBackground, ThemeColor::srgb(7, 54, 66, 0.94)},
      {C::solarized, M::light, &SwitcherTheme::spaceBadgeBackground, ThemeColor::srgb(223, 240, 255)},
      {C::tokyoNight, M::dark, &SwitcherTheme::fullScreenBadgeBorder, ThemeColor::srgb(181, 83, 42, 0.78)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rawValue(c.choice).toStdString() + " " + rawValue(c.mode).toStdString());
    const ThemeColor actual = theme(c.choice, c.mode).*c.field;
    // The kind is compared as well, because a fixed colour with the same components would
    // otherwise pass for a system colour.
    EXPECT_EQ(actual.kind(), c.expected.kind());
    EXPECT_EQ(actual.red(), c.expected.red());
    EXPECT_EQ(actual.green(), c.expected.green());
    EXPECT_EQ(actual.blue(), c.expected.blue());
    // An alpha that results from a multiplication can differ from the written number in its last
    // bits, so it gets a tolerance; the colour components must match exactly.
    EXPECT_NEAR(actual.alpha(), c.expected.alpha(), 1e-12);
  }
}

TEST(SwitcherThemeLookup, EveryPaletteIsDrawableInBothSchemes) {
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) {
    for (SwitcherColorMode mode : allSwitcherColorModes) {
      SCOPED_TRACE(rawValue(choice).toStdString() + " " + rawValue(mode).toStdString());
      // The index comes from the choice and mode, and the seed carries its own dark flag.
      // Comparing the two catches a seed that sits in the wrong place.
      const SwitcherThemeSeed& seed = builtInSwitcherThemeSeed(switcherThemeIndex(choice, mode));
      EXPECT_EQ(seed.isDark, mode == SwitcherColorMode::dark);
      // Zero is excluded, as it would make the surface invisible; 1, fully opaque, is allowed.
      EXPECT_GT(seed.surfaceOpacity, 0.0);
      EXPECT_LE(seed.surfaceOpacity, 1.0);
      // Appearance-dependent colours belong to the original dark palette alone.
      const bool mayUseSystemColours =
          choice == SwitcherThemeChoice::original && mode == SwitcherColorMode::dark;

      const SwitcherTheme& palette = theme(choice, mode);
      // Needs its own check: an empty gradient would add nothing to the list below and go
      // unnoticed.
      EXPECT_FALSE(palette.iconFallbackGradient.isEmpty());
      // The gradient is a list and so has no entry in the table of single colour fields.
      // Collecting both here puts its colours through the same checks.
      QList<std::pair<std::string, ThemeColor>> colours;
      for (const auto& [name, member] : themeColorFields) colours.append({name, palette.*member});
      for (const ThemeColor& c : palette.iconFallbackGradient) colours.append({"iconFallbackGradient", c});

      for (const auto& [name, colour] : colours) {
        SCOPED_TRACE(name);
        EXPECT_GE(colour.alpha(), 0.0);
        EXPECT_LE(colour.alpha(), 1.0);
        // This works in one direction only: the original dark palette may use system colours, but
        // nothing here requires it to.
        if (!mayUseSystemColours) {
          EXPECT_FALSE(colour.isSystem());
        }
        // Both schemes are tried whatever the palette's own mode, so a dark palette must also
        // resolve under the light scheme.
        for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
          EXPECT_TRUE(colour.resolved(scheme).isValid());
        }
        if (!colour.isSystem()) {
          // Components run from 0 to 255, unlike alpha, which runs from 0 to 1.
          for (double component : {colour.red(), colour.green(), colour.blue()}) {
            EXPECT_GE(component, 0.0);
            EXPECT_LE(component, 255.0);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvix
