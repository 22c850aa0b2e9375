// The switcher's palettes: ten choices in a dark and a light mode, each derived from one seed.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

#include "themes/theme_color.h"

namespace quorvix {

// Declares the vocabulary of the palettes: two enumerations that name one, the seed that holds its
// source colours, and the resolved palette with a colour for each role. A choice and a mode go
// into theme(), which derives a SwitcherTheme from the matching seed and hands out a shared
// constant reference. The enumerators' numeric values serve as array positions for both the names
// and the seeds, so their order is part of the contract. Text forms go through rawValue and the
// matching parsers.
enum class SwitcherColorMode : std::uint8_t { dark, light };

// The parser walks this list and the name table takes its length from it, so a new mode has to be
// added here too. Seed indexing also assumes exactly two modes per choice.
inline constexpr std::array<SwitcherColorMode, 2> allSwitcherColorModes = {SwitcherColorMode::dark,
                                                                           SwitcherColorMode::light};

// The values run from 0 to 9 and select both the name row and the seed pair. Inserting an
// enumerator in the middle shifts the ones after it, so the name rows and seeds must move with
// them.
enum class SwitcherThemeChoice : std::uint8_t {
  original,
  lean,
  violet,
  github,
  dracula,
  nord,
  catppuccin,
  tokyoNight,
  gruvbox,
  solarized,
};

// Must hold each enumerator once. Its size fixes the length of the name table, and parsing a raw
// value can only yield a choice listed here.
inline constexpr std::array<SwitcherThemeChoice, 10> allSwitcherThemeChoices = {
    SwitcherThemeChoice::original,   SwitcherThemeChoice::lean,       SwitcherThemeChoice::violet,
    SwitcherThemeChoice::github,     SwitcherThemeChoice::dracula,    SwitcherThemeChoice::nord,
    SwitcherThemeChoice::catppuccin, SwitcherThemeChoice::tokyoNight, SwitcherThemeChoice::gruvbox,
    SwitcherThemeChoice::solarized,
};

// The returned text can be turned back into the mode by switcherColorModeFromRawValue.
QString rawValue(SwitcherColorMode mode);
// Distinct from title(): tokyoNight gives "tokyoNight" here, the form
// switcherThemeChoiceFromRawValue accepts.
QString rawValue(SwitcherThemeChoice choice);
// Exact, case-sensitive match of a raw value; anything else is no value.
std::optional<SwitcherColorMode> switcherColorModeFromRawValue(QStringView raw);
// A display title is not accepted: "GitHub" gives no value, "github" does.
std::optional<SwitcherThemeChoice> switcherThemeChoiceFromRawValue(QStringView raw);
// The display title, e.g. "Tokyo Night".
QString title(SwitcherThemeChoice choice);

// What a palette is derived from.
struct SwitcherThemeSeed {
  // Picks one of two opacities or base colours throughout the derivation. It is independent of the
  // mode passed to theme(), so a seed stored at a light position must set it to false.
  bool isDark = true;
  ThemeColor surface;
  // Feeds both the left and the right panel background, and also the bottom of the lab gradient,
  // there without surfaceOpacity.
  ThemeColor panel;
  // Applied to surface and panel.
  double surfaceOpacity = 1.0;
  ThemeColor primaryText;
  ThemeColor secondaryText;
  // Paired with accentEnd as the two ends of the selection, active page and selected tile colours.
  // The focused arrow border uses this one alone.
  ThemeColor accent;
  ThemeColor accentEnd;
  // The keycap colours serve the shortcut fields and the launcher's action keys alike.
  ThemeColor keycapBackground;
  ThemeColor keycapText;
  ThemeColor keycapBorder;
  ThemeColor assignedBackground;
  ThemeColor assignedText;
  ThemeColor assignedBorder;
  ThemeColor countBadgeBackground;
  ThemeColor countBadgeBorder;
  ThemeColor countBadgeText;
  ThemeColor countTint;
  // Copied unchanged into iconFallbackGradient, so the number and order of the colours carry over.
  QList<ThemeColor> iconFallback;
  ThemeColor iconFallbackSymbol;

