// The launcher strip: tiles, the action band's two contents, icon resolution and taps.
#include "surface_fixtures.h"

#include "switcher_ui/launcher_strip_view.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using namespace quorvix::test;

// Builds launcher strips from hand-made records, lays them out at one fixed size and reads the
// result back by tag. action() and slot() make the records, Strip feeds them to a view and logs
// what its callbacks report, and tree() returns the layout that the tests query for frames,
// paints, fonts and text. The icon test first calls resolvedLauncherImage on its own, then checks
// the lookup through a strip. Tests that need icons set the provider on a copy of this shared
// environment.
const SwitcherViewEnvironment kEnv = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::gruvbox, SwitcherColorMode::dark);

LauncherAction action(const QString& letter, const QString& title, LauncherAction::Command command) {
  LauncherAction a;
  a.id = QStringLiteral("action-") + letter;
  a.shortcut = letter;
  a.title = title;
  a.systemImage = QStringLiteral("folder");
  a.command = command;
  return a;
}

LauncherItem slot(const QString& id, const QString& digit, QList<LauncherAction> actions = {}) {
  LauncherItem item;
  item.id = id;
  item.shortcut = digit;
  item.title = QStringLiteral("Slot ") + digit;
  item.systemImage = QStringLiteral("terminal");
  item.actions = std::move(actions);
  return item;
}

// The callbacks capture this, so a copied Strip would go on logging into the original, and a Strip
// must outlive the taps on its tree. The tap test therefore keeps a named Strip, while tests that
// only read the layout call tree() on a temporary.
struct Strip {
  std::vector<QString> tiles, actions;
  LauncherStripView view;
  Strip(QList<LauncherItem> launchers, std::optional<QString> selected) {
    view.launchers = std::move(launchers);
    view.selectedLauncherID = std::move(selected);
    view.onLauncherTap = [this](const LauncherItem& l) { tiles.push_back(l.id); };
    view.onActionTap = [this](const LauncherAction& a) { actions.push_back(a.title); };
  }
  LayoutTree tree(const SwitcherViewEnvironment& env = kEnv) const { return layOut(view.body(env), QSizeF(1160, 106)); }
};

TEST(LauncherStripTest, StripIsTilesOverTheBandAndTilesShareTheRow) {
  const LayoutTree tree = Strip(defaultLauncherItems(), std::nullopt).tree();
  EXPECT_EQ(tree.find("launcher-strip")->frame.height(), 10 + 48 + 6 + 42);
  EXPECT_EQ(tree.find("launcher-tiles")->frame, QRectF(0, 10, 1160, 48));
  const auto tiles = tree.findAll("launcher-tile");
  ASSERT_EQ(tiles.size(), 10u);
  // Two side insets of 14 and nine gaps of 8 come off the row first: (1160 - 28 - 72) / 10 = 106
  // points per tile. The count is asserted above because these numbers hold for ten tiles only.
  const qreal width = (1160 - 28 - 9 * 8) / 10.0;
  for (const TaggedNode& tile : tiles) {
    EXPECT_NEAR(tile.frame.width(), width, 0.01);
    EXPECT_EQ(tile.frame.height(), 48);
  }
  EXPECT_EQ(tiles[0].frame.left(), 14);
  EXPECT_EQ(tree.find("launcher-band")->frame, QRectF(0, 64, 1160, 42));

  // Without launchers the row keeps its height and the band its place.
  const LayoutTree empty = Strip({}, std::nullopt).tree();
  EXPECT_EQ(empty.find("launcher-tiles")->frame.height(), 48);
  EXPECT_EQ(empty.find("launcher-band")->frame.top(), 64);
  EXPECT_TRUE(empty.find("launcher-hint"));
}

