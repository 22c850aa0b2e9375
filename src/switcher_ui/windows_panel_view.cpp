// Tags: "windows-panel", "window-header", "window-header-icon", "window-header-name", "window-count-label",
// "windows-empty-area", "windows-list-area", "windows-list", "window-row", "window-row-icon", "window-title",
// "window-subtitle", "context-badge", "permission-notice", "permission-notice-button", "window-pagination".
#include "switcher_ui/windows_panel_view.h"

#include "switcher_ui/shared_panel_controls.h"

#include <QPainter>

namespace quorvix {

// With display 2 and Space 3 the result is D2, S3. If the same window is full screen it is D2, FS:
// the Space number is dropped, so a row has at most two badges.
std::vector<WindowContextBadge> windowContextBadges(const SwitcherWindow& window) {
  std::vector<WindowContextBadge> badges;
  // The test is for presence, not for a non-zero number: an index of 0 would still give a badge,
  // "D0".
  if (window.displayIndex) {
    const QString n = QString::number(*window.displayIndex);
    badges.push_back({QStringLiteral("D") + n, WindowContextBadgeKind::display, QStringLiteral("Display ") + n});
  }
  if (window.isFullScreen) {
    badges.push_back({QStringLiteral("FS"), WindowContextBadgeKind::fullScreen, QStringLiteral("Full Screen App")});
  } else if (window.spaceIndex) {
    const QString n = QString::number(*window.spaceIndex);
    badges.push_back({QStringLiteral("S") + n, WindowContextBadgeKind::space, QStringLiteral("Space ") + n});
  }
  return badges;
}

// The header below builds the same wording from two coloured spans without calling this, so a
// change of the text has to be made in both places.
QString windowCountText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" open window") : QStringLiteral(" open windows"));
}

ViewColor windowTitlePermissionNoticeAccent() { return ViewColor(QColor::fromRgbF(1.0f, 0.56f, 0.18f, 1.0f)); }

namespace {

const QString kEmptyIcon = QStringLiteral("right_panel_background_icon");

// The empty-state artwork is a template image: only its alpha counts, drawn in the palette's accent.
class AccentArtwork final : public IconProviding {
 public:
  // Keeps a plain pointer, so the wrapped provider must outlive this object. Null is allowed and
  // makes bundleImage answer nothing.
  AccentArtwork(const IconProviding* icons, const QColor& accent) : icons_(icons), accent_(accent) {}
  // The other lookups answer nothing, so a view drawn with this provider can get a picture from
  // bundleImage alone.
  std::optional<QImage> applicationIcon(const QString&) const override { return std::nullopt; }
  std::optional<QImage> namedImage(const QString&) const override { return std::nullopt; }
  std::optional<QImage> fileIcon(const QString&) const override { return std::nullopt; }
  std::optional<QImage> bundleImage(const QString& name) const override {
    std::optional<QImage> image = icons_ ? icons_->bundleImage(name) : std::nullopt;
    // A missing or null image passes through as it is, because QPainter cannot paint on a null
    // image.
    if (!image || image->isNull()) return image;
    // The format gives the image an alpha channel, which the composition below depends on.
    // Painting detaches this copy from the image data it may share, so a picture cached by the
    // wrapped provider keeps its own colours.
    QImage tinted = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn replaces each pixel by the accent multiplied by the alpha already there: a
    // half-transparent pixel becomes the accent at half strength, and a transparent one stays
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The size is in device pixels while the painter counts in logical units. For an image 200
    // pixels wide at ratio 2 the painter sees 100 units, so a 200-unit rectangle covers it all and
    // the excess is clipped.
    painter.fillRect(QRect(QPoint(0, 0), tinted.size()), accent_);
    return tinted;
  }

