// Painting probed by pixels: rounded fills, clips, group opacity, shadows, symbols; and the cost of a full surface.
#include "view/layout_tree.h"
#include "view/symbol_table.h"

#include <QElapsedTimer>
#include <QRawFont>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// A pure, opaque colour lets filled pixels be compared exactly with QColor(255, 0, 0), without
// blending or rounding.
const ViewColor kRed = ViewColor::rgb255(255, 0, 0);

// The pixel under a point given in points.
QColor at(const QImage& image, qreal x, qreal y) {
  // An image is indexed in device pixels, so the point is scaled and then truncated: at ratio 2,
  // 0.5 reads pixel 1 and 99.5 reads pixel 199, the last of a 100 point width.
  const qreal dpr = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
}

TEST(RenderTest, RoundedRectangleIsTransparentOutsideAndFilledInside) {
  const View card = RoundedRectangle(10).fill(kRed).frame({.width = 100, .height = 60});
  const QImage image = renderToImage(card, QSizeF(100, 60), 2);
  // The probes below assume this size; a read outside the image would not give a meaningful
  // colour.
  ASSERT_EQ(image.size(), QSize(200, 120));
  // This point lies about 13.4 points from (10, 10), the centre of the corner's arc, and so beyond
  // the radius of 10.
  EXPECT_EQ(at(image, 0.5, 0.5).alpha(), 0);    // corner, outside the curve
  EXPECT_EQ(at(image, 99.5, 59.5).alpha(), 0);
  EXPECT_EQ(at(image, 50, 30), QColor(255, 0, 0));
  EXPECT_EQ(at(image, 50, 0.5), QColor(255, 0, 0));  // straight edge reaches the frame
}

TEST(RenderTest, ATallFillStartingPartWayIntoARowHasNoSeams) {
  // Drawn in bands of device rows; the band edges must not fall inside rows, or each leaves a lighter line.
  const View fill = Rectangle().fill(kRed).frame({.width = 40, .height = 300.5}).padding(EdgeInsets{0.25, 0, 0, 0});
  // The fill runs from 0.25 to 300.75, so rows 0 and 300 are only partly covered. The loop leaves
  // those two out and expects full opacity in every row between them.
  const QImage image = renderToImage(fill, QSizeF(40, 301), 1);
  for (int y = 1; y < 300; ++y) ASSERT_EQ(image.pixelColor(20, y).alpha(), 255) << "row " << y;
}

TEST(RenderTest, ClipCutsChildrenAndStrokeBorderStaysInside) {
  const View clipped = Rectangle().fill(kRed).frame({.width = 100, .height = 100}).clipShape(Circle());
  const QImage image = renderToImage(clipped, QSizeF(100, 100), 2);
  // The circle has radius 50 around (50, 50). This point is about 66 away, inside the square fill
  // but outside the clip.
  EXPECT_EQ(at(image, 3, 3).alpha(), 0);
  EXPECT_EQ(at(image, 50, 50), QColor(255, 0, 0));

  // The padding puts the square at 10 to 50, and a 4 point line drawn inward covers 10 to 14. A
  // line centred on the edge would cover 8 to 12 instead and colour the probe at 9.5.
  const View border = Rectangle().strokeBorder(kRed, 4).frame({.width = 40, .height = 40}).padding(10);
  const QImage framed = renderToImage(border, QSizeF(60, 60), 2);
  EXPECT_EQ(at(framed, 9.5, 30).alpha(), 0);  // just outside the edge: untouched
  EXPECT_EQ(at(framed, 11, 30), QColor(255, 0, 0));
  EXPECT_EQ(at(framed, 15, 30).alpha(), 0);  // past the line width, inside
}

