// Palette and seed fields by name, so tests can walk them and compare them with tabular data.
#pragma once

#include <array>
#include <ostream>
#include <utility>

#include "themes/switcher_theme.h"

namespace quorvix {

// Gives tests a readable form of ThemeColor for failure messages, and compile-time lists that pair
// a field's name with its pointer to member. GoogleTest finds the printer by argument-dependent
// lookup, so it has to stay in ThemeColor's own namespace and not move into test. Code that walks
// a list reads the colour with object.*member and can report a mismatch by name. Order matters as
// much as spelling: the table tests build their expected row order from these lists, so moving an
// entry makes them disagree with the data files. The array sizes are fixed, so a new colour needs
// both an entry and a larger count.
inline void PrintTo(const ThemeColor& color, std::ostream* os) {
  // Indexed by the numeric value of color.kind(), so the names must stand in the order of
  // ThemeColor::Kind, counting from zero: value 0 prints "srgb" and value 4 prints "systemAccent".
  // The lookup has no range check, so a kind added to the enum needs its name here at the same
  // position. Reordering the enum alone would still compile, yet messages would name the wrong
  // kind while the comparisons themselves stayed right.
  static constexpr const char* kinds[] = {"srgb", "systemBlue", "systemPurple", "systemSecondary",
                                          "systemAccent"};
  *os << kinds[static_cast<int>(color.kind())];
  // Only an sRGB colour carries components of its own. A system colour gets them when it is
  // resolved against a scheme or an appearance, so its kind and opacity are all there is to print:
  // systemPurple().opacity(0.75) comes out as "systemPurple at 0.75". The opacity that follows is
  // written for both sorts, since two colours may differ in nothing else. A default stream shows
  // six significant digits, so two opacities that differ further down look alike in a message even
  // though the equality check failed.
  if (!color.isSystem()) *os << "(" << color.red() << ", " << color.green() << ", " << color.blue() << ")";
  *os << " at " << color.alpha();
}

namespace test {

using ThemeColorField = std::pair<const char*, ThemeColor SwitcherTheme::*>;
using SeedColorField = std::pair<const char*, ThemeColor SwitcherThemeSeed::*>;

// Every colour of a palette in declaration order; the one list entry, iconFallbackGradient, is left out.
inline constexpr std::array<ThemeColorField, 72> themeColorFields = {{
    {"surfaceBackground", &SwitcherTheme::surfaceBackground},
    {"leftPanelBackground", &SwitcherTheme::leftPanelBackground},
    {"rightPanelBackground", &SwitcherTheme::rightPanelBackground},
    {"surfaceBorder", &SwitcherTheme::surfaceBorder},
    {"shadowColor", &SwitcherTheme::shadowColor},
    {"primaryText", &SwitcherTheme::primaryText},
    {"secondaryText", &SwitcherTheme::secondaryText},
    {"columnSeparator", &SwitcherTheme::columnSeparator},
    {"panelSeparatorDark", &SwitcherTheme::panelSeparatorDark},
    {"panelSeparatorLight", &SwitcherTheme::panelSeparatorLight},
    {"shortcutBackground", &SwitcherTheme::shortcutBackground},
    {"shortcutText", &SwitcherTheme::shortcutText},
    {"shortcutBorder", &SwitcherTheme::shortcutBorder},
    {"assignedShortcutBackground", &SwitcherTheme::assignedShortcutBackground},
    {"assignedShortcutText", &SwitcherTheme::assignedShortcutText},
    {"assignedShortcutBorder", &SwitcherTheme::assignedShortcutBorder},
    {"windowPrimaryShortcutBorder", &SwitcherTheme::windowPrimaryShortcutBorder},
    {"windowCountTint", &SwitcherTheme::windowCountTint},
    {"iconFallbackSymbol", &SwitcherTheme::iconFallbackSymbol},
    {"iconBadgeBackground", &SwitcherTheme::iconBadgeBackground},
    {"iconBadgeBorder", &SwitcherTheme::iconBadgeBorder},
    {"iconBadgeText", &SwitcherTheme::iconBadgeText},
    {"paginationActiveFill", &SwitcherTheme::paginationActiveFill},
    {"paginationActiveBorderStart", &SwitcherTheme::paginationActiveBorderStart},
    {"paginationActiveBorderEnd", &SwitcherTheme::paginationActiveBorderEnd},
    {"paginationInactiveFill", &SwitcherTheme::paginationInactiveFill},
    {"paginationInactiveBorder", &SwitcherTheme::paginationInactiveBorder},
    {"paginationArrowFillFocused", &SwitcherTheme::paginationArrowFillFocused},
    {"paginationArrowFillUnfocused", &SwitcherTheme::paginationArrowFillUnfocused},
    {"paginationArrowFillDisabled", &SwitcherTheme::paginationArrowFillDisabled},
    {"paginationArrowBorderFocused", &SwitcherTheme::paginationArrowBorderFocused},
    {"paginationArrowBorderUnfocused", &SwitcherTheme::paginationArrowBorderUnfocused},
    {"paginationArrowBorderDisabled", &SwitcherTheme::paginationArrowBorderDisabled},
    {"paginationArrowTextFocused", &SwitcherTheme::paginationArrowTextFocused},
    {"paginationArrowTextUnfocused", &SwitcherTheme::paginationArrowTextUnfocused},
    {"paginationArrowTextDisabled", &SwitcherTheme::paginationArrowTextDisabled},
    {"selectionFillStart", &SwitcherTheme::selectionFillStart},
    {"selectionFillEnd", &SwitcherTheme::selectionFillEnd},
    {"selectionBorderStart", &SwitcherTheme::selectionBorderStart},
    {"selectionBorderEnd", &SwitcherTheme::selectionBorderEnd},
    {"selectionShadow", &SwitcherTheme::selectionShadow},
    {"windowRowFill", &SwitcherTheme::windowRowFill},
    {"windowRowBorder", &SwitcherTheme::windowRowBorder},
    {"toolbarBackground", &SwitcherTheme::toolbarBackground},
    {"toolbarBorder", &SwitcherTheme::toolbarBorder},
    {"launcherDivider", &SwitcherTheme::launcherDivider},
    {"launcherTileBackground", &SwitcherTheme::launcherTileBackground},
    {"launcherTileBorder", &SwitcherTheme::launcherTileBorder},
    {"launcherTileSelectedBackground", &SwitcherTheme::launcherTileSelectedBackground},
    {"launcherTileSelectedBorderStart", &SwitcherTheme::launcherTileSelectedBorderStart},
    {"launcherTileSelectedBorderEnd", &SwitcherTheme::launcherTileSelectedBorderEnd},
    {"launcherTileIcon", &SwitcherTheme::launcherTileIcon},
    {"launcherActionBandBackground", &SwitcherTheme::launcherActionBandBackground},
    {"launcherActionBandBorder", &SwitcherTheme::launcherActionBandBorder},
    {"launcherActionKeyBackground", &SwitcherTheme::launcherActionKeyBackground},
    {"launcherActionKeyText", &SwitcherTheme::launcherActionKeyText},
    {"launcherActionKeyHighlightedText", &SwitcherTheme::launcherActionKeyHighlightedText},
    {"launcherActionKeyHighlightedBorder", &SwitcherTheme::launcherActionKeyHighlightedBorder},
    {"launcherActionKeyHighlightedShadow", &SwitcherTheme::launcherActionKeyHighlightedShadow},
    {"displayBadgeBackground", &SwitcherTheme::displayBadgeBackground},
    {"displayBadgeBorder", &SwitcherTheme::displayBadgeBorder},
    {"displayBadgeText", &SwitcherTheme::displayBadgeText},
    {"spaceBadgeBackground", &SwitcherTheme::spaceBadgeBackground},
    {"spaceBadgeBorder", &SwitcherTheme::spaceBadgeBorder},
    {"spaceBadgeText", &SwitcherTheme::spaceBadgeText},
    {"fullScreenBadgeBackground", &SwitcherTheme::fullScreenBadgeBackground},
    {"fullScreenBadgeBorder", &SwitcherTheme::fullScreenBadgeBorder},
    {"fullScreenBadgeText", &SwitcherTheme::fullScreenBadgeText},
    {"labGradientTop", &SwitcherTheme::labGradientTop},
    {"labGradientBottom", &SwitcherTheme::labGradientBottom},
    {"toastBackground", &SwitcherTheme::toastBackground},
    {"toastBorder", &SwitcherTheme::toastBorder},
}};

// Every single colour of a seed in declaration order (isDark, surfaceOpacity and iconFallback are not
// colours).
inline constexpr std::array<SeedColorField, 17> seedColorFields = {{
    {"surface", &SwitcherThemeSeed::surface},
    {"panel", &SwitcherThemeSeed::panel},
    {"primaryText", &SwitcherThemeSeed::primaryText},
    {"secondaryText", &SwitcherThemeSeed::secondaryText},
    {"accent", &SwitcherThemeSeed::accent},
    {"accentEnd", &SwitcherThemeSeed::accentEnd},
    {"keycapBackground", &SwitcherThemeSeed::keycapBackground},
    {"keycapText", &SwitcherThemeSeed::keycapText},
    {"keycapBorder", &SwitcherThemeSeed::keycapBorder},
    {"assignedBackground", &SwitcherThemeSeed::assignedBackground},
    {"assignedText", &SwitcherThemeSeed::assignedText},
    {"assignedBorder", &SwitcherThemeSeed::assignedBorder},
    {"countBadgeBackground", &SwitcherThemeSeed::countBadgeBackground},
    {"countBadgeBorder", &SwitcherThemeSeed::countBadgeBorder},
    {"countBadgeText", &SwitcherThemeSeed::countBadgeText},
    {"countTint", &SwitcherThemeSeed::countTint},
    {"iconFallbackSymbol", &SwitcherThemeSeed::iconFallbackSymbol},
}};

}  // namespace test
}  // namespace quorvix
