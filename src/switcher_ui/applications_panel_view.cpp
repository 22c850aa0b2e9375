// Tags: "applications-panel", "applications-title", "applications-count", "applications-columns",
// "applications-column" (one per column), "column-separator", "application-row", "application-icon",
// "application-name", "window-count-badge", "application-pagination".
#include "switcher_ui/applications_panel_view.h"

#include "switcher_ui/shared_panel_controls.h"

#include <algorithm>

namespace quorvix {

// Zero and one window read alike, since there is nothing to choose between: code "a" with one
// window gives "Press a to switch to app", with three "Press a to see the windows".
QString applicationBadgeHelpText(const QString& shortcutCode, size_t windowCount) {
  return QStringLiteral("Press ") + shortcutCode +
         (windowCount < 2 ? QStringLiteral(" to switch to app") : QStringLiteral(" to see the windows"));
}

// Keeps the badge to three characters: 99 is shown as it is, 100 becomes "99+".
QString windowCountBadgeText(int count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

namespace {

// The minimum of 18 by 18 keeps a single digit in a square badge; longer text widens it and gets 5
// instead of 4 units of padding on each side.
View windowCountIconBadge(const SwitcherViewEnvironment& env, int count) {
  const SwitcherTheme& t = env.palette();
  return Text(windowCountBadgeText(count))
      .font(ViewFont::caption2().bold())
      .foreground(env.color(t.iconBadgeText))
      .padding(Edges::horizontal, count > 9 ? 5 : 4)
      .frame({.minWidth = 18, .minHeight = 18})
      .background(RoundedRectangle(6).fill(env.color(t.iconBadgeBackground)))
      .overlay(RoundedRectangle(6).stroke(env.color(t.iconBadgeBorder), 0.9))
      .shadow(ViewColor::black().opacity(0.24), 3, 0, 1)
      .tag(QStringLiteral("window-count-badge"));
}

// Without a stored icon a gradient tile with a symbol stands in. Both kinds then pass through the
// same frame, clip and outline, so rows keep their alignment whichever is used.
View appIconView(const SwitcherViewEnvironment& env, const SwitcherApplication& application, int count) {
  const SwitcherTheme& t = env.palette();
  View icon;
  if (application.storedIcon) {
    icon = Image(*application.storedIcon).resizable();
  } else {
    icon = RoundedRectangle(7)
               .fill(LinearGradient(viewColors(t.iconFallbackGradient, env.appearance), UnitPoint::topLeading,
                                    UnitPoint::bottomTrailing))
               .overlay(SymbolImage(QStringLiteral("app"))
                            .font(ViewFont::body())
                            .foreground(env.color(t.iconFallbackSymbol))
                            .tag(QStringLiteral("application-fallback-symbol")));
  }
  const View framed = icon.frame({.width = 42, .height = 42})
                          .clipShape(RoundedRectangle(7))
                          .overlay(RoundedRectangle(7).stroke(env.color(t.secondaryText.opacity(0.12)), 0.5))
                          .tag(QStringLiteral("application-icon"));
  // The badge sits 5 units to the right of the icon's top trailing corner and 2 above it. The
  // frame is 46 wide for an icon of 42, which leaves 4 units for that overhang before the name
  // begins.
  return ZStack(Alignment::topTrailing, {framed, windowCountIconBadge(env, count).offset(5, -2)})
      .frame({.width = 46, .height = 42, .alignment = Alignment::topLeading});
}

View appIconAndName(const SwitcherViewEnvironment& env, const SwitcherApplication& application) {
  // An application with no listed windows still shows 1. The badge's help text uses the real
  // number, and 0 and 1 read the same there.
  const int count = std::max<int>(1, static_cast<int>(application.windows.get().size()));
  return HStack(VerticalAlignment::center, 4,
                {appIconView(env, application, count),
                 VStack(HorizontalAlignment::leading, 1,
                        {Text(application.storedDisplayName)
                             .font(ViewFont::body().weight(FontWeight::medium))
                             .foreground(env.color(env.palette().primaryText))
                             .lineLimit(2)
                             .fixedSize(false, true)
                             .tag(QStringLiteral("application-name"))})});
}

// Dereferences row.application without a test, so a caller must pass over rows that have none, as
// applicationsColumn() does.
View applicationGridItem(const SwitcherViewEnvironment& env, const DisplayedApplication& row, bool isSelected,
                         std::function<void()> onTap) {
  const SwitcherTheme& t = env.palette();
  const SwitcherApplication& application = *row.application;
  // Fill, border, shadow and scale follow one eased progress keyed to the selection.
  const double p = env.transition(QStringLiteral("application-row:") + application.id.toString(), isSelected);
  const ViewColor clear = ViewColor::clear();
  // Mixed from clear, so at p = 0 neither fill nor border is visible. The shadow differs: it
  // starts from a faint black and keeps a little depth under unselected rows.
  const LinearGradient fill({mixColor(clear, env.color(t.selectionFillStart), p),
                             mixColor(clear, env.color(t.selectionFillEnd), p)},
                            UnitPoint::topLeading, UnitPoint::bottomTrailing);
  const LinearGradient border({mixColor(clear, env.color(t.selectionBorderStart), p),
                               mixColor(clear, env.color(t.selectionBorderEnd), p)},
                              UnitPoint::leading, UnitPoint::trailing);
  const ViewColor shadow = mixColor(ViewColor::black().opacity(0.1), env.color(t.selectionShadow), p);
  const ShortcutBadgeView badge{row.shortcutCode, row.isAssignedShortcut, ShortcutBadgeStyle::standard,
                                applicationBadgeHelpText(row.shortcutCode, application.windows.get().size())};
  // The spacer pushes the shortcut badge to the trailing edge. Clipping comes before the border
  // and the shadow, because a later clip would cut off the shadow and the outer half of the
  // stroke. From p = 0 to 1 the border grows from 0 to 2.5, the shadow radius from 3 to 8 and its
  // drop from 2 to 4, and the scale from 1 to 1.02; halfway, the border is 1.25 and the scale
  // 1.01.
  return HStack(VerticalAlignment::center, 2, {appIconAndName(env, application), Spacer(0), badge.body(env)})
      .padding(Edges::horizontal, 3)
      .padding(Edges::vertical, 1)
      .frame({.maxWidth = kInfinity})
      .background(Rectangle().fill(fill).tag(QStringLiteral("application-row-fill")))
      .clipShape(RoundedRectangle(4))
      .overlay(RoundedRectangle(4).stroke(border, 2.5 * p).tag(QStringLiteral("application-row-border")))
      .shadow(shadow, 3 + 5 * p, 0, 2 + 2 * p)
      .scaleEffect(1 + 0.02 * p)
      .rasterized()  // thirty rows redrawn alike: each is copied from its last image until it changes
      .onTap(std::move(onTap))
      .tag(QStringLiteral("application-row"));
}

// Draws the rows from begin up to but not including end. It needs begin <= end <= rows.size(): the
// difference is unsigned and would wrap to a huge reservation if begin were larger.
View applicationsColumn(const SwitcherViewEnvironment& env, const std::vector<DisplayedApplication>& rows,
                        size_t begin, size_t end, const std::optional<QUuid>& selected, qreal itemHeight,
                        const std::function<void(const SwitcherApplication&)>& onTap) {
  std::vector<View> items;
  items.reserve(end - begin);
  for (size_t k = begin; k < end; ++k) {
    const DisplayedApplication& row = rows[k];
    // A row without an application takes no space, so the rows after it move up.
    if (!row.application) continue;
    const bool isSelected = selected && *selected == row.application->id;
    // The tap handler can run long after this call, when the row reference may be dead, so it
    // keeps its own shared reference to the application and its own copy of onTap. An empty onTap
    // makes the tap do nothing.
    const SwitcherApplicationRef application = row.application;
    items.push_back(applicationGridItem(env, row, isSelected, [onTap, application] {
                      if (onTap) onTap(*application);
                    }).frame({.height = itemHeight}));
  }
  return VStack(HorizontalAlignment::center, 0, std::move(items))
      .frame({.maxWidth = kInfinity, .alignment = Alignment::top})
      .tag(QStringLiteral("applications-column"));
}

View columnSeparator(const SwitcherViewEnvironment& env) {
  return Rectangle()
      .fill(env.color(env.palette().columnSeparator))
      .frame({.width = 1})
      .padding(Edges::leading, 2)
      .padding(Edges::vertical, 4)
      .tag(QStringLiteral("column-separator"));
}

}  // namespace

View ApplicationsPanelView::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  // The count shown is totalApplications, not the number of rows passed in, so it can be larger
  // than what the columns hold.
  const View header =
      HStack(VerticalAlignment::lastTextBaseline, 8,
             {Text(QStringLiteral("Applications"))
                  .font(ViewFont::title2().weight(FontWeight::medium))
                  .foreground(env.color(t.primaryText))
                  .tag(QStringLiteral("applications-title")),
              Text(QString::number(totalApplications) + QStringLiteral(" open"))
                  .font(ViewFont::subheadline())
                  .foreground(env.color(t.secondaryText))
                  .tag(QStringLiteral("applications-count"))})
          .padding(Edges::top, 6)
          .padding(Edges::horizontal, 4)
          .padding(Edges::bottom, 4)
          .frame({.height = 44, .alignment = Alignment::bottomLeading});

  const size_t n = applications.size();
  // Clamped before the conversion, since a negative row size would turn into an enormous unsigned
  // number.
  const size_t perColumn = static_cast<size_t>(std::max(0, defaultRowSize));
  std::vector<View> columns;
  // The first column is added even with no applications, so the area is never without one.
  // std::min ends a short column at the last row.
  columns.push_back(applicationsColumn(env, applications, 0, std::min(n, perColumn), selectedApplicationID,
                                       itemHeight, onTap));
  // Adds up to two more columns, each behind a separator, and stops before one that would be
  // empty. With 10 rows per column, 25 applications fill 0-9, 10-19 and 20-24, while 20 stop at
  // the second column because 20 <= 2 * 10. Rows from 3 * perColumn on are not drawn, so one page
  // must not hold more.
  for (size_t c = 1; c < 3; ++c) {
    if (n <= c * perColumn) break;
    columns.push_back(columnSeparator(env));
    columns.push_back(applicationsColumn(env, applications, c * perColumn, std::min(n, (c + 1) * perColumn),
                                         selectedApplicationID, itemHeight, onTap));
  }
  // The fixed height keeps the pagination bar in place when a page has few rows; top alignment
  // lets short columns start level with the first.
  const View columnsArea = HStack(VerticalAlignment::top, 1, std::move(columns))
                               .padding(1)
                               .frame({.height = 460, .alignment = Alignment::top})
                               .tag(QStringLiteral("applications-columns"));

  // The page is not stored here: the bar gets the current page and the page count, and reports a
  // request through onPageChange.
  const View pagination = PaginationBarView{currentPage, pageCount, isFocused, onPageChange}
                              .body(env)
                              .frame({.height = 24})
                              .tag(QStringLiteral("application-pagination"));

  // The parts stack without gaps to 44 + 460 + 24 = 528, and the bottom padding makes it 530,
  // which fits the fixed 536. A change to one height has to keep the sum within that, because
  // whatever reaches past the frame is clipped.
  return VStack(HorizontalAlignment::leading, 0, {header, columnsArea, pagination})
      .padding(Edges::horizontal, 8)
      .padding(Edges::bottom, 2)
      .frame({.maxHeight = kInfinity, .alignment = Alignment::top})
      .frame({.height = 536, .alignment = Alignment::top})
      .clipped()
      .tag(QStringLiteral("applications-panel"));
}

}  // namespace quorvix