TEST(RenderTest, GroupOpacityAppliesOnceToOverlappingContent) {
  const View group = ZStack({Rectangle().fill(kRed), Rectangle().fill(kRed)})
                         .frame({.width = 20, .height = 20})
                         .opacity(0.5);
  const QImage image = renderToImage(group, QSizeF(20, 20), 1);
  // Two half-transparent layers would give 75 %; the group is drawn at 50 %.
  EXPECT_NEAR(at(image, 10, 10).alphaF(), 0.5, 0.02);
  // A second opacity multiplies with the first, so zero on top of 0.5 leaves nothing visible.
  EXPECT_TRUE(renderToImage(group.opacity(0), QSizeF(20, 20), 1).pixelColor(10, 10).alpha() == 0);
}

TEST(RenderTest, ShadowIsCastFromTheContentWithItsOffset) {
  // The arguments after the colour are the blur radius and the x and y offsets, so this shadow
  // falls straight down by 6 points.
  const View chip = Rectangle().fill(kRed).frame({.width = 40, .height = 20}).shadow(ViewColor::black(), 4, 0, 6);
  const QImage image = renderToImage(chip, QSizeF(100, 100), 2);
  // Chip spans (30, 40)-(70, 60). Below it the offset shadow shows; far away and above nothing.
  const QColor below = at(image, 50, 63);
  // The shadow's own shape spans y 46 to 66. The probe at 63 lies inside it and below the chip's
  // edge at 60, so only shadow is seen there.
  EXPECT_GT(below.alpha(), 60);
  // The shadow takes its own colour, not that of the red content casting it.
  EXPECT_LT(below.red(), 30);
  // At 38 the probe is 8 points above the shadow's shape, where only the faint end of the blur
  // could reach.
  EXPECT_EQ(at(image, 50, 38).alpha() < below.alpha(), true);
  EXPECT_EQ(at(image, 50, 90).alpha(), 0);
  EXPECT_EQ(at(image, 50, 50), QColor(255, 0, 0));  // the content itself on top

  // A clear shadow draws nothing at all.
  const QImage none = renderToImage(Rectangle().fill(kRed).frame({.width = 40, .height = 20}).shadow(ViewColor::clear(), 4, 0, 6),
                                    QSizeF(100, 100), 2);
  EXPECT_EQ(at(none, 50, 63).alpha(), 0);
}

// A large shadow drawn at one length, another, and the first again: each edge runs unbroken towards the
// corners, as wide as the shape.
TEST(RenderTest, LargeShadowEdgesFollowEveryLength) {
  // The return to 700 matters: anything kept from the first length or stretched for the second
  // would show when the first is drawn again.
  for (const qreal width : {700.0, 900.0, 700.0}) {
    const View card = RoundedRectangle(10).fill(kRed).frame({.width = width, .height = 500}).shadow(ViewColor::black(), 14, 0, 5);
    // Padding of 40 leaves room for the whole shadow, which reaches 5 points of offset plus 21 of
    // blur below the card. The card's own edges then lie at 40, 40 + width and 540.
    const QImage image = renderToImage(card.padding(40), QSizeF(width + 80, 580), 2);
    SCOPED_TRACE(width);
    const QColor middle = at(image, 40 + width / 2, 40 + 500 + 8);  // below the bottom edge
    // Without this check a missing shadow would pass, since zero equals zero along the whole edge.
    EXPECT_GT(middle.alpha(), 0);
    // Beyond the corners' reach at both ends (the curve's 12.8 points and the blur's three sigmas, 21 points)
    // the edge is as in the middle, but for a level of rounding.
    for (const qreal x : {40.0 + 34, 40.0 + width / 4, 40.0 + width * 3 / 4, 40.0 + width - 34})
      EXPECT_NEAR(at(image, x, 40 + 500 + 8).alpha(), middle.alpha(), 1) << x;
    // The same comparison for the right edge, 8 points out at half the height. The offset moves
    // the shadow down to 45 to 545, so the probes at 70 and 510 are 25 and 35 points from its
    // ends.
    const QColor side = at(image, 40 + width + 8, 40 + 250);
    EXPECT_GT(side.alpha(), 0);
    for (const qreal y : {40.0 + 30, 40.0 + 470}) EXPECT_NEAR(at(image, 40 + width + 8, y).alpha(), side.alpha(), 1) << y;
  }
}

