// The applications panel: columns by row count, the header, rows with their badges, selection and taps.
#include "surface_fixtures.h"

#include "switcher_ui/applications_panel_view.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

// Lays the applications panel out into a tree of tagged nodes and checks frames, texts, colours
// and taps without a window. The rows and selection are set on the view, its body is built for an
// environment, and the layout is searched by tag. Each layout is a snapshot, so a changed view
// must be laid out again before the change can be seen. Most tests share this constant
// environment; the animation test copies it to attach a clock it controls.
const SwitcherViewEnvironment kEnv = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::nord, SwitcherColorMode::dark);

struct Panel {
  std::vector<QString> tapped;
  std::vector<int> pages;
  ApplicationsPanelView view;
  // A negative total means that the given rows are all there is; a larger total stands for
  // applications beyond those rows.
  explicit Panel(std::vector<DisplayedApplication> rows, int total = -1) {
    // Must come before the move on the next line, after which the size of rows can no longer be
    // relied on.
    view.totalApplications = total < 0 ? int(rows.size()) : total;
    view.applications = std::move(rows);
    view.pageCount = 1;
    // The callbacks hold this object's address, so a tree that will be tapped needs its Panel
    // alive and in place. Trees that are merely measured may come from a temporary.
    view.onTap = [this](const SwitcherApplication& a) { tapped.push_back(a.storedDisplayName); };
    view.onPageChange = [this](int p) { pages.push_back(p); };
  }
  LayoutTree tree() const { return layOut(view.body(kEnv), QSizeF(600, 536)); }
};

TEST(ApplicationsPanelTest, ColumnsFollowTheRowCount) {
  struct Case {
    int rows;
    std::vector<size_t> perColumn;
  };
  // Columns fill ten at a time, up to three, so 31 rows give the same layout as 30. With no rows
  // there is still one empty column, which keeps the separator count below, columns minus one, at
  // zero.
  const Case cases[] = {{0, {0}}, {10, {10}}, {11, {10, 1}}, {21, {10, 10, 1}}, {30, {10, 10, 10}}, {31, {10, 10, 10}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rows);
    const LayoutTree tree = Panel(fixtureRows(k.rows)).tree();
    const auto columns = tree.findAll("applications-column");
    ASSERT_EQ(columns.size(), k.perColumn.size());
    EXPECT_EQ(tree.findAll("column-separator").size(), k.perColumn.size() - 1);
    EXPECT_EQ(tree.findAll("application-row").size(), std::min(k.rows, 30));
    // Columns share the area equally, each row 46 high from the top of the area.
    const QRectF area = tree.find("applications-columns")->frame;
    // Ten rows of 46; the area keeps this height even when fewer rows are present.
    EXPECT_EQ(area.height(), 460);
    // The tolerance covers widths that do not divide evenly.
    for (size_t c = 1; c < columns.size(); ++c) EXPECT_NEAR(columns[c].frame.width(), columns[0].frame.width(), 0.01);
    const auto rows = tree.findAll("application-row");
    // The spacing check needs a second row to compare with.
    if (k.rows > 1) {
      // One point of padding plus half of the 46-point slot.
      EXPECT_EQ(rows[0].frame.center().y(), area.top() + 1 + 23);  // centred in its 46-point slot
      EXPECT_EQ(rows[1].frame.top() - rows[0].frame.top(), 46);
    }
    for (const TaggedNode& separator : tree.findAll("column-separator")) EXPECT_EQ(separator.fill, ViewPaint(kEnv.color(kEnv.palette().columnSeparator)));
  }
}

