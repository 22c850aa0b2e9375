// The pagination bar, the letter badge and the empty state, checked by tag.
#include "surface_fixtures.h"

#include "switcher_ui/shared_panel_controls.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

// Lays out the pagination bar, the letter badge and the empty state on their own and compares the
// tagged nodes with colours taken from the theme. Bar and the badge lambda wrap the first two
// controls, and c() turns theme colours into expected values. Bar also logs the pages asked for,
// so a test can tap by tag and then compare the requests. These helpers are tied to this dark
// environment; the comparison of light and dark builds its own for each theme and mode.
const SwitcherViewEnvironment kEnv = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
ViewColor c(const ThemeColor& color) { return kEnv.color(color); }

// The bar's callback captures this, so a Bar has to stay where it was built while it is tapped.
// Requests hold zero-based page numbers, and a request changes nothing in the bar: the current
// page is fixed at construction, so later taps start from the same page.
struct Bar {
  std::vector<int> requests;
  LayoutTree tree;
  Bar(int current, int count, bool focused)
      : tree(PaginationBarView{current, count, focused, [this](int p) { requests.push_back(p); }}.body(kEnv),
             QSizeF(400, 24)) {}
  bool tap(const QString& tag, size_t index = 0) { return tree.tap(tree.findAll(tag).at(index).frame.center()); }
};

TEST(PaginationBarTest, BelowTwoPagesItIsInvisibleLetsClicksThroughAndKeepsItsSize) {
  for (int count : {0, 1}) {
    SCOPED_TRACE(count);
    Bar bar(0, count, true);
    const TaggedNode node = *bar.tree.find("pagination-bar");
    EXPECT_EQ(node.opacity, 0);
    // The page buttons are still laid out while hidden: none for a count of 0, one for a count of
    // 1.
    EXPECT_EQ(bar.tree.findAll("pagination-page").size(), size_t(count));
    EXPECT_EQ(node.frame.height(), 24);  // the arrows keep the row's height
    EXPECT_EQ(node.frame.width(), 400);
    // -1 means that no tap target lies under the point; opacity 0 alone would not show that clicks
    // pass through.
    EXPECT_EQ(bar.tree.tapTargetAt(bar.tree.find("pagination-arrow-right")->frame.center()), -1);
  }
  Bar shown(0, 2, true);
  EXPECT_EQ(shown.tree.find("pagination-bar")->opacity, 1);
  EXPECT_EQ(shown.tree.find("pagination-bar")->frame.height(), 24);
}

TEST(PaginationBarTest, ArrowsAskForNeighboursAndAreDisabledAtTheEndsPagesAskForThemselves) {
  Bar first(0, 10, true);
  ASSERT_EQ(first.tree.findAll("pagination-page").size(), 10u);
  // Labels count from one and requests from zero, so index 9 is labelled 10.
  EXPECT_EQ(first.tree.findAll("pagination-page")[9].text, "10");
  EXPECT_FALSE(first.tap("pagination-arrow-left"));  // disabled: swallowed, nothing asked
  EXPECT_TRUE(first.tap("pagination-arrow-right"));
  EXPECT_TRUE(first.tap("pagination-page", 0));  // the page already shown is asked for again
  EXPECT_TRUE(first.tap("pagination-page", 6));
  // The disabled left arrow left no entry; the right arrow asked for 0 + 1, then the page buttons
  // for 0 and 6.
  EXPECT_EQ(first.requests, (std::vector<int>{1, 0, 6}));

  // Index 2 of three pages is the last, so the ends swap roles: right is disabled and left asks
  // for 2 - 1 = 1. The bar is unfocused here, which does not stop taps.
  Bar last(2, 3, false);
  EXPECT_FALSE(last.tap("pagination-arrow-right"));
  EXPECT_TRUE(last.tap("pagination-arrow-left"));
  EXPECT_EQ(last.requests, (std::vector<int>{1}));
}