TEST(LauncherStripTest, BandShowsTheHintUnlessAListedSlotIsSelected) {
  const QList<LauncherItem> launchers = {slot("one", "1"), slot("two", "2"), slot("two", "3")};
  // No selection and an id that matches no slot must come out the same: the hint in the band and
  // no highlighted tile.
  for (const std::optional<QString>& selected : {std::optional<QString>(), std::optional<QString>("missing")}) {
    const LayoutTree tree = Strip(launchers, selected).tree();
    EXPECT_EQ(tree.find("launcher-hint")->text,
              "Press 0-9 to open your launcher strip. Multi-step launchers continue with a, b, or c.");
    for (const TaggedNode& tile : tree.findAll("launcher-tile-background")) EXPECT_EQ(tile.fill, ViewPaint(kEnv.color(kEnv.palette().launcherTileBackground)));
  }
  // A selected slot without actions: highlighted pill, title, divider, and an empty chip row. Two launchers
  // share the id: both tiles are marked, the band shows the first.
  const LayoutTree tree = Strip(launchers, QStringLiteral("two")).tree();
  EXPECT_FALSE(tree.find("launcher-hint"));
  // The node reports the digit rather than the title "Slot 2", and getting 2 instead of 3 shows
  // that the first slot with the id was taken.
  EXPECT_EQ(tree.find("launcher-band-title")->text, "2");
  EXPECT_EQ(tree.findAll("launcher-band-title")[0].displayedText, "2");
  EXPECT_TRUE(tree.find("launcher-band-divider"));
  EXPECT_TRUE(tree.findAll("action-chip").empty());
  const auto tiles = tree.findAll("launcher-tile");
  EXPECT_EQ(tree.findAll("launcher-tile-background")[1].fill, ViewPaint(kEnv.color(kEnv.palette().launcherTileSelectedBackground)));
  EXPECT_EQ(tiles[1].shadow->color, kEnv.color(kEnv.palette().selectionShadow));
  EXPECT_EQ(tiles[0].shadow->color, ViewColor::clear());
  // Pills come in layout order, the tiles' first and then the band's, so indexes 0 and 1 belong to
  // the first two tiles and back() to the band title.
  const auto pills = tree.findAll("shortcut-pill");
  EXPECT_EQ(pills[0].foreground, kEnv.color(kEnv.palette().launcherActionKeyText));
  EXPECT_EQ(pills[1].foreground, kEnv.color(kEnv.palette().launcherActionKeyHighlightedText));
  EXPECT_EQ(pills.back().foreground, kEnv.color(kEnv.palette().launcherActionKeyHighlightedText));  // the band's
  EXPECT_EQ(pills.back().font, ViewFont::custom(QStringLiteral("Menlo"), 12));
}

TEST(LauncherStripTest, TilesAndChipsCallBackWithTheirRecords) {
  const QList<LauncherAction> actions = {
      action("a", "Downloads", LauncherAction::Command::openFolder(QStringLiteral("/tmp"))),
      action("b", "Terminal", LauncherAction::Command::openApplication(QStringLiteral("com.example.term"))),
  };
  Strip strip({slot("one", "1", actions), slot("two", "2")}, QStringLiteral("one"));
  const LayoutTree tree = strip.tree();
  const auto chips = tree.findAll("action-chip");
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(chips[0].frame.center().y(), tree.find("launcher-band")->frame.center().y());
  EXPECT_TRUE(tree.tap(chips[1].frame.center()));
  EXPECT_TRUE(tree.tap(tree.findAll("launcher-tile")[1].frame.center()));
  // A tap on the title text inside a tile must reach the tile around it, so this one is logged as
  // slot "one", after "two".
  EXPECT_TRUE(tree.tap(tree.findAll("launcher-tile-title")[0].frame.center()));
  EXPECT_EQ(strip.actions, (std::vector<QString>{"Terminal"}));
  EXPECT_EQ(strip.tiles, (std::vector<QString>{"two", "one"}));
}

TEST(LauncherStripTest, CrowdedChipsKeepOneLineAndPillsKeepTheirLetter) {
  auto actions = [](int count) {
    QList<LauncherAction> list;
    for (int k = 0; k < count; ++k)
      list.push_back(action(QString(QChar('a' + k)), QStringLiteral("Action with a long title"),
                            LauncherAction::Command::openFolder(QStringLiteral("/tmp"))));
    return list;
  };
  const LayoutTree roomy = Strip({slot("one", "1", actions(1))}, QStringLiteral("one")).tree();
  // The last pill belongs to the only chip, and with one chip nothing is squeezed, so its width is
  // the least that the crowded rows must keep.
  const qreal pillWidth = roomy.findAll("shortcut-pill").back().frame.width();
  EXPECT_EQ(roomy.find("action-chip-title")->displayedText, "Action with a long title");
  // Nine chips leave each title room for a few letters; sixteen squeeze the row past its width.
  for (const int count : {9, 16}) {
    const LayoutTree tree = Strip({slot("one", "1", actions(count))}, QStringLiteral("one")).tree();
    const auto titles = tree.findAll("action-chip-title");
    ASSERT_EQ(titles.size(), size_t(count));
    for (const TaggedNode& title : titles) {
      // At most one line, not exactly one, so a title squeezed down to nothing also passes; the
      // ellipsis is demanded only for nine chips, where some letters still fit.
      EXPECT_LE(title.lineCount, 1) << count;
      if (count == 9) {
        EXPECT_TRUE(title.displayedText.endsWith(QChar(0x2026))) << title.displayedText.toStdString();
      }
    }
    const auto pills = tree.findAll("shortcut-pill");
    ASSERT_EQ(pills.size(), size_t(2 + count));  // the tile's, the band title's, one per chip
    for (const TaggedNode& pill : pills) EXPECT_GE(pill.frame.width(), pillWidth - 0.01) << count;
  }
}

