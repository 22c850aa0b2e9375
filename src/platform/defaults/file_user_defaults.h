// User defaults kept in one JSON file in the user's config folder, rewritten atomically on every change.
#pragma once

#include "platform/defaults/user_defaults.h"

#include <QHash>
#include <QJsonObject>

#include <functional>

#include <mutex>

namespace quorvix {

// The file is read once, at construction. Each value is stored with its kind, so integers, reals, bools,
// texts and data read back as they were written. A file (or an entry) that cannot be read reads as absent
// but is never lost: before the first write the file is copied to "<file>.corrupt-<time>" unless an
// earlier copy already holds what could not be read, and unreadable entries are carried over unchanged
// into every rewrite until their key is set or removed. A file of a newer format than this version
// writes is read but never rewritten: writes fail, with the reason logged. So is anything at the path that
// is not a regular file of at most 16 MiB (a FIFO, a device, a folder, a link to one of them): it reads as
// empty, is never opened for writing and never replaced.
class FileUserDefaults : public UserDefaults {
 public:
  // Receives one diagnostic sentence; the text is data, never a format string.
  using Log = std::function<void(const QString& message)>;

  // The application's file: "user-defaults.json" in the writable application config folder.
  static QString standardFilePath();

  // Without `log`, diagnostics go to the Qt log.
  explicit FileUserDefaults(const QString& filePath = standardFilePath(), Log log = {});

  std::optional<QVariant> value(const QString& key) const override;
  bool setValue(const QString& key, const QVariant& value) override;
  bool setValues(const QVariantMap& values) override;
  bool removeValue(const QString& key) override;
  QStringList keys() const override;

  const QString& filePath() const { return filePath_; }
  // Where the unreadable file was copied (or found already copied), once a write needed that.
  QString backupPath() const;
  // Why every write is refused; empty when writes are allowed.
  QString readOnlyReason() const;

 private:
  // Key -> new value; no value: the key is removed.
  using Changes = QHash<QString, std::optional<QVariant>>;

  void load();
  bool apply(const Changes& changes);
  // The stored "values" object with `changes` made.
  QJsonObject storedWith(const Changes& changes) const;
  bool write(const QJsonObject& stored);
  bool backUpUnreadableFile();
  QString earlierBackupOf(const QByteArray& current) const;
  void log(const QString& message) const;

  const QString filePath_;
  const Log log_;
  mutable std::mutex mutex_;
  QHash<QString, QVariant> values_;
  QJsonObject stored_;             // the file's "values" as last read or written: encoded values and the raw rest
  QJsonObject unreadableEntries_;  // raw entries kept as found
  bool needsBackup_ = false;
  bool wholeFileUnreadable_ = false;  // nothing of it could be read, not just some entries
  QString backupPath_;
  QString readOnlyReason_;
};

}  // namespace quorvix