TEST(PaginationBarTest, FocusDecidesShadowOpacityAndArrowColours) {
  const SwitcherTheme& t = kEnv.palette();
  struct Case {
    bool focused;
    int current;
    const char* arrow;
    ViewColor text, fill, border;
    FontWeight weight;
  };
  // With three pages, page 1 has a left neighbour and page 0 has none. Being disabled wins over
  // focus for text, fill and border, so the last two rows share their colours, but the weight
  // still follows focus.
  const Case cases[] = {
      {true, 1, "pagination-arrow-left", c(t.paginationArrowTextFocused), c(t.paginationArrowFillFocused),
       c(t.paginationArrowBorderFocused), FontWeight::semibold},
      {false, 1, "pagination-arrow-left", c(t.paginationArrowTextUnfocused), c(t.paginationArrowFillUnfocused),
       c(t.paginationArrowBorderUnfocused), FontWeight::regular},
      {true, 0, "pagination-arrow-left", c(t.paginationArrowTextDisabled), c(t.paginationArrowFillDisabled),
       c(t.paginationArrowBorderDisabled), FontWeight::semibold},
      {false, 0, "pagination-arrow-left", c(t.paginationArrowTextDisabled), c(t.paginationArrowFillDisabled),
       c(t.paginationArrowBorderDisabled), FontWeight::regular},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "focused " << k.focused << " page " << k.current);
    Bar bar(k.current, 3, k.focused);
    const TaggedNode arrow = *bar.tree.find(k.arrow);
    EXPECT_EQ(arrow.foreground, k.text);
    EXPECT_EQ(arrow.fill, ViewPaint(k.fill));
    EXPECT_EQ(arrow.stroke, ViewPaint(k.border));
    EXPECT_EQ(arrow.font.fontWeight(), k.weight);
    EXPECT_EQ(arrow.symbolName, "arrow.left");

    const auto pages = bar.tree.findAll("pagination-page");
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_DOUBLE_EQ(pages[p].opacity, k.focused ? 1.0 : 0.55);
      const bool current = int(p) == k.current;
      EXPECT_EQ(pages[p].foreground, current ? ViewColor::white() : c(t.secondaryText));
      EXPECT_EQ(pages[p].strokeWidth, current ? 1.3 : 1.0);
      // The glow needs both the current page and focus. The other buttons have a shadow too, with
      // a clear colour, so the shadow can be read for each of them.
      const bool glows = current && k.focused;
      EXPECT_EQ(pages[p].shadow->color, glows ? c(t.selectionShadow.opacity(0.7)) : ViewColor::clear());
      EXPECT_EQ(pages[p].frame.size(), QSizeF(24, 24));
    }
  }
}

TEST(PaginationBarTest, CurrentPageNumberIsPrimaryTextInLightModeAndWhiteInDark) {
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) {
    for (SwitcherColorMode mode : {SwitcherColorMode::light, SwitcherColorMode::dark}) {
      SCOPED_TRACE(testing::Message() << qPrintable(rawValue(choice)) << " " << qPrintable(rawValue(mode)));
      const SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(choice, mode);
      // Page 1 is current, so pages[1] is checked against the mode's colour and pages[0] stands
      // for the others. The callback is empty because nothing is tapped.
      const LayoutTree tree(PaginationBarView{1, 3, true, {}}.body(env), QSizeF(400, 24));
      const auto pages = tree.findAll("pagination-page");
      ASSERT_EQ(pages.size(), 3u);
      EXPECT_EQ(pages[1].foreground,
                mode == SwitcherColorMode::light ? env.color(env.palette().primaryText) : ViewColor::white());
      EXPECT_EQ(pages[0].foreground, env.color(env.palette().secondaryText));
    }
  }
}

