// Tags: "pagination-bar", "pagination-arrow-left"/"-right", "pagination-page" (one per page, in order),
// "shortcut-badge", "empty-state", "empty-state-icon", "empty-state-title", "empty-state-subtitle".
#include "switcher_ui/shared_panel_controls.h"

namespace quorvix {

// Draws a pager, a shortcut badge and a placeholder for empty content, all from the values in
// their fields and the environment's palette. The pager sets one button per page between two
// arrows, and they all report the wanted zero-based page through the same callback. Nothing here
// stores that page, so the highlight moves only when the pager is built again with a new current
// page. The badge and the placeholder stand alone and take no part in paging.
View PaginationArrowButton::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  // Disabled wins over focused in all three colour choices, so an arrow at the end of the range
  // looks disabled even in the focused panel.
  const ThemeColor& text = !isEnabled ? t.paginationArrowTextDisabled
                           : isFocused ? t.paginationArrowTextFocused
                                       : t.paginationArrowTextUnfocused;
  const ThemeColor& fill = !isEnabled ? t.paginationArrowFillDisabled
                           : isFocused ? t.paginationArrowFillFocused
                                       : t.paginationArrowFillUnfocused;
  const ThemeColor& border = !isEnabled ? t.paginationArrowBorderDisabled
                             : isFocused ? t.paginationArrowBorderFocused
                                         : t.paginationArrowBorderUnfocused;
  // The weight follows focus alone, and the tap handler is active only while the arrow is enabled.
  return SymbolImage(systemName)
      .font(ViewFont::caption().weight(isFocused ? FontWeight::semibold : FontWeight::regular))
      .foreground(env.color(text))
      .frame({.width = 24, .height = 24})
      .background(RoundedRectangle(7).fill(env.color(fill)))
      .overlay(RoundedRectangle(7).stroke(env.color(border), 1))
      .onTap(action, isEnabled);
}

namespace {

// The page is zero-based here and in the callback; only the label adds one, so page 0 reads "1"
// and reports 0.
View pageButton(const SwitcherViewEnvironment& env, int page, bool isCurrent, bool isFocused,
                const std::function<void(int)>& onPageChange) {
  const SwitcherTheme& t = env.palette();
  const LinearGradient border =
      isCurrent ? LinearGradient({env.color(t.paginationActiveBorderStart), env.color(t.paginationActiveBorderEnd)},
                                 UnitPoint::leading, UnitPoint::trailing)
                : LinearGradient({env.color(t.paginationInactiveBorder), env.color(t.paginationInactiveBorder)},
                                 UnitPoint::leading, UnitPoint::trailing);
  // Without focus the current page keeps its active fill and border but loses the glow, and the
  // whole button is dimmed to 0.55.
  const bool glows = isCurrent && isFocused;
  // White on the light palettes' pale active fill would be unreadable.
  const ViewColor currentText =
      env.appearance.scheme == ColorScheme::light ? env.color(t.primaryText) : ViewColor::white();
  // The 24 by 24 frame is a minimum, so a label with more digits can widen the button instead of
  // being squeezed.
  return Text(QString::number(page + 1))
      .font(ViewFont::caption().weight(FontWeight::semibold))
      .foreground(isCurrent ? currentText : env.color(t.secondaryText))
      .frame({.minWidth = 24, .minHeight = 24})
      .background(RoundedRectangle(7).fill(env.color(isCurrent ? t.paginationActiveFill : t.paginationInactiveFill)))
      .overlay(RoundedRectangle(7).stroke(border, isCurrent ? 1.3 : 1.0))
      .shadow(glows ? env.color(t.selectionShadow.opacity(0.7)) : ViewColor::clear(), glows ? 6 : 0, 0, glows ? 2 : 0)
      .opacity(isFocused ? 1.0 : 0.55)
      .onTap([onPageChange, page] {
        // The current page's button is not filtered out, so the callback can be asked for the page
        // already shown.
        if (onPageChange) onPageChange(page);
      })
      .tag(QStringLiteral("pagination-page"));
}

}  // namespace

