// The screenshot export: fixture order and codes, file names, the manifest's bytes, and what happens to a
// directory's earlier contents when an export succeeds or fails.
#include "devtools/theme_screenshot_exporter.h"

#include "switcher_ui/icon_providing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Knows a single application, so a fixture built with it contains both a provided icon and
// fallbacks. The image is 512 pixels wide, larger than the size the rows keep, so the scaling is
// exercised too.
class OneIconProvider final : public IconProviding {
 public:
  std::optional<QImage> applicationIcon(const QString& id) const override {
    if (id != QLatin1String("com.apple.Safari")) return std::nullopt;
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 120, 240));
    return image;
  }
  std::optional<QImage> namedImage(const QString&) const override { return std::nullopt; }
  std::optional<QImage> fileIcon(const QString&) const override { return std::nullopt; }
  std::optional<QImage> bundleImage(const QString&) const override { return std::nullopt; }
};

// A file that can't be opened gives an empty array, the same as an empty file. The callers compare
// with known contents or parse the result, so a missing file still fails their checks.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function. A failed open leaves this helper but
// not the calling test. The file is closed when the helper returns, so its bytes are on hand for
// the export.
void writeFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(data);
}

// Hidden and system entries are listed as well, so a leftover temporary file or a broken link
// would show up in the counts. Sorting by name lets callers compare whole lists.
QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(ThemeScreenshotFixtureTest, ReservedRowsComeFirstAndTheOthersSkipTheirLetters) {
  OneIconProvider icons;
  const ThemeScreenshotFixture fixture = ThemeScreenshotExporter(&icons).makeFixture();

  QStringList names, codes, assigned;
  for (const DisplayedApplication& row : fixture.visibleApplications) {
    names << row.application->storedDisplayName;
    codes << row.shortcutCode;
    if (row.isAssignedShortcut) assigned << row.shortcutCode;
  }
  // The first three rows are the ones with reserved letters, in the order c, n, x; the other nine
  // follow.
  EXPECT_EQ(names, (QStringList{"Visual Studio Code", "Notes", "Xcode", "Safari", "Terminal", "Finder", "Mail",
                                "Messages", "System Settings", "Music", "Preview", "Calendar"}));
  // The other rows take letters from a onwards and skip the reserved ones: Safari gets a, Terminal
  // b, and Finder d because c is taken. Nine rows end at j, before n or x is reached.
  EXPECT_EQ(codes.join(','), QStringLiteral("c,n,x,a,b,d,e,f,g,h,i,j"));
  EXPECT_EQ(assigned, (QStringList{"c", "n", "x"}));
  ASSERT_EQ(fixture.applications.size(), 12u);
  EXPECT_EQ(fixture.launchers.size(), 10);

  ASSERT_TRUE(fixture.selectedApplication);
  EXPECT_EQ(fixture.selectedApplication->storedDisplayName, QStringLiteral("Xcode"));
  ASSERT_EQ(fixture.visibleWindows.size(), 2u);
  EXPECT_EQ(fixture.visibleWindows[0].shortcutCode, QStringLiteral("a"));
  // The selected application's x comes before the window's own letter.
  EXPECT_EQ(fixture.visibleWindows[0].fullShortcutCode, QStringLiteral("xa"));
  EXPECT_EQ(fixture.visibleWindows[1].fullShortcutCode, QStringLiteral("xb"));
  // The message here uses a plain "->", whereas the lab's mock records use the arrow character
  // U+2192. A shared helper would have to keep the two apart.
  EXPECT_EQ(fixture.visibleWindows[1].window.activationMessage,
            QStringLiteral("Focused Xcode -> ") + fixture.visibleWindows[1].window.title);
  EXPECT_EQ(fixture.visibleWindows[1].window.displayIndex, 2);
  EXPECT_EQ(fixture.visibleWindows[1].window.spaceIndex, 2);
  EXPECT_FALSE(fixture.visibleWindows[1].window.isFullScreen);
  EXPECT_TRUE(fixture.visibleWindows[1].window.isCurrentSpace);

  // The editor's titles split at the separator; its title without one keeps the name as subtitle.
  const auto& editor = fixture.applications.front()->windows.get();
  ASSERT_EQ(editor.size(), 3u);
  EXPECT_EQ(editor[0].title, QStringLiteral("main.rs"));
  EXPECT_EQ(editor[0].subtitle, QStringLiteral("tiling-engine"));
  EXPECT_EQ(editor[2].subtitle, QStringLiteral("Visual Studio Code"));
  // Index 5 is Finder in the order checked above.
  EXPECT_EQ(fixture.applications[5]->windows.get().front().subtitle, QStringLiteral("Finder"));

  // An installed application's icon is sized to 64 points at 2x; the others get the fallback symbol.
  ASSERT_TRUE(fixture.applications[3]->storedIcon);
  // 64 points at two pixels each make 128, reduced here from the provider's 512.
  EXPECT_EQ(fixture.applications[3]->storedIcon->size(), QSize(128, 128));
  // The source has one flat colour, so scaling must leave the centre pixel exactly as it was.
  EXPECT_EQ(fixture.applications[3]->storedIcon->pixelColor(64, 64), QColor(20, 120, 240));
  ASSERT_TRUE(fixture.applications[0]->storedIcon);
  EXPECT_NE(fixture.applications[0]->storedIcon->pixelColor(64, 64), QColor(20, 120, 240));
  // Equal cache keys show that the window shares the application's image and has no copy of its
  // own.
  EXPECT_EQ(fixture.applications[0]->windows.get().front().appIcon->cacheKey(),
            fixture.applications[0]->storedIcon->cacheKey());
}