TEST(RenderTest, RoundedClipCutsOnlyTheCornersOfWhatItHolds) {
  // A full-size fill, a chip in the middle and an image-like square in the corner, under one rounded clip.
  const View content = ZStack(Alignment::topLeading,
                              {Rectangle().fill(kRed),
                               Rectangle().fill(ViewColor::rgb255(0, 0, 255)).frame({.width = 30, .height = 30}),
                               RoundedRectangle(4).fill(ViewColor::rgb255(0, 255, 0)).frame({.width = 40, .height = 20}).padding(Edges::all, 40)})
                           .frame({.width = 120, .height = 100})
                           .clipShape(RoundedRectangle(16));
  // One clip shape has to hold at both scales, where the same corner covers different numbers of
  // pixels.
  for (qreal dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    const QImage image = renderToImage(content, QSizeF(120, 100), dpr);
    // The point is about 21 points from (16, 16), the centre of the corner's arc, and so outside
    // the radius of 16.
    EXPECT_EQ(at(image, 1, 1).alpha(), 0);      // the blue square's corner is cut
    EXPECT_EQ(at(image, 118.5, 98.5).alpha(), 0);  // and the red fill's
    EXPECT_EQ(at(image, 15, 15), QColor(0, 0, 255));
    // The padding of 40 puts the green chip at (40, 40) to (80, 60); this is its middle, far from
    // every corner of the clip.
    EXPECT_EQ(at(image, 60, 50), QColor(0, 255, 0));
    EXPECT_EQ(at(image, 110, 50), QColor(255, 0, 0));
  }
}

TEST(RenderTest, RasterizedContentDrawsAsDirectlyAndFollowsEveryChange) {
  // Text, symbol, rounded background and a blurred shadow together cover the kinds of drawing that
  // a cached image has to reproduce.
  auto chip = [](const ViewColor& color, const QString& text) {
    return HStack({Text(text).foreground(ViewColor::white()), SymbolImage("folder").foreground(color)})
        .padding(6)
        .background(RoundedRectangle(6).fill(color))
        .shadow(ViewColor::black().opacity(0.3), 3, 0, 2);
  };
  // Placed at a fractional position, so the cached image has to carry the sub-pixel offset.
  auto at_ = [](const View& v, qreal x) {
    // The insets put the chip 10 points from the top and x from the left; the fixed outer frame
    // keeps every image the same size, so they can be compared pixel by pixel.
    return v.padding(EdgeInsets{10, x, 0, 0}).frame({.width = 120, .height = 60, .alignment = Alignment::topLeading});
  };
  for (qreal dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    const QImage direct = renderToImage(at_(chip(kRed, "Chip"), 10.3), QSizeF(120, 60), dpr);
    // The same chip through the cache, drawn twice: the first is compared with direct drawing, the
    // second with the first.
    const QImage cached = renderToImage(at_(chip(kRed, "Chip").rasterized(), 10.3), QSizeF(120, 60), dpr);
    const QImage again = renderToImage(at_(chip(kRed, "Chip").rasterized(), 10.3), QSizeF(120, 60), dpr);
    int differing = 0;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x) {
        const QColor a = direct.pixelColor(x, y), b = cached.pixelColor(x, y);
        // The comparison adds 0 or 1 per pixel. Up to 8 levels of difference in red or alpha are
        // accepted, since drawing through an intermediate image rounds differently.
        differing += std::abs(a.red() - b.red()) > 8 || std::abs(a.alpha() - b.alpha()) > 8;
      }
    EXPECT_EQ(differing, 0);
    // Here no tolerance is needed: drawing the same content in the same place again must give
    // identical pixels.
    EXPECT_EQ(cached, again);
    // A new colour, text or position is drawn anew, not taken from the last image.
    const QImage blue = renderToImage(at_(chip(ViewColor::rgb255(0, 0, 255), "Chip").rasterized(), 10.3), QSizeF(120, 60), dpr);
    // With the chip's left edge at 10.3 and its top at 10, this point lies in the 6 point padding,
    // where only the background colour shows and no text or symbol gets in the way.
    EXPECT_EQ(at(blue, 12, 20), QColor(0, 0, 255));
    EXPECT_EQ(at(cached, 12, 20), QColor(255, 0, 0));
    // Only one letter differs and the layout around it stays alike, so an image looked up by place
    // or colour alone would wrongly match.
    EXPECT_NE(renderToImage(at_(chip(kRed, "Chop").rasterized(), 10.3), QSizeF(120, 60), dpr), cached);
    const QImage moved = renderToImage(at_(chip(kRed, "Chip").rasterized(), 30), QSizeF(120, 60), dpr);
    // The chip now begins at 30, so its old place must be empty, and the padding probe moves along
    // to 32.
    EXPECT_EQ(at(moved, 12, 20).alpha(), 0);
    EXPECT_EQ(at(moved, 32, 20), QColor(255, 0, 0));
  }
}