TEST(ApplicationsPanelTest, HeaderCountsEveryListedApplicationAndKeepsTheFrames) {
  // Ten rows out of a total of 45: the header must show the total, not the rows at hand.
  const LayoutTree tree = Panel(fixtureRows(10), 45).tree();
  EXPECT_EQ(tree.find("applications-title")->text, "Applications");
  EXPECT_EQ(tree.find("applications-count")->text, "45 open");
  EXPECT_EQ(tree.find("applications-count")->foreground, kEnv.color(kEnv.palette().secondaryText));
  EXPECT_EQ(Panel({}).tree().find("applications-count")->text, "0 open");
  // Ten rows plus the padding overflow the 460-point area by 2; the area and the panel keep their heights.
  EXPECT_EQ(tree.find("applications-columns")->frame.top(), 44);
  EXPECT_EQ(tree.find("applications-columns")->frame.height(), 460);
  // The tenth row has nine above it: 44 + 1 + 414 + 23 = 482.
  EXPECT_EQ(tree.findAll("application-row").back().frame.center().y(), 44 + 1 + 9 * 46 + 23);
  EXPECT_EQ(tree.find("applications-panel")->frame.height(), 536);
  // 44 for the header plus 460 for the rows, leaving 32 of the 536 points from here down.
  EXPECT_EQ(tree.find("application-pagination")->frame.top(), 504);
  // Title and count share their last baseline.
  const TaggedNode title = *tree.find("applications-title"), count = *tree.find("applications-count");
  // The fonts may differ in height, so equal tops would prove nothing; adding each font's ascent
  // to its top gives the baseline.
  const qreal titleBaseline = title.frame.top() + fonts::resolve(title.font).ascent;
  const qreal countBaseline = count.frame.top() + fonts::resolve(count.font).ascent;
  EXPECT_NEAR(titleBaseline, countBaseline, 0.01);
}

TEST(ApplicationsPanelTest, WindowCountBadgeAndHelpTextFollowTheLiveWindowCount) {
  struct Case {
    int windows;
    QString badge;
    qreal padding;
    QString help;
  };
  // Zero windows still shows "1" and offers to switch to the app; the help text changes from two
  // windows on. A badge with more than one character gets 5 points of padding on each side instead
  // of 4, and a count of 100 is shortened to "99+".
  const Case cases[] = {{0, "1", 4, "Press q to switch to app"},   {1, "1", 4, "Press q to switch to app"},
                        {2, "2", 4, "Press q to see the windows"}, {10, "10", 5, "Press q to see the windows"},
                        {100, "99+", 5, "Press q to see the windows"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.windows);
    const auto app = fixtureApplication("Mail", k.windows, std::nullopt, "q");
    const LayoutTree tree = Panel({{app, "q", false}}).tree();
    const TaggedNode badge = *tree.find("window-count-badge");
    EXPECT_EQ(badge.text, k.badge);
    const qreal textWidth = fonts::resolve(ViewFont::caption2().bold()).metrics.horizontalAdvance(k.badge);
    // The badge is at least 18 wide, so a narrow digit does not shrink it; beyond that, the text
    // and its padding decide.
    EXPECT_NEAR(badge.frame.width(), std::max<qreal>(18, textWidth + 2 * k.padding), 0.01);
    EXPECT_EQ(tree.find("shortcut-badge")->tooltip, k.help);
  }
  // The badge sits on the icon's top-trailing corner, moved 5 right and 2 up.
  const LayoutTree tree = Panel(fixtureRows(1)).tree();
  const QRectF icon = tree.find("application-icon")->frame;
  const QRectF badge = tree.find("window-count-badge")->frame;
  EXPECT_EQ(badge.right(), icon.right());
  EXPECT_EQ(badge.top(), icon.top());
  EXPECT_EQ(tree.find("application-icon")->symbolName, "app");  // no icon: the gradient fallback
  // An application with an image of its own does not use the fallback symbol.
  EXPECT_EQ(Panel({{fixtureApplication("Mail", 1, solidImage(Qt::red)), "a", false}}).tree().find("application-icon")->symbolName, "");
}

