/*
 * Keeps settings in memory and mirrors each accepted change to one JSON file, where every value
 * sits beside a tag naming its kind. Loading splits the entries into decoded values and unreadable
 * ones; the latter stay in the stored object, so later writes carry them along. A change builds
 * the next object, writes it to disk and only then updates memory, all under one lock. Unreadable
 * content makes the next write copy the file aside first, while a file that cannot be read safely
 * or has a newer format turns writing off.
 */
#include "platform/defaults/file_user_defaults.h"

#include "platform/regular_file.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvix {
namespace {

constexpr int kFormat = 1;
// Larger files are not read: a start must not stall on, or run out of memory for, a file gone wrong.
constexpr qint64 kMaxFileSize = 16 * kMebibyte;
const QLatin1String kFormatKey("format");
const QLatin1String kValuesKey("values");
const QLatin1String kTypeKey("type");
const QLatin1String kValueKey("value");

// Tags written per value. Integers are written as decimal text: a JSON number is a double and would lose
// the integer kind and precision beyond 2^53.
QJsonObject encodeValue(const QVariant& value) {
  QJsonObject out;
  // The exact metatype decides, so a plain int would fall through to the default; setValue() and
  // setValues() therefore canonicalise before anything reaches this point. The integer 42 becomes
  // {"type": "integer", "value": "42"}.
  switch (value.metaType().id()) {
    case QMetaType::QString:
      out.insert(kTypeKey, QStringLiteral("string"));
      out.insert(kValueKey, value.toString());
      break;
    case QMetaType::LongLong:
      out.insert(kTypeKey, QStringLiteral("integer"));
      out.insert(kValueKey, QString::number(value.toLongLong()));
      break;
    case QMetaType::Double:
      out.insert(kTypeKey, QStringLiteral("real"));
      out.insert(kValueKey, value.toDouble());
      break;
    case QMetaType::Bool:
      out.insert(kTypeKey, QStringLiteral("bool"));
      out.insert(kValueKey, value.toBool());
      break;
    case QMetaType::QByteArray:
      out.insert(kTypeKey, QStringLiteral("data"));
      out.insert(kValueKey, QString::fromLatin1(value.toByteArray().toBase64()));
      break;
    case QMetaType::QVariantMap: {
      QJsonObject map;
      const QVariantMap in = value.toMap();
      // Each element carries its own tag, which lets decodeValue() recurse without knowing what
      // the container holds.
      for (auto it = in.cbegin(); it != in.cend(); ++it) map.insert(it.key(), encodeValue(it.value()));
      out.insert(kTypeKey, QStringLiteral("dictionary"));
      out.insert(kValueKey, map);
      break;
    }
    case QMetaType::QVariantList: {
      QJsonArray list;
      for (const QVariant& element : value.toList()) list.append(encodeValue(element));
      out.insert(kTypeKey, QStringLiteral("array"));
      out.insert(kValueKey, list);
      break;
    }
    default:
      break;  // canonical values never get here
  }
  return out;
}

// Reverses encodeValue() strictly: an unknown tag, a payload of the wrong JSON kind or one bad
// element at any depth rejects the whole value. load() then keeps the raw JSON as unreadable
// instead of offering a partly filled dictionary or list.
std::optional<QVariant> decodeValue(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject object = json.toObject();
  const QString type = object.value(kTypeKey).toString();
  const QJsonValue v = object.value(kValueKey);
  if (type == QLatin1String("string")) {
    if (!v.isString()) return std::nullopt;
    return QVariant(v.toString());
  }
  if (type == QLatin1String("integer")) {
    if (!v.isString()) return std::nullopt;
    bool ok = false;
    // Text that is no decimal number clears ok, and so does one beyond 64 bits, such as
    // "9223372036854775808".
    const qint64 n = v.toString().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return QVariant::fromValue(n);
  }
  if (type == QLatin1String("real")) {
    if (!v.isDouble()) return std::nullopt;
    return QVariant(v.toDouble());
  }
  if (type == QLatin1String("bool")) {
    if (!v.isBool()) return std::nullopt;
    return QVariant(v.toBool());
  }
  if (type == QLatin1String("data")) {
    if (!v.isString()) return std::nullopt;
    // Qt's default mode skips invalid characters and would return different bytes without a sign
    // of it; aborting makes the entry count as unreadable.
    const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return QVariant(*decoded);
  }
  if (type == QLatin1String("dictionary")) {
    if (!v.isObject()) return std::nullopt;
    QVariantMap map;
    const QJsonObject in = v.toObject();
    for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
      std::optional<QVariant> element = decodeValue(it.value());
      if (!element) return std::nullopt;
      map.insert(it.key(), *element);
    }
    return QVariant(map);
  }
  if (type == QLatin1String("array")) {
    if (!v.isArray()) return std::nullopt;
    QVariantList list;
    for (const QJsonValue& item : v.toArray()) {
      std::optional<QVariant> element = decodeValue(item);
      if (!element) return std::nullopt;
      list.append(*element);
    }
    return QVariant(list);
  }
  return std::nullopt;
}

