// Palette derivation, the built-in palettes and the raw values of the two enumerations.
#include "themes/switcher_theme.h"

#include <mutex>

#include "themes/switcher_theme_seeds.h"

namespace quorvix {

namespace {

// Turns theme choices and modes into text and back, and seeds into finished palettes. The two name
// tables and the seed list are read by position, with an enumerator's numeric value as the index,
// so their order must follow the enumerations. A lookup through theme() computes an index, builds
// the palette from its seed the first time that index is asked for, and returns a reference into
// static storage. The SwitcherTheme constructor does the derivation: it copies some seed colours
// as they are and makes others by multiplying opacities, choosing between two values by the seed's
// isDark flag.
struct ChoiceNames {
  const char16_t* raw;
  const char16_t* title;
};

// Row n belongs to the enumerator with value n: tokyoNight is 7, so row 7 holds "tokyoNight" and
// "Tokyo Night". A surplus row does not compile, but a missing one would leave null pointers at
// the end, and swapped rows would go unnoticed by the compiler.
constexpr std::array<ChoiceNames, allSwitcherThemeChoices.size()> choiceNames = {{
    {u"original", u"Original"},
    {u"lean", u"Lean"},
    {u"violet", u"Violet"},
    {u"github", u"GitHub"},
    {u"dracula", u"Dracula"},
    {u"nord", u"Nord"},
    {u"catppuccin", u"Catppuccin"},
    {u"tokyoNight", u"Tokyo Night"},
    {u"gruvbox", u"Gruvbox"},
    {u"solarized", u"Solarized"},
}};

// Position 0 is dark and position 1 is light, matching the values of SwitcherColorMode.
constexpr std::array<const char16_t*, allSwitcherColorModes.size()> modeNames = {u"dark", u"light"};

}  // namespace

// The cast is not range-checked, so mode must be one of the declared enumerators. fromUtf16
// without a length reads up to the terminating zero.
QString rawValue(SwitcherColorMode mode) {
  return QString::fromUtf16(modeNames[static_cast<std::size_t>(mode)]);
}

// Reads the same column that switcherThemeChoiceFromRawValue compares against, so a value written
// here is found again there.
QString rawValue(SwitcherThemeChoice choice) {
  return QString::fromUtf16(choiceNames[static_cast<std::size_t>(choice)].raw);
}

// Uses the second column, which may differ from the raw value in case and spacing, so a title
// cannot stand in for a raw value when parsing.
QString title(SwitcherThemeChoice choice) {
  return QString::fromUtf16(choiceNames[static_cast<std::size_t>(choice)].title);
}

// Tries the modes in turn against the table rawValue reads. An empty or differently cased text
// such as "Dark" matches no entry and falls through to nullopt.
std::optional<SwitcherColorMode> switcherColorModeFromRawValue(QStringView raw) {
  for (SwitcherColorMode mode : allSwitcherColorModes) {
    if (raw == QStringView(modeNames[static_cast<std::size_t>(mode)])) return mode;
  }
  return std::nullopt;
}

// A linear search over ten entries. A choice left out of allSwitcherThemeChoices would never be
// found here, even if it had a row in the name table.
std::optional<SwitcherThemeChoice> switcherThemeChoiceFromRawValue(QStringView raw) {
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) {
    if (raw == QStringView(choiceNames[static_cast<std::size_t>(choice)].raw)) return choice;
  }
  return std::nullopt;
}

