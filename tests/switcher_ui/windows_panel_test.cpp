// The windows panel: its three layouts, the count label, context badges, the notice and row taps.
#include "surface_fixtures.h"

#include "switcher_ui/windows_panel_view.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

// Tests the windows panel on its own, through a small holder that fills the view from an
// application, records its callbacks and lays it out at 560 by 536. The application picks the
// layout: none gives a placeholder, one without windows a header over a message, and one with
// windows a header over the list. A test may change the view's fields after building the holder,
// but before asking for the tree. Taps on that tree write back into the holder's lists, which the
// tests then compare.
const SwitcherViewEnvironment kEnv = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::dracula, SwitcherColorMode::light);

// Keeps the view together with what its callbacks record. The callbacks capture this, so a Panel
// must not be copied or moved, and must outlive every tap on its tree. Tests that build a
// temporary Panel only read the tree and never tap it.
struct Panel {
  std::vector<QString> tapped;
  std::vector<int> pages;
  int permissionRequests = 0;
  WindowsPanelView view;
  explicit Panel(SwitcherApplicationRef app, bool notice = false) {
    view.application = app;
    if (app) view.windows = fixtureWindowRows(*app);
    view.showsWindowTitlePermissionNotice = notice;
    // Rounds up to pages of ten: 3 windows give 12 / 10 = 1, 10 give 19 / 10 = 1, 11 would give 2
    // and 0 gives 0. It counts the application's windows, not the rows in the view, so clearing
    // the rows later leaves the page count as it is.
    view.pageCount = app ? int(app->windows->size() + 9) / 10 : 0;
    view.onWindowTap = [this](const SwitcherWindow& w) { tapped.push_back(w.title); };
    view.onPageChange = [this](int p) { pages.push_back(p); };
    view.onEnableWindowTitlePermission = [this] { ++permissionRequests; };
  }
  // Top alignment keeps the content at y 0 although it is shorter than the frame: without a header
  // it ends at 460 + 24 = 484 of 536. Centred content would shift every expected top edge.
  LayoutTree tree() const { return layOut(view.body(kEnv).frame({.width = 560, .height = 536, .alignment = Alignment::top}), QSizeF(560, 536)); }
};

TEST(WindowsPanelTest, WithoutAnApplicationOnlyThePlaceholderAndAnInertPagerRow) {
  Panel panel(nullptr, true);
  const LayoutTree tree = panel.tree();
  EXPECT_FALSE(tree.find("window-header"));
  EXPECT_FALSE(tree.find("permission-notice"));  // the flag is ignored here
  EXPECT_EQ(tree.find("empty-state-title")->text, "Use keyboard keys to switch");
  EXPECT_EQ(tree.find("empty-state-subtitle")->text, "Studies show shortcuts can be up to 3x faster than mouse clicks.");
  EXPECT_EQ(tree.find("windows-empty-area")->frame, QRectF(0, 0, 560, 460));
  EXPECT_EQ(tree.find("empty-state")->frame.top(), 10);
  const TaggedNode pager = *tree.find("window-pagination");
  EXPECT_EQ(pager.frame, QRectF(0, 460, 560, 24));
  // The pager is hidden by its opacity and still takes up its 24 points. As it stays in the tree,
  // the tap below has to show that its arrow does nothing.
  EXPECT_EQ(pager.opacity, 0);
  EXPECT_FALSE(tree.tap(tree.find("pagination-arrow-left")->frame.center()));
  EXPECT_TRUE(panel.pages.empty());
}

TEST(WindowsPanelTest, AnApplicationWithoutWindowsShowsItsHeaderAndNoWindowsFound) {
  const LayoutTree tree = Panel(fixtureApplication("Notes", 0)).tree();
  EXPECT_EQ(tree.find("window-header-name")->text, "Notes");
  EXPECT_EQ(tree.find("window-count-label")->text, "0 open windows");
  EXPECT_EQ(tree.find("empty-state-title")->text, "No windows found");
  EXPECT_EQ(tree.find("empty-state-subtitle")->text, "This application does not have any open windows.");
  EXPECT_EQ(tree.find("window-header")->frame.height(), 44);
  EXPECT_EQ(tree.find("window-pagination")->opacity, 0);  // one page or none: hidden
  EXPECT_EQ(tree.find("window-header-icon")->symbolName, "app");
}

