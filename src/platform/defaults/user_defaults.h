// The user-defaults store: a typed key-value store standing where the system's user defaults stood.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace quorvix {

// Values are property-list values: text (QString), integer (qint64), real (double), bool, data
// (QByteArray), dictionary (QVariantMap) and array (QVariantList) of such values. A getter of one kind
// on a value of another kind reads as absent.
//
// Main thread only; reads from another thread are safe (implementations lock), but see a snapshot.
class UserDefaults {
 public:
  virtual ~UserDefaults() = default;

  // The stored value in its canonical type, or nothing.
  virtual std::optional<QVariant> value(const QString& key) const = 0;
  // Stores a copy; answers false when the value is not a property-list value (nested values included,
  // a non-finite real included) or when it could not be written, and then nothing changed.
  virtual bool setValue(const QString& key, const QVariant& value) = 0;
  // Stores every key of `values` in one write: all of them, or (answering false) none.
  virtual bool setValues(const QVariantMap& values) = 0;
  // Answers false when the removal could not be written; removing a missing key succeeds.
  virtual bool removeValue(const QString& key) = 0;
  virtual QStringList keys() const = 0;

  bool contains(const QString& key) const { return value(key).has_value(); }

  std::optional<QString> string(const QString& key) const;
  std::optional<qint64> integer(const QString& key) const;  // integers only, never a real
  std::optional<double> number(const QString& key) const;   // an integer or a real
  std::optional<bool> boolean(const QString& key) const;
  std::optional<QByteArray> data(const QString& key) const;
  std::optional<QVariantMap> dictionary(const QString& key) const;
  std::optional<QVariantList> array(const QString& key) const;

  bool setString(const QString& key, const QString& v) { return setValue(key, QVariant(v)); }
  bool setInteger(const QString& key, qint64 v) { return setValue(key, QVariant::fromValue(v)); }
  bool setReal(const QString& key, double v) { return setValue(key, QVariant(v)); }
  bool setBoolean(const QString& key, bool v) { return setValue(key, QVariant(v)); }
  bool setData(const QString& key, const QByteArray& v) { return setValue(key, QVariant(v)); }
  bool setDictionary(const QString& key, const QVariantMap& v) { return setValue(key, QVariant(v)); }
  bool setArray(const QString& key, const QVariantList& v) { return setValue(key, QVariant(v)); }
};

// The value in canonical form (any integer type becomes qint64, float becomes double, nested lists and
// maps likewise), or nothing when it holds anything that is not a property-list value.
std::optional<QVariant> canonicalUserDefaultsValue(const QVariant& value);

}  // namespace quorvix