TEST(ThemeScreenshotExporterTest, KebabCaseNamesAndFileNames) {
  // Ten themes in two modes give the twenty images of a full export. Of these names only
  // tokyoNight has a capital inside, which becomes a hyphen and a small letter.
  const std::pair<SwitcherThemeChoice, const char*> cases[] = {
      {SwitcherThemeChoice::original, "original"},     {SwitcherThemeChoice::lean, "lean"},
      {SwitcherThemeChoice::violet, "violet"},         {SwitcherThemeChoice::github, "github"},
      {SwitcherThemeChoice::dracula, "dracula"},       {SwitcherThemeChoice::nord, "nord"},
      {SwitcherThemeChoice::catppuccin, "catppuccin"}, {SwitcherThemeChoice::tokyoNight, "tokyo-night"},
      {SwitcherThemeChoice::gruvbox, "gruvbox"},       {SwitcherThemeChoice::solarized, "solarized"},
  };
  for (const auto& [choice, name] : cases) EXPECT_EQ(ThemeScreenshotExporter::kebabCaseName(choice), QLatin1String(name));
  EXPECT_EQ(ThemeScreenshotExporter::fileName(SwitcherThemeChoice::tokyoNight, SwitcherColorMode::light),
            QStringLiteral("quorvix-theme-tokyo-night-light.png"));
}

TEST(ThemeScreenshotExporterTest, ManifestBytesFollowTheFixedLayout) {
  // Each entry lists theme, title, mode and file name, while the output sorts its keys by name, so
  // colorMode comes first. The second title holds a quote, a slash and a backslash to cover the
  // escapes.
  const QByteArray bytes = ThemeScreenshotExporter::encodeManifest({
      {"original", "Original", "dark", "quorvix-theme-original-dark.png"},
      {"tokyoNight", "Tokyo \"Night\"/\\", "light", "quorvix-theme-tokyo-night-light.png"},
  });
  // The bytes are compared, not the parsed values, so the blank before each colon, the indent of
  // two and the missing final newline all count. The slash is written as \/, and every backslash
  // is doubled once more for the C++ literal.
  const QByteArray golden =
      "[\n"
      "  {\n"
      "    \"colorMode\" : \"dark\",\n"
      "    \"fileName\" : \"quorvix-theme-original-dark.png\",\n"
      "    \"theme\" : \"original\",\n"
      "    \"title\" : \"Original\"\n"
      "  },\n"
      "  {\n"
      "    \"colorMode\" : \"light\",\n"
      "    \"fileName\" : \"quorvix-theme-tokyo-night-light.png\",\n"
      "    \"theme\" : \"tokyoNight\",\n"
      "    \"title\" : \"Tokyo \\\"Night\\\"\\/\\\\\"\n"
      "  }\n"
      "]";
  EXPECT_EQ(bytes, golden);
  QJsonParseError error;
  // Parsing shows that the fixed layout is also valid JSON, which a comparison with a handwritten
  // text can't prove.
  QJsonDocument::fromJson(bytes, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError);
}

