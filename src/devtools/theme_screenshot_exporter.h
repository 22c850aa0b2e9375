// Renders the real switcher surface over a fixed fixture in every theme and colour mode: twenty PNG images
// and a JSON manifest in one directory. Needs no window: the surface is drawn straight into an image.
#pragma once

#include "launcher/launcher_item.h"
#include "switcher/displayed_rows.h"
#include "switcher_ui/icon_providing.h"
#include "switcher_ui/switcher_view_environment.h"
#include "themes/switcher_theme.h"
#include "view/view.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace quorvix {

inline constexpr qreal kThemeScreenshotWidth = 1216;
inline constexpr qreal kThemeScreenshotHeight = 704;
inline constexpr qreal kThemeScreenshotScale = 2;
inline const QString kThemeScreenshotManifestName = QStringLiteral("theme-screenshots.json");
inline const QString kThemeScreenshotPrefix = QStringLiteral("quorvix-theme-");

struct ThemeScreenshotFixture {
  QList<LauncherItem> launchers;
  std::vector<SwitcherApplicationRef> applications;
  std::vector<DisplayedApplication> visibleApplications;
  SwitcherApplicationRef selectedApplication;
  std::vector<DisplayedWindow> visibleWindows;
};

struct ThemeScreenshotManifestItem {
  QString theme;
  QString title;
  QString colorMode;
  QString fileName;

  bool operator==(const ThemeScreenshotManifestItem&) const = default;
};

// Why an export stopped. The file-system cases carry the system's reason.
class ThemeScreenshotExporterError {
 public:
  enum class Kind {
    bitmapCreationFailed,
    pngEncodingFailed,
    directoryCreationFailed,
    directoryListingFailed,
    fileRemovalFailed,
    fileWriteFailed,
  };

  ThemeScreenshotExporterError(Kind kind, QString path, QString reason = {})
      : kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

  Kind kind() const { return kind_; }
  const QString& path() const { return path_; }
  const QString& reason() const { return reason_; }
  QUrl fileURL() const { return QUrl::fromLocalFile(path_); }
  QString caseName() const;
  // The sentence for a person: "Could not create a bitmap for /path." and the like.
  QString description() const;
  // The case name with the file URL in parentheses, then the system's reason when there is one:
  // "fileWriteFailed(file:///out/quorvix-theme-lean-dark.png): Permission denied".
  QString textualForm() const;

 private:
  Kind kind_;
  QString path_;
  QString reason_;
};

struct ThemeScreenshotExportResult {
  std::vector<QString> files;  // absolute paths of the written images, in export order
  std::optional<ThemeScreenshotExporterError> error;
};

// Main thread only (fonts and the view layer). Stateless between calls.
class ThemeScreenshotExporter {
 public:
  // Application icons come from `icons`; with none every application shows the "app.fill" symbol.
  explicit ThemeScreenshotExporter(const IconProviding* icons = nullptr) : icons_(icons) {}

  // Creates the directory, removes earlier images (regular files and links named quorvix-theme-*.png only,
  // never a folder), writes the twenty images and then the manifest. Stops at the first failure; images
  // written before it stay, and a manifest left from an earlier export is removed so it describes nothing stale.
  ThemeScreenshotExportResult exportScreenshots(const QString& directory) const;

  ThemeScreenshotFixture makeFixture() const;
  // Writes one image atomically; no error means it was written.
  std::optional<ThemeScreenshotExporterError> renderPNG(const ThemeScreenshotFixture& fixture, const SwitcherTheme& theme,
                                                        SwitcherColorMode mode, const QString& filePath) const;
  // The picture of one theme: the padded surface centred on a clear 1216 × 704 point canvas.
  View screenshotView(const ThemeScreenshotFixture& fixture, const SwitcherViewEnvironment& env) const;
  SwitcherViewEnvironment environment(const SwitcherTheme& theme, SwitcherColorMode mode) const;

  static QString kebabCaseName(SwitcherThemeChoice choice);
  static QString fileName(SwitcherThemeChoice choice, SwitcherColorMode mode);
  // A JSON array, two-space indentation, one member per line as `"key" : "value"`, keys sorted, no final newline.
  static QByteArray encodeManifest(const std::vector<ThemeScreenshotManifestItem>& items);

 private:
  const IconProviding* icons_;
};

// The export launch mode: what the process prints and how it ends.
struct ThemeScreenshotExportReport {
  int exitStatus = 0;
  QString standardOutput;  // one line with its newline on success, else empty
  QString standardError;   // one line with its newline on failure, else empty
};

ThemeScreenshotExportReport runThemeScreenshotExport(const QString& directory, const IconProviding* icons);

}  // namespace quorvix
