// Where the switcher's views get the images they do not carry themselves.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quorvix {

// Main thread only. Each lookup answers no image when it finds none; nothing is cached by callers.
class IconProviding {
 public:
  virtual ~IconProviding() = default;
  // The workspace icon of the installed application with this bundle identifier.
  virtual std::optional<QImage> applicationIcon(const QString& bundleIdentifier) const = 0;
  // A platform image of this name.
  virtual std::optional<QImage> namedImage(const QString& name) const = 0;
  // The workspace icon of the file or folder at exactly this path, when something exists there.
  virtual std::optional<QImage> fileIcon(const QString& path) const = 0;
  // An image asset of the application's own bundle.
  virtual std::optional<QImage> bundleImage(const QString& name) const = 0;
};

}  // namespace quorvix