// Returns the entries still encoded, so that earlierBackupOf() can compare them exactly as they
// stand in a backup. Null when the bytes are not JSON or have no "values" object.
std::optional<QJsonObject> storedValuesOf(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      !document.object().value(kValuesKey).isObject())
    return std::nullopt;
  return document.object().value(kValuesKey).toObject();
}

}  // namespace

QString FileUserDefaults::standardFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/user-defaults.json");
}

FileUserDefaults::FileUserDefaults(const QString& filePath, Log log) : filePath_(filePath), log_(std::move(log)) {
  load();
}

void FileUserDefaults::log(const QString& message) const {
  if (log_) log_(message);
  else qWarning().noquote() << message;
}

// Runs from the constructor, before the object can be shared, and so takes no lock.
void FileUserDefaults::load() {
  const FileReadResult read = readRegularFile(filePath_, kMaxFileSize);
  // No file is the normal first start: everything reads as empty and writing stays allowed.
  if (read.problem == FileReadProblem::missing) return;
  if (!read.bytes) {
    // Not something we can read safely (a FIFO, a device, a folder, a huge file): keep it as it is.
    readOnlyReason_ = filePath_ + QLatin1Char(' ') + read.reason;
    log(QStringLiteral("The user defaults read as empty and will not be rewritten: ") + readOnlyReason_ +
        QLatin1Char('.'));
    return;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*read.bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      !document.object().value(kValuesKey).isObject()) {
    // The first flag makes write() copy the file before replacing it; the second makes
    // earlierBackupOf() compare whole files, as there are no separate entries to compare.
    needsBackup_ = wholeFileUnreadable_ = true;
    log(QStringLiteral("The user defaults in %1 could not be read; they read as empty, and the file is copied "
                       "aside before it is next written.")
            .arg(filePath_));
    return;
  }
  // A format this version does not know may hold what a rewrite would drop.
  const QJsonValue format = document.object().value(kFormatKey);
  // A missing format or a number up to 1 is accepted; 2, 1.5 or the text "1" turns writing off.
  // Loading still goes on below, so the values can be read.
  if (!format.isUndefined() && !(format.isDouble() && format.toDouble() <= kFormat)) {
    readOnlyReason_ = QStringLiteral("%1 is of format %2, newer than format %3 that this version writes")
                          .arg(filePath_, format.isDouble() ? QString::number(format.toDouble()) : QStringLiteral("?"))
                          .arg(kFormat);
    log(QStringLiteral("The user defaults are read but will not be rewritten: ") + readOnlyReason_ + QLatin1Char('.'));
  }
  // The raw object is kept beside the decoded values because the next file is built from it,
  // undecodable entries included.
  stored_ = document.object().value(kValuesKey).toObject();
  for (auto it = stored_.constBegin(); it != stored_.constEnd(); ++it) {
    if (std::optional<QVariant> v = decodeValue(it.value())) {
      values_.insert(it.key(), *v);
    } else {
      unreadableEntries_.insert(it.key(), it.value());
      needsBackup_ = true;
    }
  }
}

// Null stands both for a key that is not there and for one whose entry could not be decoded.
std::optional<QVariant> FileUserDefaults::value(const QString& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.constFind(key);
  if (it == values_.cend()) return std::nullopt;
  return *it;
}

