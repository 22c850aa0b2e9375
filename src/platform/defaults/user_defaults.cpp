/*
 * Reduces incoming QVariants to seven storable types and reads them back by exact type. The two
 * halves depend on each other: a getter finds a value only if the store passed it through
 * canonicalUserDefaultsValue first. The getters reach storage through the virtual value(), so they
 * hold no state or lock of their own.
 */
#include "platform/defaults/user_defaults.h"

#include <cmath>
#include <limits>

namespace quorvix {
namespace {

template <class T>
std::optional<T> valueOfType(const std::optional<QVariant>& v) {
  // Compares types instead of letting QVariant convert, so the text "12" reads as absent through
  // integer().
  if (!v || v->metaType() != QMetaType::fromType<T>()) return std::nullopt;
  return v->value<T>();
}

}  // namespace

std::optional<QVariant> canonicalUserDefaultsValue(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
      return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      // These types all fit in qint64, so the widening cannot lose a value.
      return QVariant::fromValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong u = value.toULongLong();
      // Values from 2^63 up are refused, because the cast would turn them negative;
      // 9223372036854775807 is the largest accepted.
      if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
      return QVariant::fromValue(static_cast<qint64>(u));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
      const double d = value.toDouble();
      if (!std::isfinite(d)) return std::nullopt;  // the stored file cannot hold it
      return QVariant(d);
    }
    case QMetaType::QVariantMap: {
      QVariantMap out;
      const QVariantMap in = value.toMap();
      for (auto it = in.cbegin(); it != in.cend(); ++it) {
        std::optional<QVariant> v = canonicalUserDefaultsValue(it.value());
        // One unsupported value at any depth rejects the whole tree; an empty map passes and stays
        // a map.
        if (!v) return std::nullopt;
        out.insert(it.key(), *v);
      }
      return QVariant(out);
    }
    case QMetaType::QVariantList:
    // A QStringList comes out as a QVariantList, the type array() looks for.
    case QMetaType::QStringList: {
      QVariantList out;
      const QVariantList in = value.toList();
      out.reserve(in.size());
      for (const QVariant& element : in) {
        std::optional<QVariant> v = canonicalUserDefaultsValue(element);
        if (!v) return std::nullopt;
        out.append(*v);
      }
      return QVariant(out);
    }
    default:
      // An invalid QVariant ends here too, so storing one fails and does not remove the key.
      return std::nullopt;
  }
}

std::optional<QString> UserDefaults::string(const QString& key) const { return valueOfType<QString>(value(key)); }

std::optional<qint64> UserDefaults::integer(const QString& key) const { return valueOfType<qint64>(value(key)); }

std::optional<double> UserDefaults::number(const QString& key) const {
  const std::optional<QVariant> v = value(key);
  if (!v) return std::nullopt;
  // Integers beyond 2^53 may round here: 9007199254740993 reads as 9007199254740992.
  if (v->metaType() == QMetaType::fromType<qint64>()) return static_cast<double>(v->value<qint64>());
  if (v->metaType() == QMetaType::fromType<double>()) return v->toDouble();
  return std::nullopt;
}

std::optional<bool> UserDefaults::boolean(const QString& key) const { return valueOfType<bool>(value(key)); }

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
  return valueOfType<QByteArray>(value(key));
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const {
  return valueOfType<QVariantMap>(value(key));
}

std::optional<QVariantList> UserDefaults::array(const QString& key) const {
  return valueOfType<QVariantList>(value(key));
}

}  // namespace quorvix
