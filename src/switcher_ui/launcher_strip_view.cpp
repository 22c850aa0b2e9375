// Tags: "launcher-strip", "launcher-tiles", "launcher-tile", "launcher-tile-background", "launcher-tile-title",
// "launcher-icon",
// "launcher-band", "launcher-band-title", "launcher-band-divider", "launcher-chips", "launcher-hint",
// "action-chip", "action-chip-title", "shortcut-pill".
#include "switcher_ui/launcher_strip_view.h"

#include <algorithm>

namespace quorvix {

// Builds the launcher strip as a tree of views: a row with one tile per launcher above a band
// about the selected one. The strip's body walks the launchers once, making the tiles and
// remembering the first whose id matches the selection; the band then lists that launcher's
// actions as chips, or shows a hint when nothing matched. Tiles and chips share the pill and icon
// builders, and icons come from the lookup below, which tries its sources in order. Selection
// comes in through fields and taps leave through the two callbacks, so a tap changes nothing here
// by itself.
std::optional<QImage> resolvedLauncherImage(const IconProviding* icons, const std::optional<QString>& bundleIdentifier,
                                            const std::optional<QString>& appKitImageName,
                                            const std::optional<QString>& iconPath) {
  // Without an icon provider every launcher icon falls back to its symbol.
  if (!icons) return std::nullopt;
  // A lookup that finds nothing falls through to the next source, so an identifier with no
  // matching application still lets the named image or the path be tried.
  if (bundleIdentifier)
    if (std::optional<QImage> image = icons->applicationIcon(*bundleIdentifier)) return image;
  if (appKitImageName)
    if (std::optional<QImage> image = icons->namedImage(*appKitImageName)) return image;
  if (iconPath)
    if (std::optional<QImage> image = icons->fileIcon(*iconPath)) return image;
  return std::nullopt;
}

namespace {

// Tiles and chips fill this by position, so the order of the fields matters: three of them are
// optional strings, and swapping two would still compile.
struct LauncherIcon {
  // Drawn only when none of the three image sources below yields an image.
  QString systemImage;
  std::optional<QString> bundleIdentifier;
  std::optional<QString> appKitImageName;
  std::optional<QString> iconPath;
  // Side of the square frame around image and symbol alike, so the layout does not depend on which
  // one is drawn. It is also the symbol's font size.
  qreal size = 22;
  ViewColor tint;

