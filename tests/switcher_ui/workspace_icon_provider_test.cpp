// Icons from the Breeze theme for the workspace's bundles and files, and the empty-state artwork.
#include "switcher_ui/workspace_icon_provider.h"

#include "platform/sim/sim_desktop.h"
#include "switcher_ui/windows_panel_view.h"
#include "view/layout_tree.h"

#include <QDir>
#include <QIcon>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Loads the simulated desktop described by this JSON and asks an icon provider for the pictures of
// its bundles, files and named images, and for the empty-state artwork. Bundles are found by
// identifier and take the icon name from their info entry, while files go by path. A lookup that
// finds nothing gives an empty optional, and a repeated one gives back the stored picture.
// Expected pictures come from the icon theme of the machine running the tests, so that theme must
// have the names used here. The last test also draws the whole empty panel and saves it as an
// image.
const char* const kScenario = R"({
  "installedApplications": [
    { "folder": "/Applications", "name": "Mail.app",
      "info": { "CFBundleIdentifier": "com.example.mail", "CFBundleIconFile": "internet-mail" } },
    { "folder": "/Applications", "name": "Term.app",
      "info": { "CFBundleIdentifier": "com.example.term", "CFBundleIconFile": "utilities-terminal" } },
    { "folder": "/Applications", "name": "Plain.app", "info": { "CFBundleIdentifier": "com.example.plain" } },
    { "folder": "/Applications", "name": "Odd.app",
      "info": { "CFBundleIdentifier": "com.example.odd", "CFBundleIconFile": "no-such-icon-anywhere" } },
    { "folder": "/Applications", "name": "Escape.app",
      "info": { "CFBundleIdentifier": "com.example.escape", "CFBundleIconFile": "../../../../usr/share/icons/breeze/apps/48/internet-mail" } },
    { "folder": "/Applications", "name": "Wrong.app",
      "info": { "CFBundleIdentifier": "com.example.wrong", "CFBundleIconFile": 7 } }
  ],
  "volumes": [ { "mountPath": "/Volumes/Backup", "internal": false, "ejectable": true } ],
  "files": [ { "path": "~/Documents" }, { "path": "~/Projects" },
             { "path": "~/Documents/notes.txt", "kind": "file", "contents": "x" } ]
})";

// Stops at the first pixel with any alpha, so even a faint one counts, and an image of no size
// gives false. It complements the size checks, which a blank image would pass. An image format
// without alpha counts as visible throughout.
bool hasVisiblePixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

class WorkspaceIconProviderTest : public ::testing::Test {
 protected:
  // The loader's result is true on failure, so false means that the scenario was accepted.
  void SetUp() override { ASSERT_FALSE(desktop.loadScenarioData(kScenario, "icons.json")); }
  sim::SimDesktop desktop;
  // Built together with the fixture, before SetUp loads the scenario, so lookups must see the
  // desktop as it is when they run. The member above has to stay declared first, because this
  // initialiser uses it.
  WorkspaceIconProvider icons{desktop, desktop.fileRoots()};
};

TEST_F(WorkspaceIconProviderTest, ABundleGetsTheThemeIconItsInfoPlistNamesAtSixtyFourPoints) {
  const struct {
    const char* bundleIdentifier;
    bool found;
  } cases[] = {
      {"com.example.mail", true},
      {"com.example.term", true},
      {"com.example.plain", false},    // names no icon
      {"com.example.odd", false},      // names one the theme lacks
      {"com.example.escape", false},   // a path, not a name: never looked up
      {"com.example.wrong", false},    // not a text
      {"com.example.missing", false},  // not installed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundleIdentifier);
    const std::optional<QImage> icon = icons.applicationIcon(QString::fromLatin1(c.bundleIdentifier));
    // Ends the test on a mismatch, so the lines below never dereference an icon that was expected
    // but not found.
    ASSERT_EQ(icon.has_value(), c.found);
    if (!icon) continue;
    EXPECT_EQ(icon->size(), QSize(64, 64));
    EXPECT_TRUE(hasVisiblePixels(*icon));
  }
  // Two bundles, two different pictures.
  EXPECT_NE(*icons.applicationIcon("com.example.mail"), *icons.applicationIcon("com.example.term"));
}

TEST_F(WorkspaceIconProviderTest, LookupsAreKeptSoARepeatedOneReadsNothingAgain) {
  // Copies of a QImage share their cache key, while an image loaded again gets a new one. Equal
  // keys therefore show that the stored picture came back, which comparing pixels could not.
  const qint64 first = icons.applicationIcon("com.example.mail")->cacheKey();
  EXPECT_EQ(icons.applicationIcon("com.example.mail")->cacheKey(), first);
  // The folder icon behind a folder and behind the platform's folder image is one picture.
  EXPECT_EQ(icons.fileIcon("/Users/demo/Projects")->cacheKey(), icons.namedImage("NSFolder")->cacheKey());
}