TEST(LauncherStripTest, IconsTryTheApplicationThenTheNamedImageThenTheFileThenTheSymbol) {
  FakeIconProvider icons;
  const QImage app = solidImage(Qt::red), named = solidImage(Qt::green), file = solidImage(Qt::blue);
  struct Case {
    bool hasApp, hasNamed, hasFile;
    std::optional<QColor> expected;
  };
  // Each case takes away the source that won the case before, so the colour found tells which
  // source answered: red for the application, green for the named image, blue for the file, none
  // when only the symbol is left.
  const Case cases[] = {{true, true, true, QColor(Qt::red)},
                        {false, true, true, QColor(Qt::green)},
                        {false, false, true, QColor(Qt::blue)},
                        {false, false, false, std::nullopt}};
  for (const Case& k : cases) {
    // The provider is shared by the cases, so its maps are emptied before each one; the lookup log
    // is left to grow.
    icons.applications.clear();
    icons.named.clear();
    icons.files.clear();
    if (k.hasApp) icons.applications["com.example.app"] = app;
    if (k.hasNamed) icons.named["NSFolder"] = named;
    if (k.hasFile) icons.files["/path"] = file;
    const std::optional<QImage> found =
        resolvedLauncherImage(&icons, QStringLiteral("com.example.app"), QStringLiteral("NSFolder"), QStringLiteral("/path"));
    EXPECT_EQ(found.has_value(), k.expected.has_value());
    if (found && k.expected) {
      EXPECT_EQ(found->pixelColor(0, 0), *k.expected);
    }
  }
  // The last case finds nothing, so its final lookup shows which source is asked last.
  EXPECT_EQ(icons.lookups.back(), "file:/path");
  EXPECT_FALSE(resolvedLauncherImage(nullptr, QStringLiteral("com.example.app"), std::nullopt, std::nullopt));

  // In the strip: an uninstalled slot shows its symbol tinted, an installed one its icon at 22 points.
  SwitcherViewEnvironment env = kEnv;
  env.icons = &icons;
  LauncherItem installed = slot("one", "1");
  installed.iconBundleIdentifier = QStringLiteral("com.example.app");
  // The last case left the maps empty, so the icon has to be put back; com.example.gone stays
  // unknown and makes the second slot fall back to its symbol.
  icons.applications["com.example.app"] = app;
  LauncherItem missing = slot("two", "2");
  missing.iconBundleIdentifier = QStringLiteral("com.example.gone");
  const auto found = Strip({installed, missing}, std::nullopt).tree(env).findAll("launcher-icon");
  EXPECT_EQ(found[0].symbolName, "");
  EXPECT_EQ(found[0].frame.size(), QSizeF(22, 22));
  EXPECT_EQ(found[1].symbolName, "terminal");
  EXPECT_EQ(found[1].foreground, kEnv.color(kEnv.palette().launcherTileIcon));
  EXPECT_EQ(found[1].frame.size(), QSizeF(22, 22));
}

TEST(LauncherStripTest, AnActionsFileIconIsLookedUpUnderThePlatformsHomeFolder) {
  FakeIconProvider icons;
  icons.files["/Users/demo/Documents"] = solidImage(Qt::blue);
  SwitcherViewEnvironment env = kEnv;
  env.icons = &icons;
  // The second root is the one that replaces the tilde: ~/Documents becomes /Users/demo/Documents,
  // the key stored in the fake above.
  env.fileRoots = {QStringLiteral("/tmp/desktop"), QStringLiteral("/Users/demo")};
  using Command = LauncherAction::Command;
  const QList<LauncherAction> actions{
      action("a", "Documents",
             Command::openTarget(LauncherAction::OpenTarget::folder(QStringLiteral("~/Documents")),
                                 LauncherAction::OpenTargetDestination::systemDefault()))};
  // The slot has to be selected, because its chips appear in the band only then. The tree is
  // dropped at once; what counts is the lookups made on the way.
  Strip(QList<LauncherItem>{slot("one", "1", actions)}, QStringLiteral("one")).tree(env);
  EXPECT_NE(std::find(icons.lookups.begin(), icons.lookups.end(), "file:/Users/demo/Documents"), icons.lookups.end());
}

}  // namespace
}  // namespace quorvix