bool FileUserDefaults::setValue(const QString& key, const QVariant& value) {
  std::optional<QVariant> canonical = canonicalUserDefaultsValue(value);
  if (!canonical) return false;
  return apply(Changes{{key, std::move(canonical)}});
}

// All or nothing: one refused value returns false before anything is changed, and the accepted
// ones share a single file write, so ten keys cost one rewrite instead of ten.
bool FileUserDefaults::setValues(const QVariantMap& values) {
  Changes changes;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    std::optional<QVariant> canonical = canonicalUserDefaultsValue(it.value());
    if (!canonical) return false;
    changes.insert(it.key(), std::move(canonical));
  }
  return apply(changes);
}

bool FileUserDefaults::removeValue(const QString& key) {
  {
    // An absent key needs no write, so removing it succeeds even when writing is turned off. An
    // unreadable entry counts as present and can be removed. The scope ends the lock before
    // apply() takes it.
    std::lock_guard lock(mutex_);
    if (!values_.contains(key) && !unreadableEntries_.contains(key)) return true;
  }
  return apply(Changes{{key, std::nullopt}});
}

// Disk comes first and memory second, under one lock: a failed write leaves the values as they
// were, and readers see all of the changes or none. A null in `changes` means removal.
bool FileUserDefaults::apply(const Changes& changes) {
  std::lock_guard lock(mutex_);
  QJsonObject next = storedWith(changes);
  if (!write(next)) return false;
  stored_ = std::move(next);
  for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
    // Setting or removing a key also gives up its undecodable entry, which the file just written
    // no longer holds.
    unreadableEntries_.remove(it.key());
    if (it.value()) values_.insert(it.key(), *it.value());
    else values_.remove(it.key());
  }
  return true;
}

QStringList FileUserDefaults::keys() const {
  std::lock_guard lock(mutex_);
  return values_.keys();
}

QString FileUserDefaults::backupPath() const {
  std::lock_guard lock(mutex_);
  return backupPath_;
}

QString FileUserDefaults::readOnlyReason() const {
  std::lock_guard lock(mutex_);
  return readOnlyReason_;
}

// The earlier "<file>.corrupt-*" copy that holds what cannot be read now: the same bytes for a file
// that could not be read at all, every unreadable entry as found otherwise. So a carried entry is copied
// once, not at every start.
QString FileUserDefaults::earlierBackupOf(const QByteArray& current) const {
  const QFileInfo info(filePath_);
  const QStringList backups =
      info.dir().entryList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files, QDir::Name);
  for (const QString& name : backups) {
    const QString backup = info.dir().filePath(name);
    const FileReadResult read = readRegularFile(backup, kMaxFileSize);
    if (!read.bytes) continue;
    const QByteArray& bytes = *read.bytes;
    if (wholeFileUnreadable_) {
      if (bytes == current) return backup;
      continue;
    }
    const std::optional<QJsonObject> stored = storedValuesOf(bytes);
    if (!stored) continue;
    bool holdsAll = true;
    // Raw JSON must be equal for each unreadable entry; a key absent from the backup gives an
    // undefined value, which matches none. With unreadable "a" and "b", a backup holding only "a"
    // is passed over, while extra entries in it do not matter.
    for (auto it = unreadableEntries_.constBegin(); holdsAll && it != unreadableEntries_.constEnd(); ++it)
      holdsAll = stored->value(it.key()) == it.value();
    if (holdsAll) return backup;
  }
  return {};
}