TEST_F(WorkspaceIconProviderTest, FilesAndFoldersGetThePlaceOrTypeIconOfTheTheme) {
  // Compares the provider's picture with the theme's own at 64 by 64. Both are converted to ARGB32
  // first, because QImage treats images of different formats as unequal. No icon at all counts as
  // not the same.
  const auto same = [&](const QString& path, const QString& themeName) {
    const std::optional<QImage> icon = icons.fileIcon(path);
    const QImage expected = QIcon::fromTheme(themeName).pixmap(QSize(64, 64), 1.0).toImage();
    return icon && icon->convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32);
  };
  EXPECT_TRUE(same("/Users/demo/Documents", "folder-documents"));
  // The tilde stands for /Users/demo, so both spellings must lead to the same icon.
  EXPECT_TRUE(same("~/Documents", "folder-documents"));
  EXPECT_TRUE(same("/Users/demo/Projects", "folder"));
  // The scenario declares this volume as not internal and ejectable, which leads to the removable
  // drive.
  EXPECT_TRUE(same("/Volumes/Backup", "drive-removable-media"));
  EXPECT_TRUE(same("/Users/demo/Documents/notes.txt", "text-plain"));
  EXPECT_TRUE(same("/Applications/Mail.app", "internet-mail"));
  // By path, a bundle that names no icon falls back to the generic executable, whereas
  // applicationIcon gives nothing for the same bundle.
  EXPECT_TRUE(same("/Applications/Plain.app", "application-x-executable"));
  // Nothing there, or no absolute path: no image.
  EXPECT_FALSE(icons.fileIcon("/Users/demo/Missing"));
  EXPECT_FALSE(icons.fileIcon("Documents"));
  EXPECT_FALSE(icons.namedImage("NSNoSuchImage"));
}

TEST_F(WorkspaceIconProviderTest, TheEmptyStateArtworkIsDrawnInThePalettesAccent) {
  const std::optional<QImage> artwork = icons.bundleImage("right_panel_background_icon");
  ASSERT_TRUE(artwork);
  EXPECT_EQ(artwork->size(), QSize(400, 400));  // a 200-point square at 2x
  EXPECT_EQ(artwork->devicePixelRatio(), 2);
  EXPECT_TRUE(hasVisiblePixels(*artwork));
  EXPECT_FALSE(icons.bundleImage("no_such_artwork"));
  // The path ends in the name of real artwork, but the argument has to be a plain name.
  EXPECT_FALSE(icons.bundleImage("../artwork/right_panel_background_icon"));

  // The macro must expand to a string literal, because it is joined to the text after it at
  // compile time.
  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/switcher_ui");
  ASSERT_TRUE(QDir().mkpath(dir));
  for (const auto mode : {SwitcherColorMode::dark, SwitcherColorMode::light}) {
    SwitcherViewEnvironment env = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, mode);
    // The environment holds only a pointer; the provider belongs to the fixture and outlives it.
    env.icons = &icons;
    // A default view has no application, so its body is the placeholder with the artwork.
    const View panel = WindowsPanelView{}.body(env);
    const QSizeF size(560, 536);
    const LayoutTree tree(panel, size);
    const QImage image = renderToImage(panel, size, 2);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/empty-windows-panel-") + rawValue(mode) + QStringLiteral(".png")));

    // Every drawn pixel of the artwork has the accent's hue.
    const QRectF square = tree.find("empty-state-icon")->frame;
    const QColor accent = env.color(env.palette().selectionBorderStart).qcolor();
    int drawn = 0;
    // Frames are in points and the image is drawn at 2x, so coordinates are doubled. Steps of 3 in
    // both directions sample about one pixel in nine.
    for (int y = int(square.top() * 2); y < int(square.bottom() * 2); y += 3)
      for (int x = int(square.left() * 2); x < int(square.right() * 2); x += 3) {
        const QColor pixel = image.pixelColor(x, y);
        // Skips empty and faint pixels; at low alpha, rounding can shift the hue.
        if (pixel.alpha() < 200) continue;
        ++drawn;
        EXPECT_NEAR(pixel.hsvHue(), accent.hsvHue(), 3) << x << "," << y;
      }
    // Without this count an artwork that was never drawn would pass, since the loop would have
    // compared nothing.
    EXPECT_GT(drawn, 100);
  }
}

}  // namespace
}  // namespace quorvix