 private:
  const IconProviding* icons_;
  QColor accent_;
};

// The tinting provider and the changed environment are locals of this call, so the view returned
// must already hold its picture and must not keep a pointer to either.
View emptyState(const SwitcherViewEnvironment& env, const QString& title, const QString& subtitle) {
  // The selection's border is drawn in the palette's accent itself.
  const AccentArtwork artwork(env.icons, env.color(env.palette().selectionBorderStart).qcolor());
  // Changing a copy keeps the tint to this empty state; the palette, appearance and animation
  // driver stay those of the caller.
  SwitcherViewEnvironment tinted = env;
  tinted.icons = &artwork;
  return EmptyStateView{title, subtitle, kEmptyIcon, false}.body(tinted);
}

View header(const SwitcherViewEnvironment& env, const SwitcherApplication& application) {
  const SwitcherTheme& t = env.palette();
  View icon;
  // Both branches end in a 28 by 28 frame, so the name beside the icon starts at the same place
  // whether or not the application has a stored icon.
  if (application.storedIcon) {
    icon = Image(*application.storedIcon)
               .resizable()
               .frame({.width = 28, .height = 28})
               .clipShape(RoundedRectangle(6))
               .overlay(RoundedRectangle(6).stroke(env.color(t.secondaryText.opacity(0.15)), 0.5));
  } else {
    icon = SymbolImage(QStringLiteral("app"))
               .font(ViewFont::body())
               .foreground(env.color(t.iconFallbackSymbol))
               .frame({.width = 28, .height = 28});
  }
  // Counts the application's whole window list, not the rows of the current page, so the number
  // does not change when the user turns pages.
  const int count = static_cast<int>(application.windows.get().size());
  // Two spans let the number have its own tint within one line of text. The separating space
  // belongs to the first span, giving "1 " and "open window", or "3 " and "open windows".
  const View countLabel =
      Text({TextSpan{QString::number(count) + QLatin1Char(' '), std::nullopt, env.color(t.windowCountTint)},
            TextSpan{count == 1 ? QStringLiteral("open window") : QStringLiteral("open windows"), std::nullopt,
                     env.color(t.secondaryText)}})
          .font(ViewFont::caption2())
          .tag(QStringLiteral("window-count-label"));
  return HStack(VerticalAlignment::center, 8,
                {icon.tag(QStringLiteral("window-header-icon")),
                 VStack(HorizontalAlignment::leading, 2,
                        {Text(application.storedDisplayName)
                             .font(ViewFont::title3().weight(FontWeight::semibold))
                             .foreground(env.color(t.primaryText))
                             .lineLimit(1)
                             .tag(QStringLiteral("window-header-name")),
                         countLabel}),
                 Spacer()});
}

// The frame comes after the paddings, so its 44 points include them: 44 - 6 - 4 leaves 34 points
// for the icon and the two lines of text. WindowsPanelView::body relies on this fixed height when
// it stacks its sections.
View headerRow(const SwitcherViewEnvironment& env, const SwitcherApplication& application) {
  return header(env, application)
      .padding(Edges::top, 6)
      .padding(Edges::horizontal, 8)
      .padding(Edges::bottom, 4)
      .frame({.height = 44, .alignment = Alignment::bottomLeading})
      .tag(QStringLiteral("window-header"));
}

View contextBadge(const SwitcherViewEnvironment& env, const WindowContextBadge& badge) {
  const SwitcherTheme& t = env.palette();
  // The display colours are the starting values, which is why that kind has no branch below. A
  // kind added to the enum would show in the display colours until it gets a branch here.
  const ThemeColor* text = &t.displayBadgeText;
  const ThemeColor* background = &t.displayBadgeBackground;
  const ThemeColor* border = &t.displayBadgeBorder;
  if (badge.kind == WindowContextBadgeKind::space) {
    text = &t.spaceBadgeText;
    background = &t.spaceBadgeBackground;
    border = &t.spaceBadgeBorder;
  } else if (badge.kind == WindowContextBadgeKind::fullScreen) {
    text = &t.fullScreenBadgeText;
    background = &t.fullScreenBadgeBackground;
    border = &t.fullScreenBadgeBorder;
  }
  // The size is fixed and does not depend on the label, so badges such as D1 and FS are equally
  // wide and line up from row to row.
  return Text(badge.label)
      .font(ViewFont::system(13, FontWeight::semibold, FontDesign::monospaced))
      .frame({.width = 40, .height = 24})
      .foreground(env.color(*text))
      .background(RoundedRectangle(7).fill(env.color(*background)).overlay(RoundedRectangle(7).stroke(env.color(*border), 1)))
      .help(badge.helpText)
      .tag(QStringLiteral("context-badge"));
}

// Builds one row from left to right: icon, title over subtitle, context badges and the shortcut
// letter. The code serves both as the letter shown and inside its help text. The tap handler is
// attached after the padding and the background, so it belongs to the whole row and not just to
// the text.
View windowRow(const SwitcherViewEnvironment& env, const SwitcherWindow& window, const QString& code,
               std::function<void()> onTap) {
  const SwitcherTheme& t = env.palette();
  View icon;
  if (window.appIcon) {
    icon = Image(*window.appIcon).resizable().frame({.width = 20, .height = 20}).clipShape(RoundedRectangle(5));
  } else {
    icon = SymbolImage(QStringLiteral("doc"))
               .font(ViewFont::body())
               .foreground(env.color(t.iconFallbackSymbol))
               .frame({.width = 20, .height = 20});
  }
  std::vector<View> badges;
  for (const WindowContextBadge& b : windowContextBadges(window)) badges.push_back(contextBadge(env, b));
  const ShortcutBadgeView letter{code, false, ShortcutBadgeStyle::windowPrimary,
                                 QStringLiteral("Press ") + code + QStringLiteral(" to switch window")};
  // The spacer pushes the badges and the letter to the right edge. With the badges at their fixed
  // size and both texts limited to one line, a long title is what has to give way, not the badges.
  return HStack(VerticalAlignment::center, 10,
                {icon.tag(QStringLiteral("window-row-icon")),
                 VStack(HorizontalAlignment::leading, 2,
                        {Text(window.title)
                             .font(ViewFont::subheadline().weight(FontWeight::semibold))
                             .foreground(env.color(t.primaryText))
                             .lineLimit(1)
                             .tag(QStringLiteral("window-title")),
                         Text(window.subtitle)
                             .font(ViewFont::caption())
                             .foreground(env.color(t.secondaryText))
                             .lineLimit(1)
                             .tag(QStringLiteral("window-subtitle"))}),
                 Spacer(), HStack(VerticalAlignment::center, 6, std::move(badges)).fixedSize(), letter.body(env)})
      .padding(Edges::horizontal, 5)
      .padding(Edges::vertical, 5)
      .frame({.maxWidth = kInfinity})
      .background(RoundedRectangle(7)
                      .fill(env.color(t.windowRowFill))
                      .overlay(RoundedRectangle(7).stroke(env.color(t.windowRowBorder), 1)))
      .shadow(ViewColor::black().opacity(0.03), 1, 0, 1)
      .rasterized()
      .onTap(std::move(onTap))
      .tag(QStringLiteral("window-row"));
}

// Stacks the rows of the current page at a fixed height of 42 with gaps of 1. Ten rows, for
// example, need 10 * 42 + 9 = 429 points, and 433 with the padding of 2 above and below. They
// would fit the 456 points the panel leaves for them, but not together with the permission notice.
View windowsList(const SwitcherViewEnvironment& env, const std::vector<DisplayedWindow>& windows,
                 const std::function<void(const SwitcherWindow&)>& onTap) {
  std::vector<View> rows;
  rows.reserve(windows.size() + 1);
  for (const DisplayedWindow& row : windows) {
    // The tap handler outlives this loop and perhaps the vector, so it captures copies of the
    // window and of the callback and no reference to the row.
    const SwitcherWindow window = row.window;
    rows.push_back(windowRow(env, row.window, row.shortcutCode, [onTap, window] {
                     // The callback is optional: without one, a tap on the row does nothing.
                     if (onTap) onTap(window);
                   }).frame({.height = 42}));
  }
  // The trailing spacer takes up spare height, so a short page keeps its rows at the top; it is
  // the extra element counted in the reserve above.
  rows.push_back(Spacer(0));
  // A zero minimum lets the list give way to the notice below it: rows that do not fit are cut off.
  return VStack(HorizontalAlignment::center, 1, std::move(rows))
      .padding(2)
      .frame({.minHeight = 0, .maxHeight = kInfinity, .alignment = Alignment::top})
      .clipped()
      .tag(QStringLiteral("windows-list"));
}

// Builds the notice from an info symbol and a column of title, explanation and button. Only the
// button text takes the tap, so a click elsewhere on the notice does not ask for the permission.
// The accent colours the symbol, title, wash and border, while the button uses the system accent.
View permissionNotice(const SwitcherViewEnvironment& env, std::function<void()> onEnable, const ViewColor& accent) {
  const SwitcherTheme& t = env.palette();
  // One text made of spans lets the bold words wrap with the rest of the paragraph. The width
  // stays flexible and the height is fixed to what the wrapped text needs, up to four lines, so
  // the list above gives way and not this text.
  const View explanation =
      Text({TextSpan{QStringLiteral("macOS limits access to some window titles and metadata. You can enable Screen "
                                    "Recording permission for a better experience. Quorvix uses this permission only "
                                    "to access window titles and identify "),
                     std::nullopt, std::nullopt},
            TextSpan{QStringLiteral("Windows"), FontWeight::bold, std::nullopt},
            TextSpan{QStringLiteral(" and "), std::nullopt, std::nullopt},
            TextSpan{QStringLiteral("Spaces"), FontWeight::bold, std::nullopt},
            TextSpan{QStringLiteral(" reliably through the macOS Screen Recording API. Quorvix does not record, save, "
                                    "or upload your screen or audio when this permission is granted."),
                     std::nullopt, std::nullopt}})
          .font(ViewFont::caption2())
          .foreground(env.color(t.secondaryText))
          .lineLimit(4)
          .fixedSize(false, true)
          .tag(QStringLiteral("permission-notice-text"));
  return HStack(VerticalAlignment::top, 9,
                {SymbolImage(QStringLiteral("info.circle.fill"))
                     .font(ViewFont::caption().weight(FontWeight::semibold))
                     .foreground(accent.opacity(0.95))
                     .frame({.width = 18, .height = 18}),
                 VStack(HorizontalAlignment::leading, 4,
                        {Text(QStringLiteral("Some window titles are unavailable"))
                             .font(ViewFont::caption().weight(FontWeight::semibold))
                             .foreground(accent)
                             .tag(QStringLiteral("permission-notice-title")),
                         explanation,
                         Text(QStringLiteral("Enable this permission"))
                             .font(ViewFont::caption().weight(FontWeight::semibold))
                             .foreground(env.color(ThemeColor::systemAccent()))
                             .onTap(std::move(onEnable))
                             .tag(QStringLiteral("permission-notice-button"))})})
      .padding(Edges::horizontal, 9)
      .padding(Edges::vertical, 7)
      .frame({.maxWidth = kInfinity, .alignment = Alignment::leading})
      .background(RoundedRectangle(7)
                      .fill(env.color(t.windowRowFill.opacity(0.72)))
                      .overlay(RoundedRectangle(7).fill(accent.opacity(0.08)))
                      .overlay(RoundedRectangle(7).stroke(accent.opacity(0.36), 0.9)))
      .tag(QStringLiteral("permission-notice"));
}

}  // namespace