  View body(const SwitcherViewEnvironment& env) const {
    // Resolved on every build: the workspace answers fast and nothing here keeps state.
    const std::optional<QImage> image = resolvedLauncherImage(env.icons, bundleIdentifier, appKitImageName, iconPath);
    // The corner radius follows the size but stays at 4 or more: size 22 gives 4.84, while size 14
    // would give 3.08 and gets 4. The image keeps its own colours; the tint reaches only the
    // symbol.
    if (image)
      return Image(*image)
          .resizable()
          .frame({.width = size, .height = size})
          .clipShape(RoundedRectangle(std::max<qreal>(size * 0.22, 4)))
          .tag(QStringLiteral("launcher-icon"));
    return SymbolImage(systemImage)
        .font(ViewFont::system(size, FontWeight::semibold))
        .foreground(tint)
        .frame({.width = size, .height = size})
        .tag(QStringLiteral("launcher-icon"));
  }
};

// Highlighting changes only colours and the shadow; font, padding and stroke width stay the same,
// so a pill keeps its size when its launcher becomes selected.
View shortcutPill(const SwitcherViewEnvironment& env, const QString& text, bool isHighlighted) {
  const SwitcherTheme& t = env.palette();
  return Text(text)
      .font(ViewFont::custom(QStringLiteral("Menlo"), 12))
      .foreground(env.color(isHighlighted ? t.launcherActionKeyHighlightedText : t.launcherActionKeyText))
      .padding(Edges::horizontal, 6)
      .padding(Edges::vertical, 4)
      .background(RoundedRectangle(6).fill(env.color(t.launcherActionKeyBackground)))
      .overlay(RoundedRectangle(6).stroke(isHighlighted ? env.color(t.launcherActionKeyHighlightedBorder) : ViewColor::clear(), 1))
      .shadow(isHighlighted ? env.color(t.launcherActionKeyHighlightedShadow) : ViewColor::clear(), 4, 0, 0)
      .fixedSize()  // never narrower than its letter, however crowded the row
      .tag(QStringLiteral("shortcut-pill"));
}

View launcherTile(const SwitcherViewEnvironment& env, const LauncherItem& launcher, bool isSelected,
                  std::function<void()> onTap) {
  const SwitcherTheme& t = env.palette();
  // Both states use a gradient so that one stroke call serves them; the unselected one has the
  // same colour at both ends and looks plain.
  const LinearGradient border =
      isSelected ? LinearGradient({env.color(t.launcherTileSelectedBorderStart), env.color(t.launcherTileSelectedBorderEnd)},
                                  UnitPoint::leading, UnitPoint::trailing)
                 : LinearGradient({env.color(t.launcherTileBorder), env.color(t.launcherTileBorder)}, UnitPoint::leading,
                                  UnitPoint::trailing);
  // Tiles have no file path to offer, hence the empty fourth value.
  const LauncherIcon icon{launcher.systemImage, launcher.iconBundleIdentifier, launcher.appKitImageName,
                          std::nullopt, 22, env.color(t.launcherTileIcon)};
  // The infinite maximum size lets the tile grow into its share of the row, with the background
  // and border drawn at that full size.
  return VStack(HorizontalAlignment::center, 2,
                {HStack(VerticalAlignment::center, 6, {shortcutPill(env, launcher.shortcut, isSelected), icon.body(env)}),
                 Text(launcher.title)
                     .font(ViewFont::caption().weight(FontWeight::semibold))
                     .foreground(env.color(t.primaryText))
                     .lineLimit(1)
                     .tag(QStringLiteral("launcher-tile-title"))})
      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
      .background(RoundedRectangle(11)
                      .fill(env.color(isSelected ? t.launcherTileSelectedBackground : t.launcherTileBackground))
                      .tag(QStringLiteral("launcher-tile-background")))
      .overlay(RoundedRectangle(11).stroke(border, 1))
      .shadow(isSelected ? env.color(t.selectionShadow) : ViewColor::clear(), isSelected ? 5 : 0, 0, 2)
      .rasterized()
      .onTap(std::move(onTap))
      .tag(QStringLiteral("launcher-tile"));
}

View actionChip(const SwitcherViewEnvironment& env, const LauncherAction& action, std::function<void()> onTap) {
  const SwitcherTheme& t = env.palette();
  // Chips can show a file's icon, its path worked out from the environment's file roots, but have
  // no named image, hence the empty third value.
  const LauncherIcon icon{action.systemImage, action.iconBundleIdentifier(), std::nullopt, action.iconPath(env.fileRoots), 14,
                          env.color(t.secondaryText)};
  return HStack(VerticalAlignment::center, 7,
                {shortcutPill(env, action.shortcut, false), icon.body(env),
                 Text(action.title)
                     .font(ViewFont::caption().weight(FontWeight::semibold))
                     .foreground(env.color(t.primaryText))
                     .lineLimit(1)  // crowded chips cut their titles short rather than wrap
                     .tag(QStringLiteral("action-chip-title"))})
      .padding(Edges::horizontal, 10)
      .padding(Edges::vertical, 7)
      .background(RoundedRectangle(9).fill(env.color(t.launcherActionBandBackground)))
      .overlay(RoundedRectangle(9).stroke(env.color(t.launcherActionBandBorder), 1))
      .rasterized()
      .onTap(std::move(onTap))
      .tag(QStringLiteral("action-chip"));
}

// A null launcher means no selection. The pointer is read only while the band is built; what a
// later tap needs is copied into the chips.
View actionBand(const SwitcherViewEnvironment& env, const LauncherItem* launcher,
                const std::function<void(const LauncherAction&)>& onActionTap) {
  const SwitcherTheme& t = env.palette();
  std::vector<View> content;
  if (launcher) {
    std::vector<View> chips;
    chips.reserve(static_cast<size_t>(launcher->actions.size()));
    // Callback and action are captured by copy because the tap comes after this function has
    // returned, when references to its parameters or the loop variable could dangle.
    for (const LauncherAction& action : launcher->actions)
      chips.push_back(actionChip(env, action, [onActionTap, action] {
        // Calling an empty std::function throws, so an unset callback makes the tap do nothing.
        if (onActionTap) onActionTap(action);
      }));
    content.push_back(HStack(VerticalAlignment::center, 8,
                             {shortcutPill(env, launcher->shortcut, true),
                              Text(launcher->title)
                                  .font(ViewFont::headline().weight(FontWeight::medium))
                                  .foreground(env.color(t.primaryText))})
                          .tag(QStringLiteral("launcher-band-title")));
    content.push_back(Divider().background(env.color(t.launcherDivider)).tag(QStringLiteral("launcher-band-divider")));
    content.push_back(HStack(VerticalAlignment::center, 8, std::move(chips)).tag(QStringLiteral("launcher-chips")));
    // Takes up the leftover width, which keeps the title and chips at the leading edge.
    content.push_back(Spacer(0));
  } else {
    // Also reached when an id is selected but no launcher in the list carries it.
    content.push_back(Text(QStringLiteral("Press 0-9 to open your launcher strip. Multi-step launchers continue with a, b, or c."))
                          .font(ViewFont::caption().weight(FontWeight::medium))
                          .foreground(env.color(t.secondaryText))
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading})
                          .tag(QStringLiteral("launcher-hint")));
  }
  // One hairline, overlaid twice below: at the top and at the bottom of the band.
  const View edge = Rectangle().fill(env.color(t.launcherActionBandBorder)).frame({.height = 0.8});
  return HStack(VerticalAlignment::center, 12, std::move(content))
      .padding(Edges::horizontal, 14)
      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading})
      .background(env.color(t.toolbarBackground))
      .overlay(edge, Alignment::top)
      .overlay(edge, Alignment::bottom)
      .tag(QStringLiteral("launcher-band"));
}

}  // namespace

