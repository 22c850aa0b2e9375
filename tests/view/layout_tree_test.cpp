// Layout by frames: stacks, spacers, frames, padding, text truncation and baselines.
#include "view/layout_tree.h"

#include <gtest/gtest.h>

#include <thread>

namespace quorvix {
namespace {

// Pins a shape, which would otherwise take whatever room it is offered, to exactly w by h. The tag
// is put on after the frame, so looking it up gives the pinned size.
View box(qreal w, qreal h, const QString& tag) {
  return Rectangle().fill(ViewColor::black()).frame({.width = w, .height = h}).tag(tag);
}

// A missing tag records a failure and yields an empty rectangle instead of stopping, so the other
// checks of the test still run. Frames are in the tree's own coordinates, not relative to the
// parent: content padded by 5 and 7 reads back at (5, 7).
QRectF frameOf(const LayoutTree& tree, const QString& tag) {
  const auto node = tree.find(tag);
  EXPECT_TRUE(node.has_value()) << tag.toStdString();
  return node ? node->frame : QRectF();
}

TEST(LayoutTreeTest, VStackPlacesChildrenWithSpacingAndCrossAlignment) {
  struct Case {
    HorizontalAlignment alignment;
    qreal expectedNarrowX;
  };
  // The widest child sets the stack's width to 100, so the 60 wide one has 40 to spare: none of
  // it, half or all goes to its left.
  for (const Case& c : {Case{HorizontalAlignment::leading, 0}, Case{HorizontalAlignment::center, 20},
                        Case{HorizontalAlignment::trailing, 40}}) {
    const View root = VStack(c.alignment, 6, {box(100, 10, "wide"), box(60, 20, "narrow"), box(100, 5, "last")});
    // The stack is only 10 + 20 + 5 plus two gaps of 6, 47 high. Without the top-leading alignment
    // the frame would centre it in the 200 points and shift every y below.
    const LayoutTree tree(root.frame({.width = 100, .height = 200, .alignment = Alignment::topLeading}),
                          QSizeF(100, 200));
    EXPECT_EQ(frameOf(tree, "wide"), QRectF(0, 0, 100, 10));
    EXPECT_EQ(frameOf(tree, "narrow"), QRectF(c.expectedNarrowX, 16, 60, 20));
    // The offset adds up what lies above: 10 + 6 puts the second child at 16, and 16 + 20 + 6 puts
    // the third at 42.
    EXPECT_EQ(frameOf(tree, "last"), QRectF(0, 42, 100, 5));
  }
}

TEST(LayoutTreeTest, HStackSharesFreeSpaceAmongFlexibleChildren) {
  // 300 wide: a fixed 40 box, then two flexible fills share the rest equally after spacing 10.
  const View row = HStack(VerticalAlignment::top, 10,
                          {box(40, 10, "fixed"), Rectangle().fill(ViewColor::black()).tag("a"),
                           Rectangle().fill(ViewColor::black()).tag("b")});
  const LayoutTree tree(row.frame({.width = 300, .height = 30}), QSizeF(300, 30));
  EXPECT_EQ(frameOf(tree, "fixed"), QRectF(0, 0, 40, 10));
  // The fixed box and two gaps take 40 + 20 of the 300, leaving 240, or 120 for each fill. The
  // first starts at 40 + 10 = 50, the second at 50 + 120 + 10 = 180. Having no height of their
  // own, both fill the 30 offered.
  EXPECT_EQ(frameOf(tree, "a"), QRectF(50, 0, 120, 30));
  EXPECT_EQ(frameOf(tree, "b"), QRectF(180, 0, 120, 30));
}

TEST(LayoutTreeTest, SpacersPushSiblingsApartAndKeepTheirMinimum) {
  // This row uses the default spacing, so only its outer edges are checked; they hold whatever
  // that spacing is.
  const View row = HStack({box(20, 10, "left"), Spacer(), box(20, 10, "right")});
  const LayoutTree tree(row.frame({.width = 200, .height = 10}), QSizeF(200, 10));
  EXPECT_EQ(frameOf(tree, "left").left(), 0);
  EXPECT_EQ(frameOf(tree, "right").right(), 200);

  // With too little room, a spacer keeps its minimum length and the boxes overflow instead.
  const View tight = HStack(VerticalAlignment::center, 0, {box(60, 10, "l"), Spacer(30).tag("gap"), box(60, 10, "r")});
  // The row needs 60 + 30 + 60 = 150 points but is offered 100. Only distances between siblings
  // are compared, because where an overflowing row starts is not the point here.
  const LayoutTree squeezed(tight, QSizeF(100, 10));
  EXPECT_EQ(frameOf(squeezed, "gap").width(), 30);
  EXPECT_EQ(frameOf(squeezed, "r").left() - frameOf(squeezed, "l").right(), 30);
}

// The spacer and the text both can give way. If they shared the 180 points beside the badge
// equally, the text would be cut at 90 while the gap stood empty.
TEST(LayoutTreeTest, TextTakesTheRoomASpacerDoesNotNeed) {
  const View row = HStack(VerticalAlignment::center, 0,
                          {Text(QString(60, QLatin1Char('x'))).lineLimit(1).tag("name"), Spacer(0).tag("gap"), box(20, 10, "badge")});
  const LayoutTree tree(row, QSizeF(200, 20));
  // A truncated line ends after a whole character, so it seldom fills its room exactly; the
  // tolerance allows for that and still rules out 90.
  EXPECT_NEAR(frameOf(tree, "name").width(), 180, 12);  // truncated to the room left, not half of it
  EXPECT_EQ(frameOf(tree, "badge").right(), 200);
}

TEST(LayoutTreeTest, LayoutPriorityIsServedFirst) {
  // Both texts have 40 characters and together do not fit into 400. The one with the higher
  // priority comes second, so being first in the row cannot explain the result.
  const View row = HStack(VerticalAlignment::center, 0,
                          {Text(QString(40, QLatin1Char('x'))).lineLimit(1).tag("low"),
                           Text(QString(40, QLatin1Char('y'))).lineLimit(1).layoutPriority(1).tag("high")});
  const LayoutTree tree(row, QSizeF(400, 40));
  const auto high = tree.find("high");
  const auto low = tree.find("low");
  // Both lookups are dereferenced below, so a missing node has to end the test here.
  ASSERT_TRUE(high && low);
  EXPECT_EQ(high->displayedText, QString(40, QLatin1Char('y')));
  EXPECT_TRUE(low->displayedText.endsWith(QChar(0x2026)));
  // The row has no spacing, so the two widths alone must stay within it: the low text gets only
  // what the high one left over.
  EXPECT_LE(low->frame.width() + high->frame.width(), 400);
}

TEST(LayoutTreeTest, FramesFixMinAndMaxSizesAndAlignContent) {
  struct Case {
    const char* name;
    FrameSpec frame;
    QRectF outer;  // the frame node
    QRectF inner;  // the 20 x 10 content
  };
  // An unset dimension follows the content, a minimum only ever grows it (5 leaves the 20 as it
  // is), and a maximum takes the offer up to its limit: 80 of 200, or all of it when infinite. The
  // inner offset is the free space times the alignment: bottom-trailing in 50 x 30 gives 50 - 20 =
  // 30 and 30 - 10 = 20, the default centre in 200 x 100 gives 90 and 45.
  const Case cases[] = {
      {"fixed", {.width = 50, .height = 30, .alignment = Alignment::bottomTrailing}, {0, 0, 50, 30}, {30, 20, 20, 10}},
      {"min", {.minWidth = 40, .alignment = Alignment::leading}, {0, 0, 40, 10}, {0, 0, 20, 10}},
      {"min below content", {.minWidth = 5}, {0, 0, 20, 10}, {0, 0, 20, 10}},
      {"max infinity", {.maxWidth = kInfinity, .maxHeight = kInfinity}, {0, 0, 200, 100}, {90, 45, 20, 10}},
      {"max finite", {.maxWidth = 80, .alignment = Alignment::topTrailing}, {0, 0, 80, 10}, {60, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const View root = box(20, 10, "content").frame(c.frame).tag("outer");
    // Top-leading placement in the host so the frames read from the origin.
    const LayoutTree tree(root.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading}),
                          QSizeF(200, 100));
    EXPECT_EQ(frameOf(tree, "outer"), c.outer);
    EXPECT_EQ(frameOf(tree, "content"), c.inner);
  }
}

TEST(LayoutTreeTest, PaddingPerEdgeInsetsContentAndGrowsTheNode) {
  // The two paddings nest and the tag sits on the outer one, so its frame includes both: 20 + 2 *
  // 5 = 30 wide and 10 + 7 = 17 high.
  const View padded = box(20, 10, "content").padding(Edges::horizontal, 5).padding(Edges::top, 7).tag("padded");
  const LayoutTree tree(padded.frame({.width = 100, .height = 100, .alignment = Alignment::topLeading}),
                        QSizeF(100, 100));
  EXPECT_EQ(frameOf(tree, "padded"), QRectF(0, 0, 30, 17));
  EXPECT_EQ(frameOf(tree, "content"), QRectF(5, 7, 20, 10));

  // Padding shrinks what a flexible child is offered.
  const View fill = Rectangle().fill(ViewColor::black()).tag("fill").padding(EdgeInsets{1, 2, 3, 4});
  const LayoutTree filled(fill, QSizeF(100, 50));
  // The insets are given as top, leading, bottom, trailing. The fill starts at (2, 1) and keeps
  // 100 - 2 - 4 = 94 by 50 - 1 - 3 = 46. The tag comes before the padding here, so it names the
  // inner node.
  EXPECT_EQ(frameOf(filled, "fill"), QRectF(2, 1, 94, 46));
}

TEST(LayoutTreeTest, ModifierOrderDecidesWhatTheBackgroundCovers) {
  const ViewColor red = ViewColor::rgb255(255, 0, 0);
  // Each modifier wraps what stands before it. Here the background sees the padded 30 x 20 box; in
  // the next line it sees only the 20 x 10 box and is then inset by 5 with it.
  const View paddingFirst = box(20, 10, "c").padding(5).background(Rectangle().fill(red).tag("bg"));
  const View backgroundFirst = box(20, 10, "c").background(Rectangle().fill(red).tag("bg")).padding(5);
  const LayoutTree a(paddingFirst, QSizeF(30, 20));
  const LayoutTree b(backgroundFirst, QSizeF(30, 20));
  EXPECT_EQ(frameOf(a, "bg"), QRectF(0, 0, 30, 20));
  EXPECT_EQ(frameOf(b, "bg"), QRectF(5, 5, 20, 10));
}

TEST(LayoutTreeTest, TextTruncatesAtTheTailWithinItsWidth) {
  const QString title = QStringLiteral("A rather long window title that cannot fit");
  const LayoutTree tree(Text(title).lineLimit(1).tag("t").frame({.width = 80, .height = 20}), QSizeF(80, 20));
  const auto t = tree.find("t");
  ASSERT_TRUE(t);
  // The node keeps the full string beside the shortened one it draws.
  EXPECT_EQ(t->text, title);
  EXPECT_TRUE(t->displayedText.endsWith(QChar(0x2026)));
  // Without its final ellipsis the drawn text must be a prefix of the title, which a cut in the
  // middle or at the head would not give.
  EXPECT_TRUE(title.startsWith(t->displayedText.chopped(1)));
  EXPECT_LE(t->frame.width(), 80);
  EXPECT_EQ(t->lineCount, 1);
}

TEST(LayoutTreeTest, MultilineTextWrapsThenTruncatesTheLastLine) {
  const QString name = QStringLiteral("An application with an extraordinarily long display name indeed");
  const View text = Text(name).font(ViewFont::body().weight(FontWeight::medium)).lineLimit(2).tag("name");
  // Only the width is fixed, so the height comes from the wrapped text and can be compared with
  // the line height below.
  const LayoutTree tree(text.frame({.width = 120}), QSizeF(120, 200));
  const auto t = tree.find("name");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->lineCount, 2);
  // The wrapped lines are joined by line breaks, so two lines hold exactly one.
  EXPECT_EQ(t->displayedText.count(QLatin1Char('\n')), 1);
  EXPECT_TRUE(t->displayedText.endsWith(QChar(0x2026)));
  EXPECT_LE(t->frame.width(), 120);
  const ResolvedFont& rf = fonts::resolve(ViewFont::body().weight(FontWeight::medium));
  EXPECT_DOUBLE_EQ(t->frame.height(), 2 * rf.lineHeight);