TEST(SymbolTableTest, EveryNameMapsToAGlyphOfTheIconFont) {
  const auto table = symbolTable();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(table.empty());
  const QRawFont raw(QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"), 24);
  ASSERT_TRUE(raw.isValid());
  for (size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(table[k].name);
    if (k > 0) {
      // Strictly increasing order also rules out duplicate names, of which a bisecting lookup
      // would find an arbitrary one. The first entry has no predecessor to compare with.
      EXPECT_LT(std::strcmp(table[k - 1].name, table[k].name), 0);  // lookup bisects
    }
    EXPECT_TRUE(raw.supportsCharacter(table[k].codepoint));
    // Looking each name up again checks the search itself, including the first and last entries,
    // where bisection is easiest to get wrong.
    EXPECT_EQ(symbolCodepoint(QString::fromLatin1(table[k].name)), table[k].codepoint);
  }
  for (const char* used : {"app", "doc", "arrow.left", "arrow.right", "info.circle.fill", "app.fill", "eject.fill",
                           "globe", "terminal", "folder", "plus.slash.minus", "globe.badge.chevron.backward"})
    EXPECT_TRUE(symbolCodepoint(QString::fromLatin1(used))) << used;
  // An unknown name gives no codepoint at all, so callers can tell it from a real glyph.
  EXPECT_FALSE(symbolCodepoint(u"no.such.symbol"));
  EXPECT_FALSE(symbolCodepoint(u""));
}

TEST(SymbolTableTest, KnownSymbolDrawsAndUnknownDrawsNothingInTheSameBox) {
  auto draw = [](const QString& name) {
    const View icon = SymbolImage(name).font(ViewFont::system(22)).foreground(kRed).tag("icon");
    // The layout and the image come from the same view. The frame is copied into the pair while
    // the temporary tree still exists.
    return std::make_pair(LayoutTree(icon, QSizeF(40, 40)).find("icon")->frame, renderToImage(icon, QSizeF(40, 40), 2));
  };
  const auto [knownFrame, known] = draw("folder");
  const auto [unknownFrame, unknown] = draw("no.such.symbol");
  // An unknown symbol still reserves its box, so a missing glyph does not shift its neighbours.
  EXPECT_EQ(knownFrame, unknownFrame);
  // Two empty frames would also be equal, so the size is checked separately.
  EXPECT_GT(knownFrame.width(), 20);
  int drawn = 0, stray = 0;
  for (int y = 0; y < known.height(); ++y)
    for (int x = 0; x < known.width(); ++x) {
      // The two counts differ in strictness: a drawn pixel must be more than half opaque, while
      // for the unknown symbol the faintest trace counts as stray.
      drawn += known.pixelColor(x, y).alpha() > 128;
      stray += unknown.pixelColor(x, y).alpha() > 0;
    }
  EXPECT_GT(drawn, 200);
  EXPECT_EQ(stray, 0);
}

// About the size of the switcher surface: 30 application rows, 10 window rows, a strip of 10 tiles.
View surfaceFixture() {
  const ViewColor fill = ViewColor::rgb255(40, 44, 52, 0.9);
  const ViewColor text = ViewColor::rgb255(230, 230, 230);
  // Background and border come after the padding and minimum width, so they cover both. The fixed
  // size keeps the code readable when a long title competes for the row.
  auto badge = [&](const QString& code) {
    return Text(code)
        .font(ViewFont::system(14).monospaced())
        .padding(Edges::horizontal, 4)
        .padding(Edges::vertical, 4)
        .frame({.minWidth = 20})
        .background(RoundedRectangle(6).fill(fill))
        .overlay(RoundedRectangle(6).strokeBorder(text, 1))
        .fixedSize()
        .help("Press " + code + " to switch to app");
  };
  // Each row combines a 42 point icon, a number label shifted over its top right corner, a title
  // of up to two lines and a badge. The empty-minimum spacer pushes the badge to the right edge,
  // and the final frame makes every row 46 high whatever its title needs.
  auto appRow = [&](int k) {
    const View icon = ZStack(Alignment::topTrailing,
                             {RoundedRectangle(7).fill(LinearGradient({kRed, fill}, UnitPoint::topLeading, UnitPoint::bottomTrailing))
                                  .overlay(SymbolImage("app").font(ViewFont::body()).foreground(text))
                                  .frame({.width = 42, .height = 42}),
                              Text(QString::number(k % 12)).font(ViewFont::caption2().bold()).foreground(text)
                                  .padding(Edges::horizontal, 4).frame({.minWidth = 18, .minHeight = 18})
                                  .background(RoundedRectangle(6).fill(fill))
                                  .shadow(ViewColor::black().opacity(0.24), 3, 0, 1)
                                  .offset(5, -2)})
                           .frame({.width = 46, .height = 42, .alignment = Alignment::topLeading});
    return HStack(VerticalAlignment::center, 2,
                  {HStack(VerticalAlignment::center, 4,
                          {icon, Text(QStringLiteral("Application number %1 with a name").arg(k))
                                     .font(ViewFont::body().weight(FontWeight::medium)).foreground(text).lineLimit(2)}),
                   Spacer(0), badge(QString(QChar('a' + k % 26)))})
        .padding(Edges::horizontal, 3)
        .padding(Edges::vertical, 1)
        .frame({.maxWidth = kInfinity})
        .background(Rectangle().fill(LinearGradient({ViewColor::clear(), ViewColor::clear()}, UnitPoint::topLeading,
                                                    UnitPoint::bottomTrailing)))
        .clipShape(RoundedRectangle(4))
        .shadow(ViewColor::black().opacity(0.1), 3, 0, 2)
        .onTap([] {})
        .frame({.height = 46});
  };
  std::vector<View> columns;
  // Ten rows of 46 make each column 460 high. The top alignment keeps that stack at the upper edge
  // if the column is given more height.
  for (int c = 0; c < 3; ++c) {
    std::vector<View> rows;
    for (int r = 0; r < 10; ++r) rows.push_back(appRow(c * 10 + r));
    columns.push_back(VStack(HorizontalAlignment::center, 0, std::move(rows)).frame({.maxWidth = kInfinity, .alignment = Alignment::top}));
  }
  std::vector<View> windows;
  // Ten rows of 42 with nine gaps of 1 come to 429 points, which fits the 536 point panel below.
  for (int w = 0; w < 10; ++w)
    windows.push_back(HStack(VerticalAlignment::center, 10,
                             {SymbolImage("doc").foreground(text).frame({.width = 20, .height = 20}),
                              VStack(HorizontalAlignment::leading, 2,
                                     {Text("Window title that is quite long " + QString::number(w)).lineLimit(1),
                                      Text("subtitle").font(ViewFont::caption())}),
                              Spacer(), badge("D1"), badge(QString(QChar('a' + w)))})
                          .padding(5)
                          .frame({.maxWidth = kInfinity})
                          .background(RoundedRectangle(7).fill(fill))
                          .shadow(ViewColor::black().opacity(0.03), 1, 0, 1)
                          .onTap([] {})
                          .frame({.height = 42}));
  std::vector<View> tiles;
  // Only tile 3 has a visible shadow, as a selected tile would; the others pass a clear colour and
  // a zero radius, so they go through the same modifier without drawing one.
  for (int t = 0; t < 10; ++t)
    tiles.push_back(VStack(HorizontalAlignment::center, 2,
                           {HStack(VerticalAlignment::center, 6,
                                   {badge(QString::number(t)), SymbolImage("folder").font(ViewFont::system(22))}),
                            Text("Tile").font(ViewFont::caption().weight(FontWeight::semibold)).lineLimit(1)})
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                        .background(RoundedRectangle(11).fill(fill))
                        .shadow(t == 3 ? kRed : ViewColor::clear(), t == 3 ? 5 : 0, 0, 2)
                        .onTap([] {}));
  const View strip = HStack(VerticalAlignment::center, 8, std::move(tiles)).frame({.height = 48}).padding(Edges::horizontal, 14);
  // The two panels are 600 and 560 wide with no gap, which adds up to the surface's 1160.
  const View panels = HStack(VerticalAlignment::top, 0,
                             {HStack(VerticalAlignment::top, 1, std::move(columns)).frame({.width = 600, .height = 536}),
                              VStack(HorizontalAlignment::leading, 1, std::move(windows)).frame({.width = 560, .height = 536, .alignment = Alignment::top})});
  // From the top the parts take 10 + 48 for the strip, 1 for the line and 536 for the panels, 595
  // of the 648 points, so top alignment leaves the rest below. The shadow comes after the clip,
  // because the clip would otherwise cut it off at the surface's edge.
  return VStack(HorizontalAlignment::center, 0, {strip.padding(Edges::top, 10), Rectangle().fill(fill).frame({.height = 1}), panels})
      .frame({.width = 1160, .height = 648, .alignment = Alignment::top})
      .background(RoundedRectangle(10).fill(LinearGradient({fill, fill.opacity(0.94)}, UnitPoint::topLeading, UnitPoint::bottomTrailing)))
      .clipShape(RoundedRectangle(10))
      .overlay(RoundedRectangle(10).strokeBorder(text, 1))
      .shadow(ViewColor::black().opacity(0.4), 14, 0, 5);
}

TEST(RenderTest, FullSurfaceLaysOutWithinAFrameBudget) {
  // The view is built once, outside the timing; each run below lays it out in a new tree, so
  // nothing is carried over but what the shared caches hold.
  const View surface = surfaceFixture();
  QImage image(QSize(1200 * 2, 700 * 2), QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, the painter works in points while filling twice as many pixels each way.
  image.setDevicePixelRatio(2);
  double bestLayout = 1e9, bestPaint = 1e9;
  int nodes = 0;
  for (int run = 0; run < 5; ++run) {  // the best of a few runs: the first one loads fonts and fills caches
    // Clearing happens before the timer starts, so its cost is not counted.
    image.fill(Qt::transparent);
    QElapsedTimer timer;
    timer.start();
    const LayoutTree tree(surface, QSizeF(1200, 700));
    // The timer counts nanoseconds; dividing by a million gives the milliseconds used in the bound
    // and the printout.
    bestLayout = std::min(bestLayout, timer.nsecsElapsed() / 1e6);
    timer.restart();
    QPainter painter(&image);
    tree.paint(painter);
    // Painting is ended before the time is read, so work the painter finishes only then is
    // included.
    painter.end();
    bestPaint = std::min(bestPaint, timer.nsecsElapsed() / 1e6);
    nodes = tree.nodeCount();
  }
  std::printf("surface: %d nodes, layout %.2f ms, paint at 2x %.2f ms\n", nodes, bestLayout, bestPaint);
  // The bound on time means little for a small tree, so this guards against the fixture losing its
  // content. The paint time is only printed, not asserted.
  EXPECT_GT(nodes, 500);
  // A loose bound that only catches a lost cache or a quadratic pass; CI runs many test programs at once,
  // so the frame budget itself is measured by the benchmark, not asserted here.
  EXPECT_LT(bestLayout, 40.0);
}

}  // namespace
}  // namespace quorvix
