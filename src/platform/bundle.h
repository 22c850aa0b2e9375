// An application bundle on disk: "X.app/Contents/Info.plist".
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace quorvix {

class Bundle {
 public:
  // A bundle is any directory; a missing or unreadable Info.plist leaves the info dictionary empty.
  // Null when nothing or not a directory is at `hostPath`.
  static std::optional<Bundle> open(const QString& hostPath);

  const QString& path() const { return path_; }
  const QVariantMap& infoDictionary() const { return info_; }
  QVariant infoValue(const QString& key) const { return info_.value(key); }
  // "CFBundleIdentifier" when it is a text.
  std::optional<QString> bundleIdentifier() const;
  // The value under `key` when it is a text (an empty text too).
  std::optional<QString> infoString(const QString& key) const;

 private:
  QString path_;
  QVariantMap info_;
};

}  // namespace quorvix
