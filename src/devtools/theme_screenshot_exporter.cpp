/*
 * Draws one fixed set of made-up applications and windows in each theme and colour mode, and saves
 * the pictures with a manifest. runThemeScreenshotExport turns the outcome of exportScreenshots
 * into an exit status and console text. The export prepares the folder, builds the fixture once,
 * then takes each theme and mode through a view, an image and PNG bytes to a file, and writes the
 * manifest last. Steps that can fail return an optional error, where an empty one means success,
 * and the first error ends the run. The exporter itself holds only the icon source.
 */
#include "devtools/theme_screenshot_exporter.h"

#include "devtools/mock_scenario_fixtures.h"
#include "launcher/default_launcher_items.h"
#include "switcher_ui/switcher_surface_view.h"
#include "view/layout_tree.h"
#include "windows/shortcut_code.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorvix {
namespace {

namespace fs = std::filesystem;

// Taken from each side, this leaves the surface 1216 - 56 = 1160 by 704 - 56 = 648 points.
constexpr qreal kSurfacePadding = 28;
constexpr int kIconPixels = 128;  // 64 points at 2x

// The texts are UTF-8 and must be read with fromUtf8, since some titles hold a long dash.
struct FixtureRow {
  const char* displayName;
  const char* bundleIdentifier;
  std::vector<const char*> windowTitles;
};

// The table is built on first use and never changes afterwards, so makeFixture can keep pointers
// to its rows.
const std::vector<FixtureRow>& fixtureRows() {
  static const std::vector<FixtureRow> rows = {
      {"Visual Studio Code", "com.microsoft.VSCode",
       {"main.rs — tiling-engine", "layout.rs — tiling-engine", "settings.json"}},
      {"Safari", "com.apple.Safari", {"Release Notes", "Design Tokens"}},
      {"Terminal", "com.apple.Terminal", {"zsh — ~/Projects", "npm run dev"}},
      {"Finder", "com.apple.finder", {"Projects", "Downloads"}},
      {"Xcode", "com.apple.dt.Xcode", {"Weather.xcodeproj", "ForecastView.swift"}},
      {"Notes", "com.apple.Notes", {"Meeting Notes"}},
      {"Mail", "com.apple.mail", {"Inbox"}},
      {"Messages", "com.apple.MobileSMS", {"Family"}},
      {"System Settings", "com.apple.systempreferences", {"Appearance"}},
      {"Music", "com.apple.Music", {"Focus Mix"}},
      {"Preview", "com.apple.Preview", {"Wireframes.pdf"}},
      {"Calendar", "com.apple.iCal", {"Week 12"}},
  };
  return rows;
}

// Compared with the display name exactly. If no row has this name, the first application is
// selected instead.
const QString kSelectedApplicationName = QStringLiteral("Xcode");

// Fixed shortcut letters by bundle identifier. They put their applications first in the fixture
// and are withheld from the codes generated for the others.
const QMap<QString, QString>& reservedLetters() {
  static const QMap<QString, QString> letters = {
      {QStringLiteral("com.microsoft.VSCode"), QStringLiteral("c")},
      {QStringLiteral("com.apple.Notes"), QStringLiteral("n")},
      {QStringLiteral("com.apple.dt.Xcode"), QStringLiteral("x")},
  };
  return letters;
}

// Falls back to the stock icon when there is no provider, no icon for the identifier, or a null
// image. Other sizes are scaled with their proportions kept, so 256 × 128 becomes 128 × 64.
QImage fixtureIcon(const QString& bundleIdentifier, const IconProviding* icons) {
  if (icons) {
    if (std::optional<QImage> icon = icons->applicationIcon(bundleIdentifier)) {
      if (icon->isNull()) return fallbackApplicationIcon();
      QImage sized = icon->size() == QSize(kIconPixels, kIconPixels)
                         ? *icon
                         : icon->scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      // With a ratio of 1 the image's size is counted in plain pixels, whatever ratio the provider
      // had set.
      sized.setDevicePixelRatio(1);
      return sized;
    }
  }
  return fallbackApplicationIcon();
}

// Rounds up and never goes below one page: with 5 per page, 12 items give (12 + 4) / 5 = 3, and 0
// items give 1. perPage must be positive.
int pageCount(size_t count, int perPage) {
  return std::max(1, static_cast<int>((count + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage)));
}

QString systemReason(const std::error_code& ec) { return QString::fromLocal8Bit(ec.message()); }

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any step
// leaves an existing file at the path as it was. A short write counts as a failure too.
std::optional<ThemeScreenshotExporterError> writeAtomically(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::fileWriteFailed, path, file.errorString());
  }
  return std::nullopt;
}