TEST(ApplicationsPanelTest, ExactlyTheMatchingRowIsSelectedAndRowsCallBackWithTheirApplication) {
  Panel panel(fixtureRows(12));
  auto selectedRows = [](const LayoutTree& tree) {
    std::vector<size_t> selected;
    const auto rows = tree.findAll("application-row");
    for (size_t k = 0; k < rows.size(); ++k)
      if (rows[k].scale > 1) selected.push_back(k);
    return selected;
  };
  EXPECT_TRUE(selectedRows(panel.tree()).empty());
  // An identifier that matches nothing must select nothing, rather than fall back to some row.
  panel.view.selectedApplicationID = QUuid::createUuid();  // names no row
  EXPECT_TRUE(selectedRows(panel.tree()).empty());
  // With twelve rows, index 11 is the second row of the second column, so the selection is also
  // tested beyond the first column.
  panel.view.selectedApplicationID = panel.view.applications[11].application->id;
  const LayoutTree tree = panel.tree();
  EXPECT_EQ(selectedRows(tree), (std::vector<size_t>{11}));
  const auto borders = tree.findAll("application-row-border");
  EXPECT_EQ(borders[11].strokeWidth, 2.5);
  EXPECT_EQ(borders[10].strokeWidth, 0);
  EXPECT_EQ(tree.findAll("application-row")[11].shadow->color, kEnv.color(kEnv.palette().selectionShadow));
  EXPECT_DOUBLE_EQ(tree.findAll("application-row")[11].scale, 1.02);

  // A click anywhere on a row, the letter badge included, reaches the panel's callback with that row.
  EXPECT_TRUE(tree.tap(tree.findAll("application-row")[3].frame.center()));
  // The badge lies inside the row and must not swallow the click. This row is also the enlarged
  // one, so the tap goes through its scaling too.
  EXPECT_TRUE(tree.tap(tree.findAll("shortcut-badge")[11].frame.center()));
  EXPECT_EQ(panel.tapped, (std::vector<QString>{panel.view.applications[3].application->storedDisplayName,
                                                panel.view.applications[11].application->storedDisplayName}));
}

TEST(ApplicationsPanelTest, SelectionEasesInOverTheAnimationDuration) {
  double now = 0;
  // The driver reads the time through the reference, so assigning to now moves the animation
  // without waiting.
  AnimationDriver driver([&] { return now; });
  SwitcherViewEnvironment env = kEnv;
  env.animations = &driver;
  ApplicationsPanelView view;
  view.applications = fixtureRows(2);
  auto scaleOfFirst = [&] { return layOut(view.body(env), QSizeF(600, 536)).findAll("application-row")[0].scale; };
  // This first layout is needed: it gives the driver the unselected state from which the
  // transition starts.
  EXPECT_DOUBLE_EQ(scaleOfFirst(), 1.0);
  view.selectedApplicationID = view.applications[0].application->id;
  EXPECT_DOUBLE_EQ(scaleOfFirst(), 1.0);  // the transition starts now
  now = 0.1;
  // Halfway through the 0.2 s the scale has covered half of the way from 1 to 1.02.
  EXPECT_NEAR(scaleOfFirst(), 1.01, 0.001);
  now = 0.2;
  EXPECT_DOUBLE_EQ(scaleOfFirst(), 1.02);
}

TEST(ApplicationsPanelTest, LongNamesWrapToTwoLinesAndEndInAnEllipsis) {
  const auto app = fixtureApplication(QStringLiteral("An application with a remarkably long name that keeps going on and on"), 1);
  // The name is put in the first row, which the lookup by tag below has to land on; the other 29
  // rows are there to make the columns narrow.
  std::vector<DisplayedApplication> rows = fixtureRows(30);  // three columns: about 190 points a row
  rows[0] = {app, "a", false};
  const LayoutTree tree = Panel(rows).tree();
  const TaggedNode name = *tree.find("application-name");
  EXPECT_EQ(name.lineCount, 2);
  // U+2026 is the single ellipsis character. The displayed text is checked because the shortening
  // happens during layout.
  EXPECT_TRUE(name.displayedText.endsWith(QChar(0x2026)));
}

TEST(ApplicationsPanelTest, ALongNameRunsUpToTheBadge) {
  std::vector<DisplayedApplication> rows = fixtureRows(30);
  // One long word without spaces offers no place to wrap between words, so the line is filled
  // glyph by glyph and the leftover space stays small.
  rows[0] = {fixtureApplication(QStringLiteral("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"), 1), "a", false};
  const LayoutTree tree = Panel(rows).tree();
  const TaggedNode name = *tree.find("application-name");
  const TaggedNode badge = *tree.find("shortcut-badge");
  EXPECT_TRUE(name.displayedText.endsWith(QChar(0x2026)));
  // Only the stack's two 2-point spacings and less than one glyph of slack: the spacer takes nothing.
  EXPECT_GE(badge.frame.left() - name.frame.right(), 4);
  // The gap is the 4 points of spacing plus the unused remainder of the line. Reaching 8 would
  // mean that the spacer took width the name could have used.
  EXPECT_LT(badge.frame.left() - name.frame.right(), 8);
}

}  // namespace
}  // namespace quorvix