View LauncherStripView::body(const SwitcherViewEnvironment& env) const {
  std::vector<View> tiles;
  tiles.reserve(static_cast<size_t>(launchers.size()));
  // Points into the launchers field, which this const method does not alter, so it stays valid
  // until the band is built.
  const LauncherItem* selected = nullptr;
  for (const LauncherItem& launcher : launchers) {
    const bool isSelected = selectedLauncherID && *selectedLauncherID == launcher.id;
    // Should two launchers share the selected id, both tiles look selected but the band shows the
    // first.
    if (isSelected && !selected) selected = &launcher;
    tiles.push_back(launcherTile(env, launcher, isSelected, [tap = onLauncherTap, launcher] {
      if (tap) tap(launcher);
    }));
  }
  const View tilesRow = HStack(VerticalAlignment::center, 8, std::move(tiles))
                            .frame({.height = 48})
                            .padding(Edges::horizontal, 14)
                            .tag(QStringLiteral("launcher-tiles"));
  // The fixed parts add up to a height of 106: 10 of top padding, 48 for the tiles, 6 of spacing
  // and 42 for the band.
  return VStack(HorizontalAlignment::center, 6, {tilesRow, actionBand(env, selected, onActionTap).frame({.height = 42})})
      .padding(Edges::top, 10)
      .background(env.color(env.palette().toolbarBackground))
      .tag(QStringLiteral("launcher-strip"));
}

}  // namespace quorvix