std::optional<ThemeScreenshotExporterError> createDirectory(const QString& path) {
  std::error_code ec;
  const fs::path target = path.toStdString();
  fs::create_directories(target, ec);
  std::error_code statusError;
  // Success is judged by whether a directory stands at the path, so one that already existed is
  // fine. The check has its own error code in order to keep the reason from the creation attempt.
  if (fs::is_directory(target, statusError)) return std::nullopt;
  // Gives a reason when creation reported none and yet the path is no directory.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::directoryCreationFailed, path, systemReason(ec));
}

bool isEarlierImage(const fs::directory_entry& entry) {
  const QString name = QString::fromStdString(entry.path().filename().string());
  if (!name.startsWith(kThemeScreenshotPrefix) || !name.endsWith(QLatin1String(".png"))) return false;
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder counts as a link, and removing it
  // leaves the folder alone. An entry whose status cannot be read is not taken for an image.
  const fs::file_type type = entry.symlink_status(ec).type();
  return !ec && (type == fs::file_type::regular || type == fs::file_type::symlink);
}

std::optional<ThemeScreenshotExporterError> removeEarlierImages(const QString& directory) {
  std::error_code ec;
  fs::directory_iterator it(directory.toStdString(), ec);
  if (ec) {
    return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::directoryListingFailed, directory,
                                        systemReason(ec));
  }
  // Paths are gathered first and removed afterwards, because it is unspecified whether a running
  // directory iterator notices entries that are removed.
  std::vector<fs::path> earlier;
  // A failed increment turns the iterator into the end iterator, so the loop stops and ec has to
  // be checked after it. Nothing has been removed at that point.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (isEarlierImage(*it)) earlier.push_back(it->path());
  }
  if (ec) {
    return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::directoryListingFailed, directory,
                                        systemReason(ec));
  }
  for (const fs::path& path : earlier) {
    // remove returns false without an error when the path is already gone, which is as good as
    // removed. Only a set error code stops the export.
    if (!fs::remove(path, ec) && ec) {
      return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::fileRemovalFailed,
                                          QString::fromStdString(path.string()), systemReason(ec));
    }
  }
  return std::nullopt;
}

// Writes the value as a quoted JSON string. It goes by code points, not UTF-16 units, so a
// character made of a surrogate pair comes out as one UTF-8 sequence.
void appendJSONString(QByteArray& out, const QString& value) {
  out += '"';
  for (const char32_t c : value.toUcs4()) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u" + QByteArray::number(static_cast<uint>(c), 16).rightJustified(4, '0');
        } else {
          out += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
  }
  out += '"';
}

}  // namespace

QString ThemeScreenshotExporterError::caseName() const {
  switch (kind_) {
    case Kind::bitmapCreationFailed: return QStringLiteral("bitmapCreationFailed");
    case Kind::pngEncodingFailed: return QStringLiteral("pngEncodingFailed");
    case Kind::directoryCreationFailed: return QStringLiteral("directoryCreationFailed");
    case Kind::directoryListingFailed: return QStringLiteral("directoryListingFailed");
    case Kind::fileRemovalFailed: return QStringLiteral("fileRemovalFailed");
    case Kind::fileWriteFailed: return QStringLiteral("fileWriteFailed");
  }
  return {};
}

// The bitmap and PNG cases end with a full stop because they are created without a system reason;
// the others end with that reason.
QString ThemeScreenshotExporterError::description() const {
  switch (kind_) {
    case Kind::bitmapCreationFailed: return QStringLiteral("Could not create a bitmap for ") + path_ + QLatin1Char('.');
    case Kind::pngEncodingFailed: return QStringLiteral("Could not encode PNG data for ") + path_ + QLatin1Char('.');
    case Kind::directoryCreationFailed:
      return QStringLiteral("Could not create the folder ") + path_ + QStringLiteral(": ") + reason_;
    case Kind::directoryListingFailed:
      return QStringLiteral("Could not list the folder ") + path_ + QStringLiteral(": ") + reason_;
    case Kind::fileRemovalFailed: return QStringLiteral("Could not remove ") + path_ + QStringLiteral(": ") + reason_;
    case Kind::fileWriteFailed: return QStringLiteral("Could not write ") + path_ + QStringLiteral(": ") + reason_;
  }
  return {};
}

