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
  // Only a regular Info.plist of at most 1 MiB is read (never a FIFO or a device, which could block or
  // never end). Null when nothing or not a directory is at `hostPath`.
  static std::optional<Bundle> open(const QString& hostPath);

  const QString& path() const { return path_; }
  const QVariantMap& infoDictionary() const { return info_; }
  QVariant infoValue(const QString& key) const { return info_.value(key); }
  // "CFBundleIdentifier" when it is a text.
  std::optional<QString> bundleIdentifier() const;
  // The value under `key` when it is a text (an empty text too).
  std::optional<QString> infoString(const QString& key) const;
  // Why an Info.plist that is there could not be read ("Contents/Info.plist is a FIFO"); empty when it
  // was read or is missing.
  const QString& infoProblem() const { return infoProblem_; }

 private:
  QString path_;
  QVariantMap info_;
  QString infoProblem_;
};

}  // namespace quorvix