TEST(WindowsPanelTest, AnEmptyPageOfAnApplicationWithWindowsShowsAnEmptyListNotThePlaceholder) {
  Panel panel(fixtureApplication("Mail", 3));
  // Clears only the rows of the current page; the application keeps its three windows. The count
  // label and the choice between list and placeholder must follow the application, not the rows.
  panel.view.windows.clear();
  // Pages count from zero and three windows fill one page, so 1 lies past the last page.
  panel.view.currentPage = 1;
  const LayoutTree tree = panel.tree();
  EXPECT_EQ(tree.find("window-count-label")->text, "3 open windows");
  EXPECT_FALSE(tree.find("empty-state"));
  EXPECT_TRUE(tree.findAll("window-row").empty());
  EXPECT_EQ(tree.find("windows-list-area")->frame.top(), 44);
  EXPECT_EQ(tree.find("windows-list-area")->frame.height(), 460);
}

TEST(WindowsPanelTest, CountLabelSaysWindowOnlyForOne) {
  for (const auto& [count, text] : std::vector<std::pair<int, QString>>{{0, "0 open windows"}, {1, "1 open window"}, {3, "3 open windows"}}) {
    EXPECT_EQ(windowCountText(count), text);
    // For zero only the text function is checked here; the label of an application without windows
    // is laid out in the Notes test.
    if (count == 0) continue;
    const LayoutTree tree = Panel(fixtureApplication("Mail", count)).tree();
    const TaggedNode label = *tree.find("window-count-label");
    EXPECT_EQ(label.text, text);
    EXPECT_EQ(label.font, ViewFont::caption2());
  }
}

TEST(WindowsPanelTest, ContextBadgesShowDisplayThenFullScreenOrSpace) {
  struct Case {
    std::optional<int> display, space;
    bool fullScreen;
    std::vector<QString> labels, help;
  };
  // The display badge comes first when the display is known. After it comes at most one more, and
  // full screen wins over the space: display 2, space 3 and full screen give D2 and FS, with no
  // S3. With nothing known there is no badge at all.
  const Case cases[] = {
      {1, 2, false, {"D1", "S2"}, {"Display 1", "Space 2"}},
      {2, 3, true, {"D2", "FS"}, {"Display 2", "Full Screen App"}},
      {{}, {}, true, {"FS"}, {"Full Screen App"}},
      {{}, 4, false, {"S4"}, {"Space 4"}},
      {{}, {}, false, {}, {}},
  };
  for (const Case& k : cases) {
    auto app = fixtureApplication("Mail", 0);
    // The application gets exactly one window, so every context badge in the tree belongs to it.
    app->windows.set({fixtureWindow("Inbox", k.display, k.space, k.fullScreen)});
    const LayoutTree tree = Panel(app).tree();
    std::vector<QString> labels, help;
    for (const TaggedNode& badge : tree.findAll("context-badge")) {
      labels.push_back(badge.text);
      help.push_back(badge.tooltip);
      EXPECT_EQ(badge.frame.size(), QSizeF(40, 24));
    }
    EXPECT_EQ(labels, k.labels);
    EXPECT_EQ(help, k.help);
  }
  auto app = fixtureApplication("Mail", 0);
  // Display 1 and full screen give two badges: index 0 below is the display's, index 1 the
  // full-screen one.
  app->windows.set({fixtureWindow("Inbox", 1, std::nullopt, true)});
  const auto badges = Panel(app).tree().findAll("context-badge");
  EXPECT_EQ(badges[0].fill, ViewPaint(kEnv.color(kEnv.palette().displayBadgeBackground)));
  EXPECT_EQ(badges[1].foreground, kEnv.color(kEnv.palette().fullScreenBadgeText));
}