QString ThemeScreenshotExporterError::textualForm() const {
  // The URL is fully encoded, so a space in the path appears as %20 and the text holds no raw
  // spaces from the path.
  QString text = caseName() + QLatin1Char('(') + fileURL().toString(QUrl::FullyEncoded) + QLatin1Char(')');
  if (!reason_.isEmpty()) text += QStringLiteral(": ") + reason_;
  return text;
}

// Puts a dash before each capital except a leading one and lowers it: someTheme becomes
// some-theme. Neighbouring capitals are split as well, so ABC becomes a-b-c.
QString ThemeScreenshotExporter::kebabCaseName(SwitcherThemeChoice choice) {
  QString out;
  for (const QChar c : rawValue(choice)) {
    if (c.isUpper()) {
      if (!out.isEmpty()) out += QLatin1Char('-');
      out += c.toLower();
    } else {
      out += c;
    }
  }
  return out;
}

// The prefix and the ending must stay in line with isEarlierImage, or the next export would leave
// these files behind.
QString ThemeScreenshotExporter::fileName(SwitcherThemeChoice choice, SwitcherColorMode mode) {
  return kThemeScreenshotPrefix + kebabCaseName(choice) + QLatin1Char('-') + rawValue(mode) + QStringLiteral(".png");
}

// An empty list gives an opening bracket, a newline and a closing bracket. Commas go only between
// members and between items, never after the last.
QByteArray ThemeScreenshotExporter::encodeManifest(const std::vector<ThemeScreenshotManifestItem>& items) {
  QByteArray out = "[\n";
  for (size_t k = 0; k < items.size(); ++k) {
    const ThemeScreenshotManifestItem& item = items[k];
    // In sorted key order.
    const std::pair<const char*, const QString*> members[] = {
        {"colorMode", &item.colorMode}, {"fileName", &item.fileName}, {"theme", &item.theme}, {"title", &item.title}};
    out += "  {\n";
    for (size_t m = 0; m < std::size(members); ++m) {
      out += "    ";
      appendJSONString(out, QString::fromLatin1(members[m].first));
      out += " : ";
      appendJSONString(out, *members[m].second);
      out += m + 1 < std::size(members) ? ",\n" : "\n";
    }
    out += k + 1 < items.size() ? "  },\n" : "  }\n";
  }
  out += "]";
  return out;
}

