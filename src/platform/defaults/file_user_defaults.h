// User defaults kept in one JSON file in the user's config folder, rewritten atomically on every change.
#pragma once

#include "platform/defaults/user_defaults.h"

#include <QHash>
#include <QJsonObject>

#include <mutex>

namespace quorvix {

// The file is read once, at construction. Each value is stored with its kind, so integers, reals, bools,
// texts and data read back as they were written. A file (or an entry) that cannot be read reads as absent
// but is never lost: before the first write the whole file is copied to "<file>.corrupt-<time>", and
// unreadable entries are carried over unchanged into every rewrite until their key is set or removed.
class FileUserDefaults : public UserDefaults {
 public:
  // The application's file: "user-defaults.json" in the writable application config folder.
  static QString standardFilePath();

  explicit FileUserDefaults(const QString& filePath = standardFilePath());

  std::optional<QVariant> value(const QString& key) const override;
  bool setValue(const QString& key, const QVariant& value) override;
  bool removeValue(const QString& key) override;
  QStringList keys() const override;

  const QString& filePath() const { return filePath_; }
  // Where the unreadable file was copied, once that has happened.
  QString backupPath() const;

 private:
  void load();
  bool write(const QHash<QString, QVariant>& values, const QJsonObject& unreadable);
  bool backUpUnreadableFile();

  const QString filePath_;
  mutable std::mutex mutex_;
  QHash<QString, QVariant> values_;
  QJsonObject unreadableEntries_;  // raw entries kept as found
  bool needsBackup_ = false;
  QString backupPath_;
};

}  // namespace quorvix