// One whole export (twenty images take a few seconds), run as the export mode runs it: a relative
// directory, the output line, then every file and the manifest.
TEST(ThemeScreenshotExportTest, ExportsIntoADirectoryWithEarlierContents) {
  QTemporaryDir dir;
  const QString root = dir.path() + QStringLiteral("/build/theme-screenshots");
  // This makes a folder with an image's name, and with it the parent directories that the files
  // below need.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/quorvix-theme-folder.png")));
  writeFile(root + QStringLiteral("/quorvix-theme-folder.png/inside.txt"), "keep");
  writeFile(root + QStringLiteral("/quorvix-theme-retired-dark.png"), "old image");
  writeFile(root + QStringLiteral("/quorvix-theme-notes.txt"), "not an image");
  writeFile(root + QStringLiteral("/notes.txt"), "unrelated");
  writeFile(root + QStringLiteral("/theme-screenshots.json"), "[]");
  // The link points at notes.txt. The export has to remove the link itself and leave its target's
  // contents alone.
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/notes.txt"), root + QStringLiteral("/quorvix-theme-link.png")));

  OneIconProvider icons;
  const QString previous = QDir::currentPath();
  // The relative path given to the export is resolved against the current directory, which belongs
  // to the whole process. It is put back straight after the call, before any check can end the
  // test.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const ThemeScreenshotExportReport report = runThemeScreenshotExport(QStringLiteral("build/theme-screenshots"), &icons);
  QDir::setCurrent(previous);
  EXPECT_EQ(report.exitStatus, 0);
  EXPECT_TRUE(report.standardError.isEmpty()) << report.standardError.toStdString();
  // The message gives the full path although a relative one was passed. The canonical form is used
  // because the temporary directory may itself be reached through a link.
  EXPECT_EQ(report.standardOutput, QStringLiteral("Exported 20 theme screenshots to ") + QDir(root).canonicalPath() +
                                       QLatin1Char('\n'));

  // Earlier images and links named like images go; a folder so named, other names and other files stay.
  const QStringList left = entries(root);
  EXPECT_FALSE(left.contains(QStringLiteral("quorvix-theme-retired-dark.png")));
  EXPECT_FALSE(left.contains(QStringLiteral("quorvix-theme-link.png")));
  EXPECT_TRUE(left.contains(QStringLiteral("quorvix-theme-notes.txt")));
  EXPECT_EQ(readAll(root + QStringLiteral("/notes.txt")), QByteArray("unrelated"));
  EXPECT_EQ(readAll(root + QStringLiteral("/quorvix-theme-folder.png/inside.txt")), QByteArray("keep"));
  // Hidden entries are counted too, so an unfinished temporary file would make this 25.
  EXPECT_EQ(left.size(), 20 + 4);  // images, manifest, notes.txt, the other .txt and the folder

  const QByteArray bytes = readAll(root + QStringLiteral("/theme-screenshots.json"));
  const QJsonArray items = QJsonDocument::fromJson(bytes).array();
  ASSERT_EQ(items.size(), 20);
  QStringList names;
  for (int k = 0; k < 20; ++k) {
    const QJsonObject item = items.at(k).toObject();
    EXPECT_EQ(item.keys(), (QStringList{"colorMode", "fileName", "theme", "title"}));
    // Each theme takes two neighbouring places, dark first, so entry k belongs to theme k / 2 and
    // an even k is dark.
    EXPECT_EQ(item.value("colorMode").toString(), k % 2 == 0 ? QStringLiteral("dark") : QStringLiteral("light"));
    names << item.value("fileName").toString();
    EXPECT_TRUE(left.contains(names.last())) << names.last().toStdString();
  }
  EXPECT_EQ(names.first(), QStringLiteral("quorvix-theme-original-dark.png"));
  // Tokyo Night is the eighth theme, at index 7, so its images are 14 for dark and 15 for light.
  EXPECT_EQ(names.at(15), QStringLiteral("quorvix-theme-tokyo-night-light.png"));
  EXPECT_EQ(names.last(), QStringLiteral("quorvix-theme-solarized-light.png"));
  EXPECT_EQ(items.at(14).toObject().value("theme").toString(), QStringLiteral("tokyoNight"));
  EXPECT_EQ(items.at(14).toObject().value("title").toString(), QStringLiteral("Tokyo Night"));
  // Parsing hides the spacing, so the start of the written file is compared as bytes as well.
  EXPECT_TRUE(bytes.startsWith("[\n  {\n    \"colorMode\" : \"dark\",\n    \"fileName\" : "
                               "\"quorvix-theme-original-dark.png\",\n    \"theme\" : \"original\",\n"
                               "    \"title\" : \"Original\"\n  },\n  {\n"));

  // The surface on a clear canvas: nothing beyond its shadow, the panels nearly opaque; the modes differ.
  const QImage dark(root + QStringLiteral("/quorvix-theme-nord-dark.png"));
  const QImage light(root + QStringLiteral("/quorvix-theme-nord-light.png"));
  ASSERT_EQ(dark.size(), QSize(2432, 1408));
  // This point near the corner lies outside the surface and its shadow, so it has to stay fully
  // transparent.
  EXPECT_EQ(dark.pixelColor(4, 4).alpha(), 0);
  EXPECT_GT(dark.pixelColor(2432 / 2, 1408 / 2).alpha(), 240);
  // Both pictures are read at the same point, so the comparison relies on the two modes having the
  // same layout.
  EXPECT_LT(dark.pixelColor(300, 700).lightness(), light.pixelColor(300, 700).lightness());
}

