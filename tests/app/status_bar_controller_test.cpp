// The status item's button and its menu, built from the real QMenu; the two places the item shows.
#include "app/status_bar_controller.h"
#include "platform/qt/qt_tray_status_item.h"

#include "app/recording_status_item.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using test::RecordingStatusItem;

const QVariantMap kInfo{{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "120"}};

// Ties a controller to a recording item and writes each handler call into calls, in the order they
// happen. The member order matters: item is passed to the controller's constructor, so it must be
// initialised first, and calls must outlive the handlers that append to it. The handlers capture
// this, so a copied Fixture would still record into the one it was copied from.
struct Fixture {
  std::shared_ptr<RecordingStatusItem> item = std::make_shared<RecordingStatusItem>();
  QStringList calls;
  StatusBarController controller;

  explicit Fixture(QVariantMap info = kInfo)
      : controller(
            item, std::move(info), [this] { calls << "configuration"; }, [this] { calls << "updates"; },
            [this] { calls << "quit"; }) {}
};

TEST(StatusBarControllerTest, VersionTitleShowsUnknownForMissingOrNonStringValues) {
  struct Case {
    QVariantMap info;
    const char* expected;
  };
  // A value that isn't a string counts as missing and isn't converted, so the number 3 gives
  // "Unknown" just as an absent key does. An empty string is still a string: it is kept, which
  // leaves two spaces in "Quorvix  (120)".
  const Case cases[] = {
      {kInfo, "Quorvix 1.2 (120)"},
      {{{"CFBundleShortVersionString", "1.2"}}, "Quorvix 1.2 (Unknown)"},
      {{{"CFBundleShortVersionString", 3}, {"CFBundleVersion", "120"}}, "Quorvix Unknown (120)"},
      {{{"CFBundleShortVersionString", QByteArray("1.2")}, {"CFBundleVersion", QVariantList{"120"}}},
       "Quorvix Unknown (Unknown)"},
      {{{"CFBundleShortVersionString", ""}, {"CFBundleVersion", "120"}}, "Quorvix  (120)"},
      {{}, "Quorvix Unknown (Unknown)"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusBarController::versionTitle(c.info), c.expected);
}

TEST(StatusBarControllerTest, ConfigureSetsTheButtonAndBuildsTheMenu) {
  Fixture f;
  f.controller.configure("Quorvix Dev");

  ASSERT_TRUE(f.item->image);
  EXPECT_EQ(f.item->image->systemSymbolName, "arrow.right.arrow.left");
  EXPECT_EQ(f.item->image->accessibilityDescription, "Quorvix Dev");
  EXPECT_EQ(f.item->toolTip, "Quorvix Dev");
  const QImage& glyph = f.item->image->templateImage;
  ASSERT_FALSE(glyph.isNull());
  // An image can be non-null and still be fully transparent, so the scan looks for one pixel with
  // an alpha above 128 of 255 and stops at the first it finds.
  bool drawn = false;
  for (int y = 0; y < glyph.height() && !drawn; ++y)
    for (int x = 0; x < glyph.width() && !drawn; ++x) drawn = qAlpha(glyph.pixel(x, y)) > 128;
  EXPECT_TRUE(drawn) << "the symbol draws nothing";

  // The menu is handed over once, and the item holds the controller's own menu object, not a
  // second one built alike.
  ASSERT_EQ(f.item->menuSets, 1);
  ASSERT_EQ(f.item->menu.get(), f.controller.menu());
  struct Entry {
    const char* title;  // null for a separator
    QKeySequence shortcut;
    bool enabled;
  };
  const Entry expected[] = {
      {"Quorvix 1.2 (120)", {}, false},
      {nullptr, {}, true},
      {"Configuration\u2026", QKeySequence(Qt::CTRL | Qt::Key_Comma), true},
      {"Check for Updates\u2026", {}, true},
      {nullptr, {}, true},
      {"Quit Quorvix", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
  };
  const QList<QAction*> actions = f.controller.menu()->actions();
  // The loop below indexes expected by the action's position, so a different count has to end the
  // test here.
  ASSERT_EQ(actions.size(), std::ssize(expected));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE(i);
    const Entry& e = expected[i];
    EXPECT_EQ(actions[i]->isSeparator(), e.title == nullptr);
    if (e.title) {
      EXPECT_EQ(actions[i]->text(), QString::fromUtf8(e.title));
    }
    EXPECT_EQ(actions[i]->shortcut(), e.shortcut);
    EXPECT_EQ(actions[i]->isEnabled(), e.enabled);
  }
  // configure was given "Quorvix Dev", which reached the tooltip and the image description; the
  // version title keeps the plain product name.
  EXPECT_EQ(f.controller.versionTitle(), "Quorvix 1.2 (120)");  // no development suffix
}

TEST(StatusBarControllerTest, EachEntryCallsOnlyItsHandler) {
  Fixture f;
  f.controller.configure("Quorvix");
  const QList<QAction*> actions = f.controller.menu()->actions();
  // Positions include the separators: 0 is the version line, 1 and 4 are separators, 2 is the
  // configuration, 3 the update check and 5 the quit entry.
  actions[2]->trigger();
  EXPECT_EQ(f.calls, QStringList{"configuration"});
  actions[3]->trigger();
  actions[3]->trigger();
  EXPECT_EQ(f.calls, (QStringList{"configuration", "updates", "updates"}));
  actions[5]->trigger();
  EXPECT_EQ(f.calls, (QStringList{"configuration", "updates", "updates", "quit"}));
  actions[0]->trigger();  // the version line has no action
  EXPECT_EQ(f.calls.size(), 4);
}

TEST(StatusBarControllerTest, AVersionWithAnAmpersandIsShownAsWritten) {
  Fixture f({{"CFBundleShortVersionString", "1.2&beta"}, {"CFBundleVersion", "120"}});
  f.controller.configure("Quorvix");
  // Menus read one "&" as a mnemonic marker; doubled it shows as itself.
  EXPECT_EQ(f.controller.menu()->actions()[0]->text(), "Quorvix 1.2&&beta (120)");
  // The doubling belongs to the menu text alone; the title itself keeps the single "&".
  EXPECT_EQ(f.controller.versionTitle(), "Quorvix 1.2&beta (120)");
}

TEST(StatusBarControllerTest, AnItemWithoutButtonStillGetsTheMenu) {
  Fixture f;
  // Has to be set before configure, which leaves image and toolTip unset for an item without a
  // button but still hands over the menu.
  f.item->button = false;
  f.controller.configure("Quorvix");
  EXPECT_FALSE(f.item->image);
  EXPECT_FALSE(f.item->toolTip);
  EXPECT_TRUE(f.item->menu);
}

TEST(MirroredStatusItemTest, EveryPlaceGetsTheSameButtonAndMenu) {
  auto first = std::make_shared<RecordingStatusItem>();
  auto second = std::make_shared<RecordingStatusItem>();
  second->button = false;
  // The null in the middle must be skipped, not called. One place with a button is enough for
  // hasButton to be true, so the controller sets the image and tooltip, and these are passed on to
  // second as well although it reports no button.
  auto mirrored = std::make_shared<MirroredStatusItem>(std::vector<std::shared_ptr<StatusItem>>{first, nullptr, second});
  EXPECT_TRUE(mirrored->hasButton());
  StatusBarController controller(mirrored, kInfo, {}, {}, {});
  controller.configure("Quorvix");
  for (const auto& item : {first, second}) {
    EXPECT_EQ(item->toolTip, "Quorvix");
    ASSERT_TRUE(item->image);
    EXPECT_EQ(item->image->systemSymbolName, "arrow.right.arrow.left");
    EXPECT_EQ(item->menu.get(), controller.menu());
  }
  EXPECT_FALSE(MirroredStatusItem({second}).hasButton());
}

TEST(QtTrayStatusItemTest, CarriesTheMenuToolTipAndATintedIcon) {
  auto tray = std::make_shared<QtTrayStatusItem>();
  StatusBarController controller(tray, kInfo, {}, {}, {});
  controller.configure("Quorvix Dev");
  EXPECT_EQ(tray->trayIcon().contextMenu(), controller.menu());
  EXPECT_EQ(tray->trayIcon().toolTip(), "Quorvix Dev");
  EXPECT_FALSE(tray->trayIcon().icon().isNull());

  // The tint takes its colour from the argument and its coverage from the mask: the opaque black
  // pixel becomes 200, 10, 10, and the transparent one stays transparent. For the second pixel the
  // alpha alone is compared, as colour means nothing at alpha 0.
  QImage mask(2, 1, QImage::Format_ARGB32_Premultiplied);
  mask.setPixel(0, 0, qRgba(0, 0, 0, 255));
  mask.setPixel(1, 0, qRgba(0, 0, 0, 0));
  const QImage tinted = QtTrayStatusItem::tinted(mask, QColor(200, 10, 10));
  EXPECT_EQ(tinted.pixel(0, 0), qRgba(200, 10, 10, 255));
  EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);
}

}  // namespace
}  // namespace quorvix