  // A short name stays on one line at its natural width.
  const LayoutTree shortTree(Text("Mail").lineLimit(2).tag("name"), QSizeF(120, 200));
  EXPECT_EQ(shortTree.find("name")->lineCount, 1);
  EXPECT_EQ(shortTree.find("name")->displayedText, "Mail");
}

TEST(LayoutTreeTest, BaselineAlignmentLinesUpTextOfDifferentSizes) {
  // Each text is a single line, so its first and last baselines coincide and both alignments must
  // give the same placement.
  for (VerticalAlignment alignment : {VerticalAlignment::firstTextBaseline, VerticalAlignment::lastTextBaseline}) {
    const View header = HStack(alignment, 8,
                               {Text("Applications").font(ViewFont::title2()).tag("title"),
                                Text("12 open").font(ViewFont::subheadline()).tag("count")});
    const LayoutTree tree(header, QSizeF(400, 100));
    const QRectF title = frameOf(tree, "title");
    const QRectF count = frameOf(tree, "count");
    // A text's baseline lies its font's ascent below the top of its frame. The larger font has the
    // larger ascent, so equal baselines push the smaller text's top down.
    const qreal titleBaseline = title.top() + fonts::resolve(ViewFont::title2()).ascent;
    const qreal countBaseline = count.top() + fonts::resolve(ViewFont::subheadline()).ascent;
    EXPECT_NEAR(titleBaseline, countBaseline, 1e-6);
    EXPECT_GT(count.top(), title.top());  // the smaller text sits lower
    EXPECT_EQ(count.left(), title.right() + 8);
  }
}

TEST(LayoutTreeTest, FixedSizeKeepsTheIdealSizeInASqueezedRow) {
  const View row = HStack(VerticalAlignment::center, 0,
                          {Text("Some long title text").lineLimit(1).tag("title"),
                           Text("za").fixedSize().tag("badge")});
  // The row is too narrow for both texts at full length, so the title has to give up the width
  // while the badge refuses to shrink.
  const LayoutTree tree(row, QSizeF(60, 20));
  EXPECT_EQ(tree.find("badge")->displayedText, "za");
  // The badge sets no font, so it is measured in the body font.
  EXPECT_NEAR(frameOf(tree, "badge").width(), fonts::resolve(ViewFont::body()).metrics.horizontalAdvance("za"), 1e-6);
}

TEST(LayoutTreeTest, DividerAndEmptyViewsFollowTheirStack) {
  const View row = HStack(VerticalAlignment::center, 4,
                          {box(10, 20, "a"), View(), Divider().tag("line"), box(10, 20, "b")});
  const LayoutTree tree(row, QSizeF(100, 20));
  // In a horizontal stack the divider is a vertical line, 1 wide and as high as the row.
  EXPECT_EQ(frameOf(tree, "line").size(), QSizeF(1, 20));
  EXPECT_EQ(frameOf(tree, "b").left() - frameOf(tree, "a").right(), 4 + 1 + 4);  // the empty view takes no spacing
}

TEST(LayoutTreeTest, DeepNestingStaysFast) {
  // Each stack level probes its children; without the measurement cache this grows exponentially.
  View v = Rectangle().fill(ViewColor::black());
  // Starting at depth 0, vertical and horizontal stacks alternate. If each level measured its
  // child just twice, the innermost shape would be measured 2^40 times. No time is asserted: a
  // lost cache shows as a test that does not come to an end.
  for (int depth = 0; depth < 40; ++depth)
    v = depth % 2 ? HStack({v, Spacer(), Text("x")}) : VStack({Text("y"), v.padding(1), Spacer()});
  const LayoutTree tree(v, QSizeF(800, 600));
  EXPECT_GT(tree.nodeCount(), 100);
}

// Nodes are cut from chunks the building thread fills: a view must outlive that thread, and a tree may be
// dropped on another one.
TEST(LayoutTreeTest, ViewsOutliveTheThreadThatBuiltThem) {
  // Row k is a (10 + k) x 4 box inside padding of 1, so each row takes 6 points of height and its
  // tagged box starts 1 point in from the left and the top.
  auto column = [](int rows) {
    std::vector<View> items;
    for (int k = 0; k < rows; ++k) items.push_back(box(10 + k, 4, QStringLiteral("row-%1").arg(k)).padding(1));
    return VStack(HorizontalAlignment::leading, 0, std::move(items));
  };
  View built;
  // The join ends the building thread before the view is read, so nothing of that thread is left
  // to keep the nodes alive.
  std::thread([&] { built = column(400); }).join();
  for (int k = 0; k < 20; ++k) (void)LayoutTree(column(400), QSizeF(600, 3000));  // reuses freed memory
  const LayoutTree tree(built.frame({.width = 600, .height = 2400, .alignment = Alignment::topLeading}),
                        QSizeF(600, 2400));
  EXPECT_EQ(frameOf(tree, "row-0"), QRectF(1, 1, 10, 4));
  // The last of the 400 rows starts at 399 * 6 = 2394, its box one point lower at 2395, and is 10
  // + 399 = 409 wide.
  EXPECT_EQ(frameOf(tree, "row-399"), QRectF(1, 399 * 6 + 1, 409, 4));

  auto dropped = std::make_shared<View>(column(400));
  // The pointer is moved, not copied, so the reset drops the last reference and the nodes are
  // destroyed on this second thread. The lambda must be mutable to reset what it captured.
  std::thread([owned = std::move(dropped)]() mutable { owned.reset(); }).join();
  // Building again on the first thread shows that its chunks still work after nodes were dropped
  // elsewhere.
  EXPECT_EQ(frameOf(LayoutTree(column(3), QSizeF(100, 100)), "row-2").size(), QSizeF(12, 4));
}

}  // namespace
}  // namespace quorvix
