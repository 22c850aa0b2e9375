// Icons from the freedesktop icon theme for the workspace's applications and files, and the
// application's own artwork.
#pragma once

#include "platform/file_roots.h"
#include "switcher_ui/icon_providing.h"

#include <QHash>

namespace quorvix {

class Workspace;

// An application bundle names its icon in its Info.plist ("CFBundleIconFile"): a freedesktop icon name
// looked up in the icon theme (Breeze) and drawn at 64 x 64. Folders and files get the theme's place
// and MIME-type icons; bundle images are SVG resources of the application. Everything found is kept
// for the provider's life, so a frame's lookups cost no file or theme access after the first.
// Main thread only.
class WorkspaceIconProvider final : public IconProviding {
 public:
  static constexpr int kIconSize = 64;
  // Bundle images are drawn at this multiple of their size, for sharp output on 2x screens.
  static constexpr qreal kBundleImageScale = 2;

  // Makes `themeName` the process's icon theme, searched in the system's icon folders. `roots` maps the
  // workspace's paths to files.
  WorkspaceIconProvider(const Workspace& workspace, FileRoots roots, const QString& themeName = QStringLiteral("breeze"));

  std::optional<QImage> applicationIcon(const QString& bundleIdentifier) const override;
  std::optional<QImage> namedImage(const QString& name) const override;
  std::optional<QImage> fileIcon(const QString& path) const override;
  std::optional<QImage> bundleImage(const QString& name) const override;

 private:
  std::optional<QImage> themeIcon(const QString& iconName) const;
  // The theme icon name a bundle at this model path names; empty when none.
  QString bundleIconName(const QString& modelPath) const;

  const Workspace& workspace_;
  FileRoots roots_;
  mutable QHash<QString, std::optional<QImage>> themeIcons_;  // by icon name
  mutable QHash<QString, QString> bundleIconNames_;           // by bundle model path
  mutable QHash<QString, std::optional<QImage>> bundleImages_;  // by name
};

}  // namespace quorvix