TEST(ShortcutBadgeTest, AssignedLooksTheSameInBothStylesUnassignedDiffersOnlyInBorder) {
  const SwitcherTheme& t = kEnv.palette();
  // The lambda's deduced return type copies the node out, so it outlives the temporary tree it was
  // found in.
  auto badge = [](const QString& code, bool assigned, ShortcutBadgeStyle style, std::optional<QString> help = {}) {
    return *layOut(ShortcutBadgeView{code, assigned, style, help}.body(kEnv), QSizeF(200, 50)).find("shortcut-badge");
  };
  const TaggedNode standard = badge("a", false, ShortcutBadgeStyle::standard, QStringLiteral("Press a"));
  const TaggedNode window = badge("a", false, ShortcutBadgeStyle::windowPrimary);
  EXPECT_EQ(standard.stroke, ViewPaint(c(t.shortcutBorder)));
  EXPECT_EQ(window.stroke, ViewPaint(c(t.windowPrimaryShortcutBorder)));
  EXPECT_EQ(standard.fill, window.fill);
  EXPECT_EQ(standard.foreground, c(t.shortcutText));
  EXPECT_EQ(standard.font.fontWeight(), FontWeight::regular);
  EXPECT_EQ(standard.font.design(), FontDesign::monospaced);
  EXPECT_EQ(standard.tooltip, "Press a");
  EXPECT_EQ(window.tooltip, "");

  for (ShortcutBadgeStyle style : {ShortcutBadgeStyle::standard, ShortcutBadgeStyle::windowPrimary}) {
    const TaggedNode assigned = badge("a", true, style);
    EXPECT_EQ(assigned.stroke, ViewPaint(c(t.assignedShortcutBorder)));
    EXPECT_EQ(assigned.fill, ViewPaint(c(t.assignedShortcutBackground)));
    EXPECT_EQ(assigned.foreground, c(t.assignedShortcutText));
    EXPECT_EQ(assigned.font.fontWeight(), FontWeight::bold);
  }
  // At least 20 wide; a longer code widens it instead of being squeezed.
  EXPECT_GE(standard.frame.width(), 20);
  EXPECT_GT(badge("za", false, ShortcutBadgeStyle::standard).frame.width(), standard.frame.width());
  EXPECT_EQ(badge("za", false, ShortcutBadgeStyle::standard).displayedText, "za");
}

TEST(EmptyStateTest, BundleImageIsFittedIntoA200PointSquareWithItsAspectKept) {
  FakeIconProvider icons;
  icons.bundle[QStringLiteral("art")] = artworkImage();  // 2:1
  SwitcherViewEnvironment env = kEnv;
  env.icons = &icons;
  const View view = EmptyStateView{"Title", "Subtitle", "art", false}.body(env);
  const LayoutTree tree = layOut(view, QSizeF(500, 500));
  EXPECT_EQ(tree.find("empty-state-icon")->frame.size(), QSizeF(200, 200));
  // The image inside: 200 wide, 100 high, centred in the square.
  const QImage image = renderToImage(view, QSizeF(500, 500), 1);
  const QRectF square = tree.find("empty-state-icon")->frame;
  // The 320 by 160 artwork scales by 0.625 to 200 by 100, which leaves 50 points clear above and
  // below it in the square. The probe 60 above the centre falls 10 points into the upper gap.
  EXPECT_EQ(image.pixelColor(square.center().toPoint() + QPoint(0, -60)).alpha(), 0);
  EXPECT_EQ(tree.find("empty-state-title")->font, ViewFont::title2().weight(FontWeight::medium));
  EXPECT_EQ(tree.find("empty-state-subtitle")->foreground, c(kEnv.palette().secondaryText));

  // Without the asset the square stays, empty.
  const LayoutTree missing = layOut(EmptyStateView{"Title", "Subtitle", "none", false}.body(kEnv), QSizeF(500, 500));
  EXPECT_EQ(missing.find("empty-state-icon")->frame.size(), QSizeF(200, 200));
  // With the last field true the name is taken as a symbol instead of a bundle image, drawn with a
  // 50 point font.
  const LayoutTree symbol = layOut(EmptyStateView{"Title", "Subtitle", "doc", true}.body(kEnv), QSizeF(500, 500));
  EXPECT_EQ(symbol.find("empty-state-icon")->symbolName, "doc");
  EXPECT_EQ(symbol.find("empty-state-icon")->font.size(), 50);
}

}  // namespace
}  // namespace quorvix