// Chooses one of three layouts: no application, an application without windows, or the list of
// windows. The sections are stacked without gaps, so their heights simply add up; with a list that
// is 44 for the header, 460 for the area, 24 for the pager and 2 below, 530 points in all.
View WindowsPanelView::body(const SwitcherViewEnvironment& env) const {
  std::vector<View> rows;
  // Built before the layout is chosen, but used only by the two layouts that have an application.
  const View paginationRow = PaginationBarView{currentPage, pageCount, isFocused, onPageChange}
                                 .body(env)
                                 .frame({.height = 24})
                                 .padding(Edges::horizontal, 8)
                                 .tag(QStringLiteral("window-pagination"));
  // This test has to come first, because the next condition and both remaining layouts dereference
  // the application.
  if (!application) {
    rows.push_back(emptyState(env, QStringLiteral("Use keyboard keys to switch"),
                              QStringLiteral("Studies show shortcuts can be up to 3x faster than mouse clicks."))
                       .padding(Edges::horizontal, 8)
                       .padding(Edges::top, 10)
                       .frame({.height = 460, .alignment = Alignment::top})
                       .tag(QStringLiteral("windows-empty-area")));
    // An invisible pager holds the same 24 points as the real one. It gets fixed values, page 0 of
    // 1 with no focus and a callback that does nothing, so it does not depend on the page fields
    // of the panel.
    rows.push_back(PaginationBarView{0, 1, false, [](int) {}}
                       .body(env)
                       .frame({.height = 24})
                       .padding(Edges::horizontal, 8)
                       .opacity(0)
                       .tag(QStringLiteral("window-pagination")));
  } else if (application->windows.get().empty()) {
    // Emptiness is judged by the application's own window list, not by the page in the windows
    // field. An application that has windows but an empty page therefore gets the list layout, and
    // here the header reads "0 open windows".
    rows.push_back(headerRow(env, *application));
    // Unlike the other two areas this one has no fixed height: it stretches over what is left,
    // with its content held at the top.
    rows.push_back(emptyState(env, QStringLiteral("No windows found"),
                              QStringLiteral("This application does not have any open windows."))
                       .padding(Edges::horizontal, 8)
                       .padding(Edges::top, 10)
                       .frame({.maxHeight = kInfinity, .alignment = Alignment::top})
                       .tag(QStringLiteral("windows-empty-area")));
    rows.push_back(paginationRow);
  } else {
    rows.push_back(headerRow(env, *application));
    // The notice goes into the same 460-point area as the list and is not a section of its own, so
    // the pager stays where it is whether or not the notice is shown. The gap of 6 appears only
    // when there are two elements.
    std::vector<View> list{windowsList(env, windows, onWindowTap).frame({.maxHeight = kInfinity, .alignment = Alignment::top})};
    if (showsWindowTitlePermissionNotice)
      list.push_back(permissionNotice(env, onEnableWindowTitlePermission, windowTitlePermissionNoticeAccent()));
    rows.push_back(VStack(HorizontalAlignment::leading, 6, std::move(list))
                       .padding(Edges::horizontal, 8)
                       .padding(Edges::top, 4)
                       .frame({.height = 460, .alignment = Alignment::top})
                       .tag(QStringLiteral("windows-list-area")));
    rows.push_back(paginationRow);
  }
  return VStack(HorizontalAlignment::leading, 0, std::move(rows))
      .padding(Edges::bottom, 2)
      .frame({.maxHeight = kInfinity, .alignment = Alignment::top})
      .tag(QStringLiteral("windows-panel"));
}

}  // namespace quorvix