TEST(ThemeScreenshotExportFailureTest, AnOrdinaryFileAsTheDirectoryFailsAndWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/taken");
  writeFile(path, "a file");
  const ThemeScreenshotExportResult result = ThemeScreenshotExporter().exportScreenshots(path);
  // The error is dereferenced on the next line, so the test has to stop here if there is none.
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind(), ThemeScreenshotExporterError::Kind::directoryCreationFailed);
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(readAll(path), QByteArray("a file"));
  // The file still stands alone in its directory, so the failed export has left nothing beside it.
  EXPECT_EQ(entries(dir.path()), QStringList{"taken"});
}

TEST(ThemeScreenshotExportFailureTest, APathUnderAnOrdinaryFileCannotBeCreated) {
  // Root may write anywhere, but not below a regular file.
  QTemporaryDir dir;
  writeFile(dir.path() + QStringLiteral("/file"), "x");
  const ThemeScreenshotExportReport report = runThemeScreenshotExport(dir.path() + QStringLiteral("/file/shots"), nullptr);
  EXPECT_EQ(report.exitStatus, 1);
  EXPECT_TRUE(report.standardOutput.isEmpty());
  const QString url = QUrl::fromLocalFile(dir.path() + QStringLiteral("/file/shots")).toString();
  // Only the start of the message is fixed: the error's name and the path as a file URL. The
  // reason after the colon is left open.
  EXPECT_TRUE(report.standardError.startsWith(QStringLiteral("Failed to export theme screenshots: directoryCreationFailed(") +
                                              url + QStringLiteral("): ")))
      << report.standardError.toStdString();
  EXPECT_TRUE(report.standardError.endsWith(QLatin1Char('\n')));
  // Together with the check above, this makes the whole error a single line that ends in a
  // newline.
  EXPECT_EQ(report.standardError.count(QLatin1Char('\n')), 1);
}

TEST(ThemeScreenshotExportFailureTest, AFailedImageWriteKeepsEarlierImagesAndDropsTheStaleManifest) {
  // A folder where the third image goes: it is never removed, and no file can replace it.
  QTemporaryDir dir;
  // The order of export is original dark, original light, then lean dark, so two images are
  // written before this folder stops the third.
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/quorvix-theme-lean-dark.png")));
  writeFile(dir.path() + QStringLiteral("/theme-screenshots.json"), "[]");
  const ThemeScreenshotExportReport report = runThemeScreenshotExport(dir.path(), nullptr);
  EXPECT_EQ(report.exitStatus, 1);
  EXPECT_TRUE(report.standardOutput.isEmpty());
  const QString url = QUrl::fromLocalFile(dir.path() + QStringLiteral("/quorvix-theme-lean-dark.png")).toString();
  EXPECT_TRUE(report.standardError.startsWith(QStringLiteral("Failed to export theme screenshots: fileWriteFailed(") + url +
                                              QLatin1Char(')')))
      << report.standardError.toStdString();
  // The two finished images stay, and the folder is untouched. The old manifest is gone and no new
  // one is written, so no list is left that names images which don't exist. The exact list also
  // rules out temporary files.
  EXPECT_EQ(entries(dir.path()), (QStringList{"quorvix-theme-lean-dark.png", "quorvix-theme-original-dark.png",
                                             "quorvix-theme-original-light.png"}));
}

TEST(ThemeScreenshotExportFailureTest, ExporterErrorsPrintTheirCaseNameAndFileURL) {
  const ThemeScreenshotExporterError bitmap(ThemeScreenshotExporterError::Kind::bitmapCreationFailed,
                                            QStringLiteral("/out dir/quorvix-theme-lean-dark.png"));
  // The textual form gives the path as a URL, so the blank in "/out dir" becomes %20, while the
  // description below keeps the plain path.
  EXPECT_EQ(bitmap.textualForm(), QStringLiteral("bitmapCreationFailed(file:///out%20dir/quorvix-theme-lean-dark.png)"));
  EXPECT_EQ(bitmap.description(), QStringLiteral("Could not create a bitmap for /out dir/quorvix-theme-lean-dark.png."));
  const ThemeScreenshotExporterError png(ThemeScreenshotExporterError::Kind::pngEncodingFailed, QStringLiteral("/o/x.png"));
  EXPECT_EQ(png.textualForm(), QStringLiteral("pngEncodingFailed(file:///o/x.png)"));
  EXPECT_EQ(png.description(), QStringLiteral("Could not encode PNG data for /o/x.png."));
}

}  // namespace
}  // namespace quorvix