  // Compares member by member with exact doubles, so opacities that differ only by rounding make
  // two seeds unequal.
  friend bool operator==(const SwitcherThemeSeed&, const SwitcherThemeSeed&) = default;
};

// The resolved palette every switcher view draws with.
struct SwitcherTheme {
  // Explicit, so a seed is not silently converted where a palette is expected.
  explicit SwitcherTheme(const SwitcherThemeSeed& seed);

  ThemeColor surfaceBackground;
  ThemeColor leftPanelBackground;
  ThemeColor rightPanelBackground;
  ThemeColor surfaceBorder;
  ThemeColor shadowColor;
  ThemeColor primaryText;
  ThemeColor secondaryText;
  ThemeColor columnSeparator;
  ThemeColor panelSeparatorDark;
  ThemeColor panelSeparatorLight;
  ThemeColor shortcutBackground;
  ThemeColor shortcutText;
  ThemeColor shortcutBorder;
  ThemeColor assignedShortcutBackground;
  ThemeColor assignedShortcutText;
  ThemeColor assignedShortcutBorder;
  ThemeColor windowPrimaryShortcutBorder;
  ThemeColor windowCountTint;
  QList<ThemeColor> iconFallbackGradient;
  ThemeColor iconFallbackSymbol;
  ThemeColor iconBadgeBackground;
  ThemeColor iconBadgeBorder;
  ThemeColor iconBadgeText;
  ThemeColor paginationActiveFill;
  ThemeColor paginationActiveBorderStart;
  ThemeColor paginationActiveBorderEnd;
  ThemeColor paginationInactiveFill;
  ThemeColor paginationInactiveBorder;
  ThemeColor paginationArrowFillFocused;
  ThemeColor paginationArrowFillUnfocused;
  ThemeColor paginationArrowFillDisabled;
  ThemeColor paginationArrowBorderFocused;
  ThemeColor paginationArrowBorderUnfocused;
  ThemeColor paginationArrowBorderDisabled;
  ThemeColor paginationArrowTextFocused;
  ThemeColor paginationArrowTextUnfocused;
  ThemeColor paginationArrowTextDisabled;
  ThemeColor selectionFillStart;
  ThemeColor selectionFillEnd;
  ThemeColor selectionBorderStart;
  ThemeColor selectionBorderEnd;
  ThemeColor selectionShadow;
  ThemeColor windowRowFill;
  ThemeColor windowRowBorder;
  ThemeColor toolbarBackground;
  ThemeColor toolbarBorder;
  ThemeColor launcherDivider;
  ThemeColor launcherTileBackground;
  ThemeColor launcherTileBorder;
  ThemeColor launcherTileSelectedBackground;
  ThemeColor launcherTileSelectedBorderStart;
  ThemeColor launcherTileSelectedBorderEnd;
  ThemeColor launcherTileIcon;
  ThemeColor launcherActionBandBackground;
  ThemeColor launcherActionBandBorder;
  ThemeColor launcherActionKeyBackground;
  ThemeColor launcherActionKeyText;
  ThemeColor launcherActionKeyHighlightedText;
  ThemeColor launcherActionKeyHighlightedBorder;
  ThemeColor launcherActionKeyHighlightedShadow;
  ThemeColor displayBadgeBackground;
  ThemeColor displayBadgeBorder;
  ThemeColor displayBadgeText;
  ThemeColor spaceBadgeBackground;
  ThemeColor spaceBadgeBorder;
  ThemeColor spaceBadgeText;
  ThemeColor fullScreenBadgeBackground;
  ThemeColor fullScreenBadgeBorder;
  ThemeColor fullScreenBadgeText;
  ThemeColor labGradientTop;
  ThemeColor labGradientBottom;
  ThemeColor toastBackground;
  ThemeColor toastBorder;

  // Compares resolved roles, not seeds. System colours compare by kind and opacity, since they are
  // not yet turned into drawable colours here.
  friend bool operator==(const SwitcherTheme&, const SwitcherTheme&) = default;
};

// The built-in palette of a choice in a mode, built on first use and kept for the life of the process.
const SwitcherTheme& theme(SwitcherThemeChoice choice, SwitcherColorMode mode);

// The palette a view gets when its environment sets none: the original palette in dark mode.
struct SwitcherThemeKey {
  using Value = SwitcherTheme;
  // The reference stays valid for the life of the process, so callers may keep it.
  static const SwitcherTheme& defaultValue();
};

}  // namespace quorvix
