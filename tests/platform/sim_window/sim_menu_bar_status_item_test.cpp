// The status item in the simulated menu bar: a click opens its menu under it; it leaves the bar with its owner.
#include "platform/dispatch/manual_executor.h"
#include "platform/sim_window/sim_menu_bar_status_item.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace quorvix::sim {
namespace {

// Drives a desktop window over a simulated desktop with synthetic mouse events, and checks what a
// status item shows on a click and what remains when the item or the window goes first. The
// fixture loads the default scenario and drains its manual executor before a test body starts.
// Tests locate the item through the window's rectangle lookup, which turns empty once the item is
// destroyed.
class SimMenuBarStatusItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.setMainExecutor(&executor);
    ASSERT_FALSE(desktop.loadDefaultScenario());
    window = std::make_unique<SimDesktopWindow>(desktop);
    window->show();
    executor.runUntilIdle();
  }
  void TearDown() override {
    // The window goes while the desktop and the executor still exist; where a test has already
    // dropped it, this reset does nothing.
    window.reset();
    desktop.setMainExecutor(nullptr);
  }

  void clickItem(SimDesktopWindow::StatusItemID id) {
    // The lookup result is dereferenced unchecked, so callers must first make sure that the item
    // has a rectangle.
    const QPointF at = window->statusItemRect(id, 1)->center();
    QWidget* view = window->desktopView();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    // Qt reports the buttons still held after the event, hence NoButton here but LeftButton for
    // the press.
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
  }

  ManualExecutor executor;
  SimDesktop desktop;
  std::unique_ptr<SimDesktopWindow> window;
};

TEST_F(SimMenuBarStatusItemTest, AClickOpensTheMenuUnderTheItem) {
  auto item = std::make_unique<SimMenuBarStatusItem>(*window);
  QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::black);
  item->setImage({"arrow.right.arrow.left", "Quorvix", glyph});
  item->setToolTip("Quorvix");
  auto menu = std::make_shared<QMenu>();
  menu->addAction("Quit Quorvix");
  item->setMenu(menu);
  ASSERT_TRUE(window->statusItemRect(item->id(), 1));

  clickItem(item->id());
  EXPECT_TRUE(menu->isVisible());
  const QRectF rect = *window->statusItemRect(item->id(), 1);
  EXPECT_EQ(menu->pos(), window->desktopView()->mapToGlobal(rect.bottomLeft().toPoint()));
  menu->hide();

  // Copied out because the lookup below needs the id after the item is gone.
  const auto id = item->id();
  item.reset();
  EXPECT_FALSE(window->statusItemRect(id, 1));
}

TEST_F(SimMenuBarStatusItemTest, OutlivingTheWindowIsHarmless) {
  SimMenuBarStatusItem item(*window);
  // The item outlives its window here, so both setters and, at the end of the scope, its
  // destructor run without one.
  window.reset();
  item.setToolTip("Quorvix");
  item.setImage({});
}

}  // namespace
}  // namespace quorvix::sim
