/*
 * Finds pictures for applications, files, platform image names and the panel's own artwork.
 * Applications and files are first resolved to a path, a bundle's icon name is read from its
 * Info.plist, and that name is then drawn from the current Qt icon theme; artwork takes a separate
 * path through SVG resources. Results, including failed lookups, are kept in caches that this code
 * never clears, so a later change of theme or bundle does not show. The const lookups fill these
 * caches without a lock, so calls must not overlap between threads. The constructor sets the icon
 * theme for the whole process.
 */
#include "switcher_ui/workspace_icon_provider.h"

#include "platform/bundle.h"
#include "platform/workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>

// Resources of a static library must be registered by name, outside any namespace.
static void registerSwitcherUiResources() {
  // The initialiser of a local static runs once, so bundleImage can call this before each uncached
  // lookup at no further cost.
  static const bool registered = [] {
    Q_INIT_RESOURCE(switcher_ui_resources);
    return true;
  }();
  (void)registered;
}

namespace quorvix {

namespace {

// Names come from Info.plist files, outside input: a name with a path separator or a leading dot could
// make the theme lookup read a file outside the theme's folders.
bool isPlainIconName(const QString& name) {
  // "folder-download" passes, while "../x", ".hidden", "a b" and an empty name are refused.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]*$"));
  return plain.match(name).hasMatch();
}

// Platform image names the launcher may ask for, as theme icons.
QString themeNameForNamedImage(const QString& name) {
  static const QHash<QString, QString> names{
      {QStringLiteral("NSFolder"), QStringLiteral("folder")},
      {QStringLiteral("NSComputer"), QStringLiteral("computer")},
      {QStringLiteral("NSNetwork"), QStringLiteral("network-workgroup")},
      {QStringLiteral("NSTrashEmpty"), QStringLiteral("user-trash")},
      {QStringLiteral("NSTrashFull"), QStringLiteral("user-trash-full")},
  };
  // An unknown name gives an empty string, which namedImage turns into no image.
  return names.value(name);
}

// The theme's icon for a folder: the home folder and its standard folders, a volume, any other folder.
QString folderIconName(const QString& modelPath, const QString& home) {
  // These are exact comparisons, so both paths must already be cleaned, without a trailing slash;
  // fileIcon does that for both.
  if (modelPath == home) return QStringLiteral("user-home");
  if (modelPath == home + QStringLiteral("/Desktop")) return QStringLiteral("user-desktop");
  if (modelPath == home + QStringLiteral("/Documents")) return QStringLiteral("folder-documents");
  if (modelPath == home + QStringLiteral("/Downloads")) return QStringLiteral("folder-download");
  // Dropping the last component leaves the parent, so only direct children count: "/Volumes/Disk"
  // matches, while "/Volumes/Disk/a" and "/Volumes" itself get the plain folder.
  if (modelPath.section(QLatin1Char('/'), 0, -2) == QLatin1String("/Volumes")) return QStringLiteral("drive-removable-media");
  return QStringLiteral("folder");
}

}  // namespace

WorkspaceIconProvider::WorkspaceIconProvider(const Workspace& workspace, FileRoots roots, const QString& themeName)
    : workspace_(workspace), roots_(std::move(roots)) {
  // Platforms without a desktop theme (offscreen, a bare X server) search only the resources.
  QStringList searchPaths = QIcon::themeSearchPaths();
  // Found folders go behind the platform's own search paths, which keep their precedence, and a
  // folder already listed is not added twice.
  for (const QString& folder :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
    if (!searchPaths.contains(folder)) searchPaths.append(folder);
  // Both settings are global to Qt, so they are written only if they differ; a second provider
  // with the same theme leaves them alone.
  if (searchPaths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(searchPaths);
  if (QIcon::themeName() != themeName) QIcon::setThemeName(themeName);
}

std::optional<QImage> WorkspaceIconProvider::themeIcon(const QString& iconName) const {
  // The stored value is itself optional: an entry without an image is a remembered miss and is
  // returned without asking the theme again.
  if (const auto found = themeIcons_.constFind(iconName); found != themeIcons_.constEnd()) return *found;
  std::optional<QImage> image;
  if (isPlainIconName(iconName) && QIcon::hasThemeIcon(iconName)) {
    QImage drawn = QIcon::fromTheme(iconName).pixmap(QSize(kIconSize, kIconSize), 1.0).toImage();
    if (!drawn.isNull()) {
      // A theme with only smaller raster sizes gives a smaller image: always answer the same size.
      if (drawn.size() != QSize(kIconSize, kIconSize))
        drawn = drawn.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      image = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
  }
  themeIcons_.insert(iconName, image);
  return image;
}

// An unreadable bundle and one without an icon entry both give an empty name, which is cached like
// any other. The cache key is the model path; only opening the bundle uses the host path.
QString WorkspaceIconProvider::bundleIconName(const QString& modelPath) const {
  if (const auto found = bundleIconNames_.constFind(modelPath); found != bundleIconNames_.constEnd()) return *found;
  QString name;
  if (const std::optional<Bundle> bundle = Bundle::open(roots_.hostPath(modelPath)))
    name = bundle->infoString(QStringLiteral("CFBundleIconFile")).value_or(QString());
  bundleIconNames_.insert(modelPath, name);
  return name;
}

std::optional<QImage> WorkspaceIconProvider::applicationIcon(const QString& bundleIdentifier) const {
  const std::optional<QUrl> location = workspace_.urlForApplicationWithBundleIdentifier(bundleIdentifier);
  if (!location || !location->isLocalFile()) return std::nullopt;
  // Cleaning the path gives the same form of key that fileIcon uses, so both share one cache entry
  // for a bundle.
  const QString name = bundleIconName(QDir::cleanPath(location->toLocalFile()));
  if (name.isEmpty()) return std::nullopt;
  return themeIcon(name);
}

std::optional<QImage> WorkspaceIconProvider::namedImage(const QString& name) const {
  const QString iconName = themeNameForNamedImage(name);
  if (iconName.isEmpty()) return std::nullopt;
  return themeIcon(iconName);
}

std::optional<QImage> WorkspaceIconProvider::fileIcon(const QString& path) const {
  // Two forms of the path are kept: the model path for choosing icon names and as cache key, and
  // the host path for looking at the disk.
  const QString modelPath = QDir::cleanPath(roots_.expandTilde(path));
  const QString host = roots_.hostPath(modelPath);
  if (host.isEmpty()) return std::nullopt;
  const QFileInfo item(host);
  if (!item.exists()) return std::nullopt;
  if (item.isDir()) {
    // Bundles are directories too, so this test must come before the folder icons. If the bundle
    // names no icon, or the theme lacks it, the generic executable icon is used.
    if (QFileInfo::exists(host + QStringLiteral("/Contents/Info.plist"))) {
      const QString name = bundleIconName(modelPath);
      if (!name.isEmpty())
        if (std::optional<QImage> icon = themeIcon(name)) return icon;
      return themeIcon(QStringLiteral("application-x-executable"));
    }
    return themeIcon(folderIconName(modelPath, QDir::cleanPath(roots_.homeDirectory)));
  }
  // The type is judged by the file name alone, without reading the content. The loop then goes
  // from specific to general: for "notes.txt" it tries "text-plain", then "text-x-generic".
  const QMimeType type = QMimeDatabase().mimeTypeForFile(item, QMimeDatabase::MatchExtension);
  for (const QString& name : {type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")})
    if (std::optional<QImage> icon = themeIcon(name)) return icon;
  return std::nullopt;
}

std::optional<QImage> WorkspaceIconProvider::bundleImage(const QString& name) const {
  if (const auto found = bundleImages_.constFind(name); found != bundleImages_.constEnd()) return *found;
  registerSwitcherUiResources();
  std::optional<QImage> image;
  if (isPlainIconName(name)) {
    QSvgRenderer svg(QStringLiteral(":/quorvix/artwork/%1.svg").arg(name));
    if (svg.isValid()) {
      // The image has more pixels than the SVG's default size by the scale factor, and the ratio
      // set after painting brings its logical size back to that default.
      QImage drawn((svg.defaultSize() * kBundleImageScale), QImage::Format_ARGB32_Premultiplied);
      // A new QImage holds uninitialised memory, so it must be cleared before the artwork is drawn
      // over it.
      drawn.fill(Qt::transparent);
      QPainter painter(&drawn);
      svg.render(&painter);
      // Painting has to end before the image is changed and copied into the result.
      painter.end();
      drawn.setDevicePixelRatio(kBundleImageScale);
      image = drawn;
    }
  }
  bundleImages_.insert(name, image);
  return image;
}

}  // namespace quorvix
