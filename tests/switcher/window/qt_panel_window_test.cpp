// The Qt panel and application under the window manager.
#include "platform/qt/qt_panel_window.h"

#include "platform/dispatch/manual_executor.h"
#include "switcher/switcher_panel.h"
#include "switcher/switcher_window_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>

namespace quorvix {
namespace {

using namespace std::chrono_literals;

// Runs the window manager against real Qt widgets, checking that its settings arrive as window
// flags, attributes, a mask and a position. QtPanelApplication makes the panel, the manager
// configures or moves it, and the test reads the result from the underlying QWidget. Attaching
// leaves the panel hidden and rounds its corners after a delay, so the manual executor has to be
// advanced before the mask is read. Showing and hiding take effect at once.
TEST(QtPanelWindowTest, AttachedPanelIsAFramelessToolWindowOnTopWithRoundedCorners) {
  ManualExecutor executor;
  QtPanelApplication app;
  auto manager = SwitcherWindowManager::create(executor, app);
  auto panel = app.makeQtPanel(SwitcherPanel::windowClass(), PanelInit{QRectF(0, 0, 1160, 600), 0, 2, false});
  panel->setContentView(new QLabel(QStringLiteral("content")));
  manager->attach(panel);

  QWidget* widget = panel->widget();
  const Qt::WindowFlags flags = widget->windowFlags();
  // The window type is a multi-bit value whose bits overlap with those of other types, so it is
  // masked out and compared whole. The hints below are single bits and can be tested one by one.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::NoDropShadowWindowHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(widget->size(), QSize(1160, 600));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(SwitcherPanel::isSwitcherPanel(panel.get()));

  // Corner rounding is scheduled 50 ms after attach; until then the mask is not ready.
  executor.advanceBy(50ms);
  const QRegion mask = widget->mask();
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));
  EXPECT_FALSE(mask.contains(QPoint(1159, 599)));
  // An empty region would also pass the two corner checks above. These points, the middle of the
  // top edge and the centre, prove that a mask exists and cuts away just the corners.
  EXPECT_TRUE(mask.contains(QPoint(580, 0)));
  EXPECT_TRUE(mask.contains(QPoint(580, 300)));

  manager->show();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->isMainWindow());
  EXPECT_EQ(app.mainWindow(), panel);
  manager->hide();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(panel->isMainWindow());
}

TEST(QtPanelWindowTest, CentresInTheAvailableGeometryOfTheScreenUnderTheCursor) {
  ManualExecutor executor;
  QtPanelApplication app;
  auto manager = SwitcherWindowManager::create(executor, app);
  auto panel = app.makeQtPanel(SwitcherPanel::windowClass(), PanelInit{QRectF(0, 0, 300, 200), 0, 2, false});

  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(app.screens().size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
  // The visible frame is the available geometry, which leaves out space reserved by the desktop,
  // such as a taskbar.
  EXPECT_EQ(app.screens()[0].visibleFrame, QRectF(QGuiApplication::screens()[0]->availableGeometry()));

  QCursor::setPos(screen, screen->geometry().center());
  // Confirms that the cursor really moved before the positioning relies on it.
  EXPECT_EQ(app.mouseLocation(), QPointF(screen->geometry().center()));
  manager->positionOnMouseScreen(*panel);

  const QRect available = screen->availableGeometry();
  // Integer division drops a half pixel when the spare space is odd: a height of 1055 leaves 855,
  // giving 427 rather than 427.5. The check below therefore allows a distance of one, summed over
  // both axes.
  const QPoint expected(available.x() + (available.width() - 300) / 2, available.y() + (available.height() - 200) / 2);
  EXPECT_LE((panel->widget()->pos() - expected).manhattanLength(), 1);
}

}  // namespace
}  // namespace quorvix
