// Hit-testing: taps reach the right handler through padding, overlays, scale and clips; tooltips; find-by-tag.
#include "view/layout_tree.h"
#include "view/view_host_widget.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

const ViewColor kRed = ViewColor::rgb255(255, 0, 0);
const ViewColor kBlue = ViewColor::rgb255(0, 0, 255);

View box(qreal w, qreal h) { return Rectangle().fill(kRed).frame({.width = w, .height = h}); }

class TapLog {
 public:
  std::function<void()> record(const QString& name) {
    return [this, name] { taps.push_back(name); };
  }
  QStringList taps;
};

// A 200 x 100 row with a tap handler; inside it a padded button with an overlay, and a badge without handler.
View rowFixture(TapLog& log, bool buttonEnabled = true) {
  const View button = box(40, 20)
                          .overlay(Text("ok").foreground(kBlue))
                          .padding(10)
                          .onTap(log.record("button"), buttonEnabled);
  const View badge = box(30, 20).help("Press a to switch to app");
  return HStack(VerticalAlignment::center, 0, {button, Spacer(), badge})
      .frame({.width = 200, .height = 100})
      .onTap(log.record("row"));
}

TEST(HitTestTest, TapsReachTheInnermostHandlerAndBubbleFromPlainContent) {
  TapLog log;
  const LayoutTree tree(rowFixture(log), QSizeF(200, 100));
  struct Case {
    QPointF point;
    const char* expected;  // nullptr: nothing handles it
  };
  // Button box at (10, 40)-(50, 60) inside its padding (0, 30)-(60, 70); badge at (170, 40).
  const Case cases[] = {
      {{30, 50}, "button"},  // on the overlay text, inside the button
      {{2, 32}, "button"},   // in the button's padding
      {{180, 50}, "row"},    // the badge has no handler: the row takes it
      {{100, 5}, "row"},     // empty space of the row
      {{250, 50}, nullptr},  // outside everything
  };
  for (const Case& c : cases) {
    log.taps.clear();
    const bool handled = tree.tap(c.point);
    EXPECT_EQ(handled, c.expected != nullptr) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(log.taps, c.expected ? QStringList{c.expected} : QStringList{});
  }
}

TEST(HitTestTest, DisabledButtonsSwallowClicksAndHiddenControlsLetThemThrough) {
  TapLog log;
  const LayoutTree disabled(rowFixture(log, false), QSizeF(200, 100));
  EXPECT_FALSE(disabled.tap({30, 50}));
  EXPECT_TRUE(log.taps.isEmpty());

  // A control that takes no part in hit testing passes the click to what lies behind it.
  const View hidden = ZStack({box(100, 100).onTap(log.record("behind")),
                              box(100, 100).onTap(log.record("bar")).opacity(0).allowsHitTesting(false)});
  const LayoutTree tree(hidden, QSizeF(100, 100));
  EXPECT_TRUE(tree.tap({50, 50}));
  EXPECT_EQ(log.taps, QStringList{"behind"});
}

TEST(HitTestTest, ScaleAndOffsetMoveTheHitAreaWithTheDrawing) {
  TapLog log;
  // A 20 x 20 target centred in 100 x 100, drawn at twice its size: it covers (30, 30)-(70, 70).
  const View scaled = box(20, 20).onTap(log.record("scaled")).scaleEffect(2).frame({.width = 100, .height = 100});
  const LayoutTree tree(scaled, QSizeF(100, 100));
  EXPECT_TRUE(tree.tap({32, 32}));
  EXPECT_FALSE(tree.tap({28, 50}));

  const View moved = box(20, 20).onTap(log.record("moved")).offset(5, -2).frame({.width = 100, .height = 100});
  const LayoutTree offsetTree(moved, QSizeF(100, 100));
  EXPECT_FALSE(offsetTree.tap({41, 50}));  // the layout frame starts at 40, the drawing at 45
  EXPECT_TRUE(offsetTree.tap({46, 39}));
  EXPECT_EQ(log.taps, (QStringList{"scaled", "moved"}));
}

TEST(HitTestTest, ClippedContentIsNotHitOutsideTheClip) {
  TapLog log;
  // Rows taller than the clipped list: the part cut off takes no clicks.
  const View list = VStack(HorizontalAlignment::center, 0,
                           {box(100, 60).onTap(log.record("first")), box(100, 60).onTap(log.record("second"))})
                        .frame({.height = 80, .alignment = Alignment::top})
                        .clipped();
  const LayoutTree tree(list, QSizeF(100, 80));
  EXPECT_TRUE(tree.tap({50, 70}));
  EXPECT_FALSE(tree.tap({50, 85}));
  EXPECT_EQ(log.taps, QStringList{"second"});

  // A rounded clip excludes its corners.
  const View rounded = box(100, 100).onTap(log.record("rounded")).clipShape(RoundedRectangle(30));
  const LayoutTree roundTree(rounded, QSizeF(100, 100));
  EXPECT_FALSE(roundTree.tap({1, 1}));
  EXPECT_TRUE(roundTree.tap({50, 1}));
}

