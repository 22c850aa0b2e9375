#include "platform/defaults/file_user_defaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace quorvix {
namespace {

constexpr int kFormat = 1;
const QLatin1String kFormatKey("format");
const QLatin1String kValuesKey("values");
const QLatin1String kTypeKey("type");
const QLatin1String kValueKey("value");

// Tags written per value. Integers are written as decimal text: a JSON number is a double and would lose
// the integer kind and precision beyond 2^53.
QJsonObject encodeValue(const QVariant& value) {
  QJsonObject out;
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

}  // namespace

QString FileUserDefaults::standardFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/user-defaults.json");
}

FileUserDefaults::FileUserDefaults(const QString& filePath) : filePath_(filePath) { load(); }

void FileUserDefaults::load() {
  QFile file(filePath_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    needsBackup_ = true;  // we could not read it, so we must not replace it blindly either
    return;
  }
  const QByteArray bytes = file.readAll();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      !document.object().value(kValuesKey).isObject()) {
    needsBackup_ = true;
    return;
  }
  const QJsonObject stored = document.object().value(kValuesKey).toObject();
  for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
    if (std::optional<QVariant> v = decodeValue(it.value())) {
      values_.insert(it.key(), *v);
    } else {
      unreadableEntries_.insert(it.key(), it.value());
      needsBackup_ = true;
    }
  }
}

std::optional<QVariant> FileUserDefaults::value(const QString& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.constFind(key);
  if (it == values_.cend()) return std::nullopt;
  return *it;
}

bool FileUserDefaults::setValue(const QString& key, const QVariant& value) {
  std::optional<QVariant> canonical = canonicalUserDefaultsValue(value);
  if (!canonical) return false;
  std::lock_guard lock(mutex_);
  QHash<QString, QVariant> values = values_;
  values.insert(key, *canonical);
  QJsonObject unreadable = unreadableEntries_;
  unreadable.remove(key);
  if (!write(values, unreadable)) return false;
  values_ = std::move(values);
  unreadableEntries_ = std::move(unreadable);
  return true;
}

bool FileUserDefaults::removeValue(const QString& key) {
  std::lock_guard lock(mutex_);
  if (!values_.contains(key) && !unreadableEntries_.contains(key)) return true;
  QHash<QString, QVariant> values = values_;
  values.remove(key);
  QJsonObject unreadable = unreadableEntries_;
  unreadable.remove(key);
  if (!write(values, unreadable)) return false;
  values_ = std::move(values);
  unreadableEntries_ = std::move(unreadable);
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

bool FileUserDefaults::backUpUnreadableFile() {
  if (!QFileInfo::exists(filePath_)) {  // gone meanwhile: nothing left to lose
    needsBackup_ = false;
    return true;
  }
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = filePath_ + QStringLiteral(".corrupt-") + stamp;
  QString candidate = base;
  for (int n = 1; QFileInfo::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n);
  if (!QFile::copy(filePath_, candidate)) return false;
  backupPath_ = candidate;
  needsBackup_ = false;
  return true;
}

bool FileUserDefaults::write(const QHash<QString, QVariant>& values, const QJsonObject& unreadable) {
  if (needsBackup_ && !backUpUnreadableFile()) return false;

  QJsonObject stored = unreadable;
  for (auto it = values.cbegin(); it != values.cend(); ++it) stored.insert(it.key(), encodeValue(it.value()));
  QJsonObject root;
  root.insert(kFormatKey, kFormat);
  root.insert(kValuesKey, stored);

  if (!QDir().mkpath(QFileInfo(filePath_).absolutePath())) return false;
  QSaveFile file(filePath_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace quorvix