// Builds the applications, their windows and the first page of each. Applications with a reserved
// letter come first in letter order, here Visual Studio Code (c), Notes (n) and Xcode (x),
// followed by the rest in table order from Safari to Calendar.
ThemeScreenshotFixture ThemeScreenshotExporter::makeFixture() const {
  const QMap<QString, QString>& reserved = reservedLetters();

  std::vector<const FixtureRow*> ordered;
  for (const FixtureRow& row : fixtureRows()) {
    if (reserved.contains(QString::fromUtf8(row.bundleIdentifier))) ordered.push_back(&row);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [&](const FixtureRow* a, const FixtureRow* b) {
    return reserved.value(QString::fromUtf8(a->bundleIdentifier)) < reserved.value(QString::fromUtf8(b->bundleIdentifier));
  });
  for (const FixtureRow& row : fixtureRows()) {
    if (!reserved.contains(QString::fromUtf8(row.bundleIdentifier))) ordered.push_back(&row);
  }

  ThemeScreenshotFixture fixture;
  fixture.launchers = defaultLauncherItems();
  // Shared by the applications without a reserved letter, so a generated code is not handed out
  // twice.
  int counter = 0;
  for (const FixtureRow* row : ordered) {
    const QString name = QString::fromUtf8(row->displayName);
    const QString bundleIdentifier = QString::fromUtf8(row->bundleIdentifier);
    // Empty for an application without a reserved letter, which then takes the next generated
    // code.
    QString code = reserved.value(bundleIdentifier);
    if (code.isEmpty()) {
      // Codes equal to a reserved letter are skipped, otherwise two applications could answer to
      // the same one.
      const QList<QString> taken = reserved.values();
      while (taken.contains(shortcutCodeForIndex(counter))) ++counter;
      // The increment moves past the code just used, so the next application starts its search
      // after it.
      code = shortcutCodeForIndex(counter++);
    }
    auto application =
        std::make_shared<SwitcherApplication>(name, bundleIdentifier, fixtureIcon(bundleIdentifier, icons_), code);
    std::vector<SwitcherWindow> windows;
    for (size_t i = 0; i < row->windowTitles.size(); ++i) {
      const QString text = QString::fromUtf8(row->windowTitles[i]);
      const int index = static_cast<int>(i);
      SwitcherWindow window;
      // Spreads the windows over two displays and three spaces: indexes 0, 1 and 2 get displays 1,
      // 2, 1 and spaces 1, 2, 3.
      window.displayIndex = index % 2 + 1;
      window.spaceIndex = index % 3 + 1;
      window.isCurrentSpace = true;
      window.title = mockWindowTitle(text, bundleIdentifier);
      window.subtitle = mockWindowSubtitle(text, bundleIdentifier, name);
      window.shortcutCode = shortcutCodeForIndex(index);
      // The application's code followed by the window's own, so windows at the same index in
      // different applications keep different full codes.
      window.fullShortcutCode = code + window.shortcutCode;
      window.appIcon = application->storedIcon;
      window.isMock = true;
      window.activationMessage = QStringLiteral("Focused ") + name + QStringLiteral(" -> ") + window.title;
      windows.push_back(std::move(window));
    }
    application->windows.set(std::move(windows));
    fixture.applications.push_back(std::move(application));
  }

  // front needs at least one application, which the fixed table provides. The loop then replaces
  // this default if the named application is found.
  fixture.selectedApplication = fixture.applications.front();
  for (const SwitcherApplicationRef& application : fixture.applications) {
    if (application->storedDisplayName == kSelectedApplicationName) {
      fixture.selectedApplication = application;
      break;
    }
  }

  // Only the first page is listed as visible; screenshotView takes the total and the page count
  // from the full list.
  for (size_t k = 0; k < fixture.applications.size() && k < static_cast<size_t>(kApplicationsPerPage); ++k) {
    const SwitcherApplicationRef& application = fixture.applications[k];
    // True where the code came from the reserved table, as for Xcode with x.
    const bool assigned = reserved.value(application->storedBundleIdentifier.value_or(QString())) == application->shortcutCode;
    fixture.visibleApplications.push_back({application, application->shortcutCode, assigned});
  }

  // The code shown in the visible row wins; the application's own code is kept when the selection
  // is not on this page.
  QString selectedCode = fixture.selectedApplication->shortcutCode;
  for (const DisplayedApplication& row : fixture.visibleApplications) {
    if (row.application == fixture.selectedApplication) selectedCode = row.shortcutCode;
  }
  const std::vector<SwitcherWindow> page = windowPageSlice(0, kWindowsPerPage, fixture.selectedApplication->windows.get());
  for (size_t k = 0; k < page.size(); ++k) {
    // Codes count from the start of the page, and the full code puts the selected application's
    // code in front.
    const QString code = shortcutCodeForIndex(static_cast<int>(k));
    fixture.visibleWindows.push_back({page[k], code, selectedCode + code});
  }
  return fixture;
}

SwitcherViewEnvironment ThemeScreenshotExporter::environment(const SwitcherTheme& theme, SwitcherColorMode mode) const {
  SwitcherViewEnvironment env;
  // Only the address is kept, so the theme must outlive the environment and whatever is built from
  // it. In exportScreenshots the theme passed in lives until renderPNG returns.
  env.theme = &theme;
  env.appearance.scheme = mode == SwitcherColorMode::light ? ColorScheme::light : ColorScheme::dark;
  env.icons = icons_;
  return env;
}

View ThemeScreenshotExporter::screenshotView(const ThemeScreenshotFixture& fixture, const SwitcherViewEnvironment& env) const {
  SwitcherSurfaceView surface;
  surface.surfaceCornerRadius = 10;
  surface.launchers = fixture.launchers;
  surface.applications = fixture.visibleApplications;
  surface.totalApplications = static_cast<int>(fixture.applications.size());
  surface.selectedApplicationID = fixture.selectedApplication->id;
  surface.selectedApplication = fixture.selectedApplication;
  surface.windows = fixture.visibleWindows;
  surface.showsWindowTitlePermissionNotice = false;
  // Page 0 matches the slices that makeFixture took for the visible rows; another number here
  // would mislabel them.
  surface.applicationPage = 0;
  // Counted from the full list, so the page indicator reflects the applications that did not fit
  // as well.
  surface.applicationPageCount = pageCount(fixture.applications.size(), kApplicationsPerPage);
  surface.windowPage = 0;
  surface.windowPageCount = pageCount(fixture.selectedApplication->windows.get().size(), kWindowsPerPage);
  // The handlers do nothing, since a picture receives no taps.
  surface.onLauncherTap = [](const LauncherItem&) {};
  surface.onLauncherActionTap = [](const LauncherAction&) {};
  surface.onApplicationTap = [](const SwitcherApplication&) {};
  surface.onWindowTap = [](const SwitcherWindow&) {};
  surface.onEnableWindowTitlePermission = [] {};
  surface.onApplicationPageChange = [](int) {};
  surface.onWindowPageChange = [](int) {};
  return ZStack({Rectangle().fill(ViewColor::clear()), surface.body(env).padding(kSurfacePadding)})
      .frame({.width = kThemeScreenshotWidth, .height = kThemeScreenshotHeight});
}