// Called by write() under the lock that apply() holds, and must succeed before the original is
// replaced. It copies the bytes on disk now, not those load() saw.
bool FileUserDefaults::backUpUnreadableFile() {
  const FileReadResult read = readRegularFile(filePath_, kMaxFileSize);
  if (read.problem == FileReadProblem::missing) {  // gone meanwhile: nothing left to lose
    needsBackup_ = false;
    return true;
  }
  // What cannot be read cannot be kept, so the failure makes write() leave the original in place.
  if (!read.bytes) return false;
  const QByteArray& current = *read.bytes;
  if (const QString earlier = earlierBackupOf(current); !earlier.isEmpty()) {
    backupPath_ = earlier;
    needsBackup_ = false;
    return true;
  }
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = filePath_ + QStringLiteral(".corrupt-") + stamp;
  QString candidate = base;
  // Copies made within the same second share a stamp: the second gets "-1", the third "-2".
  for (int n = 1; QFileInfo::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n);
  QSaveFile copy(candidate);
  // QSaveFile renames a finished temporary file into place, so a failure leaves no partial copy
  // under this name; needsBackup_ stays set and the next write tries again.
  if (!copy.open(QIODevice::WriteOnly) || copy.write(current) != current.size() || !copy.commit()) return false;
  backupPath_ = candidate;
  needsBackup_ = false;
  log(QStringLiteral("The unreadable user defaults were copied to %1.").arg(candidate));
  return true;
}

// Builds the object to be written without touching stored_, since the write may still fail. Both
// routes give the same result: 16 changes are patched in, 17 are merged and sorted.
QJsonObject FileUserDefaults::storedWith(const Changes& changes) const {
  // A few changed keys patch a copy; inserting many one by one would move the rest of the object each time.
  constexpr qsizetype kPatchLimit = 16;
  if (changes.size() <= kPatchLimit) {
    QJsonObject next = stored_;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
      if (it.value()) next.insert(it.key(), encodeValue(*it.value()));
      else next.remove(it.key());
    }
    return next;
  }
  // The object keeps its keys sorted: entries given in key order are each a cheap append.
  std::vector<std::pair<QString, QJsonValue>> entries;
  entries.reserve(static_cast<std::size_t>(stored_.size() + changes.size()));
  // Changed keys are left out here, so each key occurs once, and a removed key has no entry from
  // either loop.
  for (auto it = stored_.constBegin(); it != stored_.constEnd(); ++it)
    if (!changes.contains(it.key())) entries.emplace_back(it.key(), it.value());
  for (auto it = changes.cbegin(); it != changes.cend(); ++it)
    if (it.value()) entries.emplace_back(it.key(), encodeValue(*it.value()));
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QJsonObject next;
  for (auto& [key, json] : entries) next.insert(key, json);
  return next;
}

bool FileUserDefaults::write(const QJsonObject& stored) {
  if (!readOnlyReason_.isEmpty()) {
    log(QStringLiteral("A setting was not saved: ") + readOnlyReason_ + QLatin1Char('.'));
    return false;
  }
  // The copy must be made before commit() below replaces the only file that holds the unreadable
  // content.
  if (needsBackup_ && !backUpUnreadableFile()) {
    log(QStringLiteral("A setting was not saved: the unreadable user defaults in %1 could not be copied aside.")
            .arg(filePath_));
    return false;
  }

  // Replacing the file must not replace a device, a FIFO or a folder, nor write through a link to one.
  if (const std::optional<QString> unsafe = unsafeWriteTarget(filePath_)) {
    log(QStringLiteral("A setting was not saved: %1 %2.").arg(filePath_, *unsafe));
    return false;
  }
  QJsonObject root;
  root.insert(kFormatKey, kFormat);
  root.insert(kValuesKey, stored);
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

  // load() reads with the same limit, so a larger file would be refused at the next start. The
  // size is that of the indented text, not of the values alone.
  if (bytes.size() > kMaxFileSize) {
    log(QStringLiteral("A setting was not saved: the user defaults would be larger than %1 MiB, more than is "
                       "read back.")
            .arg(kMaxFileSize / kMebibyte));
    return false;
  }
  if (!QDir().mkpath(QFileInfo(filePath_).absolutePath())) {
    log(QStringLiteral("A setting was not saved: the folder of %1 could not be made.").arg(filePath_));
    return false;
  }
  QSaveFile file(filePath_);
  // The old file stays whole until commit() renames the new one over it, so an interrupted write
  // keeps the earlier settings. Comparing the count catches a short write.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    log(QStringLiteral("A setting was not saved: %1 could not be written (%2).").arg(filePath_, file.errorString()));
    return false;
  }
  return true;
}

}  // namespace quorvix
