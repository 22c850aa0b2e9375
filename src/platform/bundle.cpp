#include "platform/bundle.h"

#include "platform/property_list.h"

#include <QFile>
#include <QFileInfo>

namespace quorvix {

std::optional<Bundle> Bundle::open(const QString& hostPath) {
  if (hostPath.isEmpty() || !QFileInfo(hostPath).isDir()) return std::nullopt;
  Bundle bundle;
  bundle.path_ = hostPath;
  QFile file(hostPath + QStringLiteral("/Contents/Info.plist"));
  if (file.open(QIODevice::ReadOnly)) {
    const auto read = readPropertyList(file.readAll());
    if (read.ok() && read.value.typeId() == QMetaType::QVariantMap) bundle.info_ = read.value.toMap();
  }
  return bundle;
}

std::optional<QString> Bundle::infoString(const QString& key) const {
  const auto it = info_.constFind(key);
  if (it == info_.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
  return it->toString();
}

std::optional<QString> Bundle::bundleIdentifier() const {
  return infoString(QStringLiteral("CFBundleIdentifier"));
}

}  // namespace quorvix
