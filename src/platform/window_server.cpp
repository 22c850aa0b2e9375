// Property-list value reading shared by the window list and the display dictionaries.
#include "platform/window_server.h"

#include "platform/saturating_truncate.h"


namespace quorvix {
namespace {

bool isFloating(int type) { return type == QMetaType::Double || type == QMetaType::Float; }

// Booleans and texts match none of these type tests. QVariant itself would convert them, true to 1
// and "12" to 12, so the readers below check the type before they convert.
bool isSignedInteger(int type) {
  switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::SChar:
      return true;
    default:
      return false;
  }
}

bool isUnsignedInteger(int type) {
  switch (type) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool plistIsNumber(const QVariant& value) {
  const int type = value.typeId();
  return isFloating(type) || isSignedInteger(type) || isUnsignedInteger(type);
}

std::optional<std::int64_t> plistInteger(const QVariant& value) {
  const int type = value.typeId();
  if (isSignedInteger(type)) return value.toLongLong();
  // The bits are kept, not clamped: 18446744073709551615 comes out as -1.
  if (isUnsignedInteger(type)) return static_cast<std::int64_t>(value.toULongLong());
  // The fraction is dropped toward zero, so 3.9 gives 3 and -3.9 gives -3.
  if (isFloating(type)) return saturatingTruncate<std::int64_t>(value.toDouble());
  return std::nullopt;
}

std::optional<std::uint64_t> plistUnsigned(const QVariant& value) {
  const int type = value.typeId();
  // Going through the signed value wraps negatives: -1 becomes 18446744073709551615.
  if (isSignedInteger(type)) return static_cast<std::uint64_t>(value.toLongLong());
  if (isUnsignedInteger(type)) return value.toULongLong();
  if (isFloating(type)) return saturatingTruncate<std::uint64_t>(value.toDouble());
  return std::nullopt;
}

std::optional<QList<QVariantMap>> plistDictionaryList(const QVariant& value) {
  // An empty list passes and gives an empty result, which callers can tell apart from an absent
  // one.
  if (value.typeId() != QMetaType::QVariantList) return std::nullopt;
  const QVariantList list = value.toList();
  QList<QVariantMap> dictionaries;
  dictionaries.reserve(list.size());
  for (const QVariant& element : list) {
    // One element of another type discards the whole list, including the dictionaries already
    // gathered.
    if (element.typeId() != QMetaType::QVariantMap) return std::nullopt;
    dictionaries.append(element.toMap());
  }
  return dictionaries;
}

std::optional<QRectF> rectFromDictionary(const QVariant& value) {
  if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap map = value.toMap();
  double parts[4];
  // The order must match the QRectF arguments below, since parts is filled by index.
  const QString keys[4] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                           QStringLiteral("Height")};
  for (int i = 0; i < 4; ++i) {
    const auto found = map.constFind(keys[i]);
    // Integers are accepted as well as floating-point values, but a text such as "10" makes the
    // whole rectangle absent.
    if (found == map.constEnd() || !plistIsNumber(*found)) return std::nullopt;
    parts[i] = found->toDouble();
  }
  // The size is taken as given: a negative width or height is neither rejected nor normalized.
  return QRectF(parts[0], parts[1], parts[2], parts[3]);
}

// Writes the same four keys rectFromDictionary reads, as doubles, so a rectangle survives the
// round trip.
QVariantMap dictionaryFromRect(const QRectF& rect) {
  return {{QStringLiteral("X"), rect.x()},
          {QStringLiteral("Y"), rect.y()},
          {QStringLiteral("Width"), rect.width()},
          {QStringLiteral("Height"), rect.height()}};
}

}  // namespace quorvix