TEST(HitTestTest, AStrokedBorderOverContentTakesClicksOnlyOnItsLine) {
  TapLog log;
  const View card = box(100, 60)
                        .onTap(log.record("content"))
                        .overlay(RoundedRectangle(8).strokeBorder(kBlue, 2))
                        .overlay(Rectangle().stroke(kBlue, 2).frame({.width = 40, .height = 40}));
  const LayoutTree tree(card, QSizeF(100, 60));
  EXPECT_TRUE(tree.tap({50, 30}));   // inside both outlines: the content below
  EXPECT_TRUE(tree.tap({10, 30}));
  EXPECT_EQ(tree.tapTargetAt({50, 0.5}), -1);  // on the border line: the line itself, which has no handler
  EXPECT_EQ(tree.tapTargetAt({30.5, 30}), -1);
  EXPECT_EQ(log.taps, (QStringList{"content", "content"}));
}

TEST(HitTestTest, TooltipIsTheInnermostNonEmptyOne) {
  TapLog log;
  const View root = HStack(VerticalAlignment::center, 0,
                           {box(50, 50).help("Display 1"), box(50, 50).help(QString()), box(50, 50)})
                        .help("row");
  const LayoutTree tree(root, QSizeF(150, 50));
  EXPECT_EQ(tree.tooltipAt({25, 25}), "Display 1");
  EXPECT_EQ(tree.tooltipAt({75, 25}), "row");  // an empty tooltip shows nothing of its own
  EXPECT_EQ(tree.tooltipAt({125, 25}), "row");
  EXPECT_EQ(tree.tooltipAt({200, 25}), QString());
}

TEST(HitTestTest, FindByTagReportsResolvedColoursFontsAndEffects) {
  const ViewColor secondary = ViewColor::rgb255(120, 120, 120);
  const View badge = Text("D1")
                         .font(ViewFont::system(13, FontWeight::semibold, FontDesign::rounded).monospaced())
                         .foreground(kBlue)  // inner colour wins over the outer one
                         .frame({.width = 40, .height = 24})
                         .background(RoundedRectangle(7).fill(kRed))
                         .overlay(RoundedRectangle(7).strokeBorder(secondary, 1))
                         .shadow(ViewColor::black().opacity(0.24), 3, 0, 1)
                         .scaleEffect(1.02)
                         .help("Display 1")
                         .onTap([] {})
                         .tag("badge");
  const View root = VStack({badge.foreground(secondary)}).opacity(0.5);
  const LayoutTree tree(root, QSizeF(100, 100));
  const auto found = tree.find("badge");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->frame.size(), QSizeF(40, 24));
  EXPECT_EQ(found->text, "D1");
  EXPECT_EQ(found->foreground, kBlue);
  EXPECT_EQ(found->font.design(), FontDesign::monospaced);
  EXPECT_EQ(found->font.fontWeight(), FontWeight::semibold);
  ASSERT_TRUE(found->fill && found->fill->color());
  EXPECT_EQ(*found->fill->color(), kRed);
  ASSERT_TRUE(found->stroke);
  EXPECT_EQ(found->strokeWidth, 1);
  ASSERT_TRUE(found->shadow);
  EXPECT_EQ(found->shadow->radius, 3);
  EXPECT_DOUBLE_EQ(found->opacity, 0.5);
  EXPECT_DOUBLE_EQ(found->scale, 1.02);
  EXPECT_EQ(found->tooltip, "Display 1");
  EXPECT_TRUE(found->tappable);
  EXPECT_FALSE(tree.find("missing"));
  EXPECT_EQ(tree.findAll("badge").size(), 1u);
}

void click(QWidget& w, QPointF pressAt, QPointF releaseAt) {
  QMouseEvent press(QEvent::MouseButtonPress, pressAt, w.mapToGlobal(pressAt), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, w.mapToGlobal(releaseAt), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &release);
}

TEST(ViewHostWidgetTest, AClickIsPressAndReleaseOnTheSameTarget) {
  ViewHostWidget host;
  host.resize(200, 100);
  TapLog log;
  host.setRoot(rowFixture(log));
  click(host, {30, 50}, {30, 50});
  click(host, {30, 50}, {180, 50});  // dragged off the button: nothing
  EXPECT_EQ(log.taps, QStringList{"button"});

  // A handler that replaces the root (as a model change does) runs safely and the new root takes the next click.
  int replaced = 0;
  host.setRoot(box(200, 100).onTap([&] {
    ++replaced;
    host.setRoot(box(200, 100).onTap([&] { replaced += 10; }));
  }));
  click(host, {100, 50}, {100, 50});
  click(host, {100, 50}, {100, 50});
  EXPECT_EQ(replaced, 11);
}

}  // namespace
}  // namespace quorvix