TEST(WindowsPanelTest, RowsCallBackWithTheirWindowFromAnywhereOnTheRow) {
  Panel panel(fixtureApplication("Mail", 4));
  const LayoutTree tree = panel.tree();
  const auto rows = tree.findAll("window-row");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].frame.top() - rows[0].frame.top(), 43);  // 42 and 1 between
  EXPECT_TRUE(tree.tap(rows[0].frame.center()));
  // There is one shortcut badge to a row, so index 2 lies in the third row. Context badges come
  // two to a row here, so index 2 on the next line is the first badge of the second row. A badge
  // must pass the click on to its row.
  EXPECT_TRUE(tree.tap(tree.findAll("shortcut-badge")[2].frame.center()));
  EXPECT_TRUE(tree.tap(tree.findAll("context-badge")[2].frame.center()));  // row 1's display badge
  EXPECT_EQ(panel.tapped, (std::vector<QString>{"Mail window 1", "Mail window 3", "Mail window 2"}));
  EXPECT_EQ(tree.findAll("shortcut-badge")[2].tooltip, "Press c to switch window");
  EXPECT_EQ(tree.find("window-row-icon")->symbolName, "doc");
}

TEST(WindowsPanelTest, NoticeSitsAtTheBottomOfTheListAreaAndCutsTheLowerRows) {
  // Ten rows of 42 points with 1 between them take 429, less than the list area's 460. Only the
  // notice's share of that area makes the last row run over.
  Panel panel(fixtureApplication("Mail", 10), true);
  const LayoutTree tree = panel.tree();
  const QRectF area = tree.find("windows-list-area")->frame;
  const QRectF notice = tree.find("permission-notice")->frame;
  const QRectF list = tree.find("windows-list")->frame;
  EXPECT_EQ(area, QRectF(0, 44, 560, 460));
  EXPECT_NEAR(notice.bottom(), area.bottom(), 0.01);
  EXPECT_NEAR(list.bottom() + 6, notice.top(), 0.01);
  EXPECT_GT(tree.findAll("window-row").back().frame.bottom(), list.bottom());  // cut off, not over the notice
  EXPECT_EQ(tree.find("permission-notice-title")->text, "Some window titles are unavailable");
  EXPECT_LE(tree.find("permission-notice-text")->lineCount, 4);
  // A click on the cut part lands on nothing; the notice's button asks for the permission.
  EXPECT_FALSE(tree.tap(QPointF(200, list.bottom() + 2)));
  EXPECT_TRUE(tree.tap(tree.find("permission-notice-button")->frame.center()));
  EXPECT_EQ(panel.permissionRequests, 1);
  // Checked after both taps, so it shows that neither the cut part nor the notice's button reached
  // a row.
  EXPECT_TRUE(panel.tapped.empty());
  // The header's 44 and the list area's 460 make 504: the notice takes its height from the list
  // and does not push the pager down.
  EXPECT_EQ(tree.find("window-pagination")->frame.top(), 504);
}

TEST(WindowsPanelTest, LongTitlesStayOnOneLine) {
  auto app = fixtureApplication("Mail", 0);
  SwitcherWindow w = fixtureWindow(QString(40, QLatin1Char('W')) + QStringLiteral(" a very long window title"), 1, 1);
  w.subtitle = QString(60, QLatin1Char('s'));
  app->windows.set({w});
  const LayoutTree tree = Panel(app).tree();
  EXPECT_EQ(tree.find("window-title")->lineCount, 1);
  // U+2026 is the ellipsis. Ending in it shows that the title was shortened to fit, not merely
  // that it happened to fit on one line.
  EXPECT_TRUE(tree.find("window-title")->displayedText.endsWith(QChar(0x2026)));
  EXPECT_EQ(tree.find("window-subtitle")->lineCount, 1);
}

}  // namespace
}  // namespace quorvix