// Goes from view to image to PNG bytes in memory and touches the disk only in the last step, so a
// failed drawing or encoding leaves the file at the path unchanged.
std::optional<ThemeScreenshotExporterError> ThemeScreenshotExporter::renderPNG(const ThemeScreenshotFixture& fixture,
                                                                               const SwitcherTheme& theme,
                                                                               SwitcherColorMode mode,
                                                                               const QString& filePath) const {
  // At scale 2 the 1216 × 704 points become 2432 × 1408 pixels.
  const QImage image = renderToImage(screenshotView(fixture, environment(theme, mode)),
                                     QSizeF(kThemeScreenshotWidth, kThemeScreenshotHeight), kThemeScreenshotScale);
  if (image.isNull())
    return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::bitmapCreationFailed, filePath);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG") || png.isEmpty())
    return ThemeScreenshotExporterError(ThemeScreenshotExporterError::Kind::pngEncodingFailed, filePath);
  return writeAtomically(filePath, png);
}

ThemeScreenshotExportResult ThemeScreenshotExporter::exportScreenshots(const QString& directory) const {
  // Made absolute and clean up front, because the path is reused in the file list and in the URLs
  // of error texts.
  const QString dir = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
  ThemeScreenshotExportResult result;
  // Stores the error and tests it in one step. Without a directory there is no old manifest to
  // remove, so this path does not need fail.
  if ((result.error = createDirectory(dir))) return result;
  const QString manifestPath = dir + QLatin1Char('/') + kThemeScreenshotManifestName;
  // Works on result by reference and returns a copy, so the caller gets the images written so far
  // along with the error.
  auto fail = [&](ThemeScreenshotExporterError error) {
    // The old manifest would describe images that are gone or from another export.
    QFile::remove(manifestPath);
    result.error = std::move(error);
    return result;
  };
  if (auto error = removeEarlierImages(dir)) return fail(*error);

  // One fixture serves the whole run, so the pictures differ only by theme and mode.
  const ThemeScreenshotFixture fixture = makeFixture();
  std::vector<ThemeScreenshotManifestItem> manifest;
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) {
    for (SwitcherColorMode mode : allSwitcherColorModes) {
      const QString name = fileName(choice, mode);
      const QString path = dir + QLatin1Char('/') + name;
      if (auto error = renderPNG(fixture, theme(choice, mode), mode, path)) return fail(*error);
      // Added only after the image is on disk, so the manifest and the file list name the same
      // images in the same order.
      manifest.push_back({rawValue(choice), title(choice), rawValue(mode), name});
      result.files.push_back(path);
    }
  }
  // Written last, so a new manifest appears only when the images it lists have been written.
  if (auto error = writeAtomically(manifestPath, encodeManifest(manifest))) return fail(*error);
  return result;
}

// A failure gives status 1 and one line on standard error, in the textual form with the case name
// and URL. Success keeps status 0 and reports the number of images and the folder, normalized the
// same way as in exportScreenshots.
ThemeScreenshotExportReport runThemeScreenshotExport(const QString& directory, const IconProviding* icons) {
  const ThemeScreenshotExportResult result = ThemeScreenshotExporter(icons).exportScreenshots(directory);
  ThemeScreenshotExportReport report;
  if (result.error) {
    report.exitStatus = 1;
    report.standardError =
        QStringLiteral("Failed to export theme screenshots: ") + result.error->textualForm() + QLatin1Char('\n');
    return report;
  }
  report.standardOutput = QStringLiteral("Exported ") + QString::number(result.files.size()) +
                          QStringLiteral(" theme screenshots to ") + QDir::cleanPath(QFileInfo(directory).absoluteFilePath()) +
                          QLatin1Char('\n');
  return report;
}

}  // namespace quorvix
