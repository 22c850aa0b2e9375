/*
 * Opens a directory as an application bundle and parses its Info.plist once into a dictionary,
 * from which the later look-ups answer. A bad property list does not fail the opening: the bundle
 * comes back with an empty dictionary and a reason text, while a missing one leaves both empty.
 */
#include "platform/bundle.h"

#include "platform/property_list.h"
#include "platform/regular_file.h"

#include <QFileInfo>

namespace quorvix {

namespace {
// Real ones are a few kilobytes.
constexpr qint64 kMaxInfoPlistSize = kMebibyte;
}  // namespace

std::optional<Bundle> Bundle::open(const QString& hostPath) {
  if (hostPath.isEmpty() || !QFileInfo(hostPath).isDir()) return std::nullopt;
  Bundle bundle;
  bundle.path_ = hostPath;
  const FileReadResult file = readRegularFile(hostPath + QStringLiteral("/Contents/Info.plist"), kMaxInfoPlistSize);
  if (file.problem == FileReadProblem::missing) return bundle;
  if (!file.bytes) {
    bundle.infoProblem_ = QStringLiteral("Contents/Info.plist ") + file.reason;
    return bundle;
  }
  const auto read = readPropertyList(*file.bytes);
  if (!read.ok()) bundle.infoProblem_ = QStringLiteral("Contents/Info.plist: ") + read.error;
  else if (read.value.typeId() != QMetaType::QVariantMap)
    bundle.infoProblem_ = QStringLiteral("Contents/Info.plist does not hold a dictionary");
  else bundle.info_ = read.value.toMap();
  return bundle;
}

std::optional<QString> Bundle::infoString(const QString& key) const {
  const auto it = info_.constFind(key);
  // The type is checked first because toString() would also turn a number such as 7 into the text
  // "7".
  if (it == info_.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
  return it->toString();
}

std::optional<QString> Bundle::bundleIdentifier() const {
  return infoString(QStringLiteral("CFBundleIdentifier"));
}

}  // namespace quorvix