// The members start as transparent colours or empty lists and are then assigned one by one, so a
// field added to the struct but not here stays invisible.
SwitcherTheme::SwitcherTheme(const SwitcherThemeSeed& seed) {
  // Dark seeds draw their neutral overlays in white, light seeds in black, with a few exceptions below.
  const bool dark = seed.isDark;
  constexpr ThemeColor white = ThemeColor::white();
  constexpr ThemeColor black = ThemeColor::black();
  // opacity() multiplies, so a seed surface that already has alpha 0.9 with a surfaceOpacity of
  // 0.8 ends at 0.72.
  surfaceBackground = seed.surface.opacity(seed.surfaceOpacity);
  leftPanelBackground = seed.panel.opacity(seed.surfaceOpacity);
  rightPanelBackground = seed.panel.opacity(seed.surfaceOpacity);
  surfaceBorder = dark ? white.opacity(0.1) : black.opacity(0.1);
  shadowColor = dark ? black.opacity(0.55) : black.opacity(0.1);
  primaryText = seed.primaryText;
  secondaryText = seed.secondaryText;
  columnSeparator = dark ? white.opacity(0.1) : black.opacity(0.12);
  panelSeparatorDark = dark ? black.opacity(0.46) : black.opacity(0.14);
  // The light side of the separator stays white in both modes and is ten times as opaque in light
  // mode, 0.6 against 0.06.
  panelSeparatorLight = dark ? white.opacity(0.06) : white.opacity(0.6);
  shortcutBackground = seed.keycapBackground;
  shortcutText = seed.keycapText;
  shortcutBorder = seed.keycapBorder;
  assignedShortcutBackground = seed.assignedBackground;
  assignedShortcutText = seed.assignedText;
  assignedShortcutBorder = seed.assignedBorder;
  windowPrimaryShortcutBorder = dark ? white.opacity(0.04) : black.opacity(0.06);
  windowCountTint = seed.countTint;
  iconFallbackGradient = seed.iconFallback;
  iconFallbackSymbol = seed.iconFallbackSymbol;
  iconBadgeBackground = seed.countBadgeBackground;
  iconBadgeBorder = seed.countBadgeBorder;
  iconBadgeText = seed.countBadgeText;
  // The fill is a faint wash of the accent, while the two border colours below take the accent
  // pair at the seed's own opacity.
  paginationActiveFill = dark ? seed.accent.opacity(0.22) : seed.accent.opacity(0.16);
  paginationActiveBorderStart = seed.accent;
  paginationActiveBorderEnd = seed.accentEnd;
  paginationInactiveFill = dark ? white.opacity(0.05) : black.opacity(0.04);
  paginationInactiveBorder = dark ? white.opacity(0.08) : black.opacity(0.08);
  paginationArrowFillFocused = dark ? white.opacity(0.06) : black.opacity(0.05);
  paginationArrowFillUnfocused = dark ? white.opacity(0.035) : black.opacity(0.035);
  paginationArrowFillDisabled = dark ? white.opacity(0.03) : black.opacity(0.025);
  paginationArrowBorderFocused = seed.accent.opacity(0.26);
  paginationArrowBorderUnfocused = dark ? white.opacity(0.06) : black.opacity(0.06);
  paginationArrowBorderDisabled = dark ? white.opacity(0.04) : black.opacity(0.04);
  paginationArrowTextFocused = seed.primaryText;
  paginationArrowTextUnfocused = seed.secondaryText;
  // The factor comes on top of the opacity the secondary text already has: at alpha 0.6 the
  // disabled arrow ends at 0.33.
  paginationArrowTextDisabled = seed.secondaryText.opacity(0.55);
  selectionFillStart = dark ? seed.accent.opacity(0.12) : seed.accent.opacity(0.14);
  selectionFillEnd = dark ? seed.accentEnd.opacity(0.2) : seed.accentEnd.opacity(0.18);
  selectionBorderStart = seed.accent;
  selectionBorderEnd = seed.accentEnd;
  selectionShadow = dark ? seed.accent.opacity(0.3) : seed.accent.opacity(0.18);
  // Light mode fills rows and the toolbar with nearly opaque white, whereas dark mode only
  // lightens what lies beneath by a few percent.
  windowRowFill = dark ? white.opacity(0.03) : white.opacity(0.92);
  windowRowBorder = dark ? white.opacity(0.065) : black.opacity(0.08);
  toolbarBackground = dark ? white.opacity(0.035) : white.opacity(0.85);
  toolbarBorder = dark ? white.opacity(0.09) : black.opacity(0.08);
  launcherDivider = dark ? white.opacity(0.075) : black.opacity(0.08);
  launcherTileBackground = dark ? white.opacity(0.045) : black.opacity(0.035);
  launcherTileBorder = dark ? white.opacity(0.085) : black.opacity(0.08);
  launcherTileSelectedBackground = seed.accent.opacity(0.16);
  launcherTileSelectedBorderStart = dark ? seed.accent.opacity(0.6) : seed.accent.opacity(0.58);
  launcherTileSelectedBorderEnd = dark ? seed.accentEnd.opacity(0.5) : seed.accentEnd.opacity(0.52);
  launcherTileIcon = seed.primaryText;
  launcherActionBandBackground = dark ? white.opacity(0.02) : black.opacity(0.03);
  launcherActionBandBorder = dark ? white.opacity(0.05) : black.opacity(0.08);
  launcherActionKeyBackground = seed.keycapBackground;
  launcherActionKeyText = seed.keycapText;
  launcherActionKeyHighlightedText = seed.keycapText;
  launcherActionKeyHighlightedBorder = seed.accent.opacity(0.6);
  launcherActionKeyHighlightedShadow = dark ? seed.accent.opacity(0.4) : seed.accent.opacity(0.24);
  // The display, space and full-screen badges use fixed colours, so they look the same in each
  // theme choice and change only with isDark.
  displayBadgeBackground =
      dark ? ThemeColor::srgb(18, 60, 52).opacity(0.82) : ThemeColor::srgb(215, 255, 242);
  displayBadgeBorder =
      dark ? ThemeColor::srgb(31, 138, 114).opacity(0.78) : ThemeColor::srgb(31, 138, 114).opacity(0.48);
  displayBadgeText = dark ? ThemeColor::srgb(114, 240, 207) : ThemeColor::srgb(8, 114, 93);
  spaceBadgeBackground = dark ? ThemeColor::srgb(18, 49, 75).opacity(0.82) : ThemeColor::srgb(223, 240, 255);
  spaceBadgeBorder =
      dark ? ThemeColor::srgb(29, 116, 174).opacity(0.78) : ThemeColor::srgb(29, 116, 174).opacity(0.48);
  spaceBadgeText = dark ? ThemeColor::srgb(116, 199, 255) : ThemeColor::srgb(13, 94, 155);
  fullScreenBadgeBackground =
      dark ? ThemeColor::srgb(75, 36, 24).opacity(0.82) : ThemeColor::srgb(255, 227, 214);
  fullScreenBadgeBorder =
      dark ? ThemeColor::srgb(181, 83, 42).opacity(0.78) : ThemeColor::srgb(181, 83, 42).opacity(0.48);
  fullScreenBadgeText = dark ? ThemeColor::srgb(255, 149, 111) : ThemeColor::srgb(155, 59, 21);
  labGradientTop = seed.surface;
  labGradientBottom = seed.panel;
  // The toast stays dark in both modes, which is why its border is white in both as well.
  toastBackground = dark ? black.opacity(0.72) : black.opacity(0.78);
  toastBorder = dark ? white.opacity(0.08) : white.opacity(0.12);
}

// Each index has its own once_flag, so concurrent first calls for one palette build it once and do
// not block the building of another. If building throws, the flag stays unset and the next call
// tries again. The optional is needed because SwitcherTheme has no default constructor. Nord in
// light mode gives 2 × 5 + 1 = 11.
const SwitcherTheme& theme(SwitcherThemeChoice choice, SwitcherColorMode mode) {
  static std::array<std::once_flag, switcherThemeSeedCount> built;
  static std::array<std::optional<SwitcherTheme>, switcherThemeSeedCount> palettes;
  const std::size_t index = switcherThemeIndex(choice, mode);
  std::call_once(built[index], [index] { palettes[index].emplace(builtInSwitcherThemeSeed(index)); });
  return *palettes[index];
}

// Goes through theme(), so it returns the same object as an explicit request for that palette.
const SwitcherTheme& SwitcherThemeKey::defaultValue() {
  return theme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
}

}  // namespace quorvix