View PaginationBarView::body(const SwitcherViewEnvironment& env) const {
  // Callback and page are copied into locals so that the arrow handlers own what they use;
  // capturing the members would capture this view's address, and a tap may come after the view is
  // gone.
  const std::function<void(int)> change = onPageChange;
  const int current = currentPage;
  std::vector<View> pages;
  // A negative page count would turn into a huge unsigned size and make reserve throw, so it is
  // raised to 0; the loop then adds no buttons.
  pages.reserve(static_cast<size_t>(std::max(0, pageCount)));
  for (int p = 0; p < pageCount; ++p) pages.push_back(pageButton(env, p, p == currentPage, isFocused, change));
  // Enabled only above page 0, which keeps the requested page from going below zero.
  const PaginationArrowButton left{QStringLiteral("arrow.left"), currentPage > 0, isFocused, [change, current] {
                                     if (change) change(current - 1);
                                   }};
  // With three pages, page 1 gives 2 < 3 and the arrow asks for page 2; on page 2 the test is 3 <
  // 3 and the arrow is disabled.
  const PaginationArrowButton right{QStringLiteral("arrow.right"), currentPage + 1 < pageCount, isFocused,
                                    [change, current] {
                                      if (change) change(current + 1);
                                    }};
  const bool visible = pageCount >= 2;
  return HStack(VerticalAlignment::center, 10,
                {left.body(env).tag(QStringLiteral("pagination-arrow-left")),
                 HStack(VerticalAlignment::center, 6, std::move(pages)),
                 right.body(env).tag(QStringLiteral("pagination-arrow-right"))})
      .frame({.maxWidth = kInfinity})
      .opacity(visible ? 1.0 : 0.0)
      .allowsHitTesting(visible)
      .tag(QStringLiteral("pagination-bar"));
}

View ShortcutBadgeView::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  // Being assigned takes precedence over the style, which matters only for the border of an
  // unassigned badge.
  const ThemeColor& border = isAssigned                                  ? t.assignedShortcutBorder
                             : style == ShortcutBadgeStyle::windowPrimary ? t.windowPrimaryShortcutBorder
                                                                         : t.shortcutBorder;
  // The minimum width of 20 is set after the padding and so includes it: a narrow single letter
  // still gets a 20-wide badge, while longer codes grow past it.
  return Text(shortcut)
      .font(ViewFont::system(14, isAssigned ? FontWeight::bold : FontWeight::regular, FontDesign::monospaced))
      .foreground(env.color(isAssigned ? t.assignedShortcutText : t.shortcutText))
      .padding(Edges::horizontal, 4)
      .padding(Edges::vertical, 4)
      .frame({.minWidth = 20})
      .background(ZStack({RoundedRectangle(6).fill(env.color(isAssigned ? t.assignedShortcutBackground : t.shortcutBackground)),
                          RoundedRectangle(6).stroke(env.color(border), 1)}))
      .fixedSize()
      .help(helpText.value_or(QString()))
      .tag(QStringLiteral("shortcut-badge"));
}

// The icon field has two meanings, chosen by the flag: a symbol name tinted with the faded
// secondary colour, or a bundle asset shown in its own colours.
View EmptyStateView::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  const ViewColor iconColor = env.color(t.secondaryText.opacity(0.6));
  View image;
  if (isSystemIcon) {
    image = SymbolImage(icon).font(ViewFont::system(50)).foreground(iconColor);
  } else {
    const std::optional<QImage> asset = env.icons ? env.icons->bundleImage(icon) : std::nullopt;
    // When there is no provider or no such asset, an empty view takes the same 200 by 200 frame,
    // so the title and subtitle stay where they would be with the image.
    image = (asset ? Image(*asset).scaledToFit() : View()).frame({.width = 200, .height = 200});
  }
  // The image is tagged here, after the branches, so both kinds of icon and the blank one are
  // found under the same tag.
  return VStack(HorizontalAlignment::center, 20,
                {image.tag(QStringLiteral("empty-state-icon")),
                 VStack(HorizontalAlignment::center, 8,
                        {Text(title)
                             .font(ViewFont::title2().weight(FontWeight::medium))
                             .foreground(env.color(t.primaryText))
                             .tag(QStringLiteral("empty-state-title")),
                         Text(subtitle)
                             .font(ViewFont::subheadline())
                             .foreground(env.color(t.secondaryText))
                             .multilineTextAlignment(TextAlignment::center)
                             .tag(QStringLiteral("empty-state-subtitle"))})})
      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
      .padding()
      .tag(QStringLiteral("empty-state"));
}

}  // namespace quorvix
