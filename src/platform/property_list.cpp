#include "platform/property_list.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>
#include <optional>

namespace quorvix {

namespace {

// Decimal or hexadecimal ("0x", any case) with an optional sign, -2^63 .. 2^64-1; values above INT64_MAX
// stay unsigned so they keep their value.
std::optional<QVariant> parseInteger(QStringView text) {
  text = text.trimmed();
  bool negative = false;
  if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text = text.mid(1);
  }
  unsigned base = 10;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text = text.mid(2);
  }
  if (text.isEmpty()) return std::nullopt;
  quint64 magnitude = 0;
  for (QChar c : text) {
    unsigned digit = 16;
    if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f') digit = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c.unicode() - u'A' + 10;
    if (digit >= base) return std::nullopt;
    if (magnitude > (std::numeric_limits<quint64>::max() - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  constexpr quint64 kInt64Max = static_cast<quint64>(std::numeric_limits<qint64>::max());
  if (negative) {
    if (magnitude > kInt64Max + 1) return std::nullopt;
    if (magnitude == kInt64Max + 1) return QVariant::fromValue(std::numeric_limits<qint64>::min());
    return QVariant::fromValue(-static_cast<qint64>(magnitude));
  }
  if (magnitude > kInt64Max) return QVariant::fromValue(magnitude);
  return QVariant::fromValue(static_cast<qint64>(magnitude));
}

// Also the spellings of non-finite reals that property lists are written with.
std::optional<double> parseReal(QStringView text) {
  text = text.trimmed();
  QStringView unsignedPart = text;
  double sign = 1;
  if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
    sign = text.front() == u'-' ? -1 : 1;
    unsignedPart = text.mid(1);
  }
  if (unsignedPart.compare(u"inf", Qt::CaseInsensitive) == 0 ||
      unsignedPart.compare(u"infinity", Qt::CaseInsensitive) == 0)
    return sign * std::numeric_limits<double>::infinity();
  if (unsignedPart.compare(u"nan", Qt::CaseInsensitive) == 0) return std::numeric_limits<double>::quiet_NaN();
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// "YYYY-MM-DDTHH:MM:SS" with "Z" or without, always UTC; smaller units may be left out, seconds may carry
// a fraction (kept to the millisecond).
std::optional<QDateTime> parseDate(QStringView text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})(?:-(\d{2})(?:-(\d{2})(?:T(\d{2})(?::(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?)?)?)?Z?$)"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed().toString());
  if (!match.hasMatch()) return std::nullopt;
  const auto part = [&](int group, int fallback) {
    return match.hasCaptured(group) ? match.capturedView(group).toInt() : fallback;
  };
  const QDate date(part(1, 0), part(2, 1), part(3, 1));
  const int milliseconds = match.hasCaptured(7) ? match.captured(7).leftJustified(3, u'0').left(3).toInt() : 0;
  const QTime time(part(4, 0), part(5, 0), part(6, 0), milliseconds);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

// Base64 that passes over ASCII outside the alphabet (white space, an unexpanded placeholder, padding)
// and refuses anything that is not ASCII.
std::optional<QByteArray> parseData(QStringView text) {
  QByteArray out;
  out.reserve(text.size() * 3 / 4);
  quint32 bits = 0;
  int count = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x80) return std::nullopt;
    int value = -1;
    if (u >= u'A' && u <= u'Z') value = u - u'A';
    else if (u >= u'a' && u <= u'z') value = u - u'a' + 26;
    else if (u >= u'0' && u <= u'9') value = u - u'0' + 52;
    else if (u == u'+') value = 62;
    else if (u == u'/') value = 63;
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<quint32>(value);
    if (++count == 4) {
      out.append(static_cast<char>((bits >> 16) & 0xff));
      out.append(static_cast<char>((bits >> 8) & 0xff));
      out.append(static_cast<char>(bits & 0xff));
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) {
    out.append(static_cast<char>((bits >> 4) & 0xff));
  } else if (count == 3) {
    out.append(static_cast<char>((bits >> 10) & 0xff));
    out.append(static_cast<char>((bits >> 2) & 0xff));
  }
  return out;
}

class Reader {
 public:
  explicit Reader(const QByteArray& xml) : xml_(xml) {}

  PropertyListReadResult run() {
    if (!nextElement()) return failure(QStringLiteral("no plist element"));
    if (xml_.name() != QLatin1String("plist")) return failure(QStringLiteral("the root element is not plist"));
    if (!nextElement()) return failure(QStringLiteral("the plist holds no value"));
    QVariant value;
    if (!readValue(value, 0)) return failure({});
    // After the value only the end of the plist element may follow.
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement)
        return failure(QStringLiteral("more than one value in the plist"));
      if (token == QXmlStreamReader::Characters && !xml_.isWhitespace())
        return failure(QStringLiteral("unexpected text after the value"));
      if (token == QXmlStreamReader::EntityReference)
        return failure(QStringLiteral("unexpected entity after the value"));
    }
    if (xml_.hasError()) return failure({});
    return {value, {}};
  }

 private:
  // Moves to the next start element, passing over white space, comments and processing instructions;
  // false at an end element, at the end, or at stray text.
  bool nextElement() {
    while (!xml_.atEnd()) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
          return true;
        case QXmlStreamReader::EndElement:
          return false;
        case QXmlStreamReader::Characters:
          if (!xml_.isWhitespace()) return fail(QStringLiteral("unexpected text"));
          break;
        case QXmlStreamReader::EntityReference:  // an entity a document type could declare; none is known here
          return fail(QStringLiteral("unexpected entity &%1;").arg(xml_.name()));
        default:
          break;
      }
    }
    return false;
  }

  // The first problem met is the one reported; an error of the XML itself wins over what it caused.
  bool fail(const QString& message) {
    if (error_.isEmpty()) error_ = xml_.hasError() ? xml_.errorString() : message;
    return false;
  }
  bool failed() const { return !error_.isEmpty() || xml_.hasError(); }

  bool readText(QString& text) {
    text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml_.hasError()) return fail({});
    return true;
  }

  bool readValue(QVariant& out, int depth) {
    if (depth > kPropertyListMaxNesting) return fail(QStringLiteral("nesting too deep"));
    const QStringView name = xml_.name();
    if (name == QLatin1String("dict")) return readDict(out, depth);
    if (name == QLatin1String("array")) return readArray(out, depth);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
      const bool value = name == QLatin1String("true");
      QString text;
      if (!readText(text)) return false;
      if (!text.trimmed().isEmpty()) return fail(QStringLiteral("a boolean holds text"));
      out = value;
      return true;
    }
    const QString kind = name.toString();
    QString text;
    if (!readText(text)) return false;
    if (kind == QLatin1String("string")) {
      out = text;
      return true;
    }
    if (kind == QLatin1String("integer")) {
      std::optional<QVariant> value = parseInteger(text);
      if (!value) return fail(QStringLiteral("not an integer: \"%1\"").arg(text));
      out = *value;
      return true;
    }
    if (kind == QLatin1String("real")) {
      const std::optional<double> value = parseReal(text);
      if (!value) return fail(QStringLiteral("not a real number: \"%1\"").arg(text));
      out = *value;
      return true;
    }
    if (kind == QLatin1String("date")) {
      const std::optional<QDateTime> value = parseDate(text);
      if (!value) return fail(QStringLiteral("not a date: \"%1\"").arg(text));
      out = *value;
      return true;
    }
    if (kind == QLatin1String("data")) {
      const std::optional<QByteArray> decoded = parseData(text);
      if (!decoded) return fail(QStringLiteral("data holds a character outside ASCII"));
      out = *decoded;
      return true;
    }
    return fail(QStringLiteral("unknown element <%1>").arg(kind));
  }

  bool readDict(QVariant& out, int depth) {
    QVariantMap map;
    while (nextElement()) {
      if (xml_.name() != QLatin1String("key")) return fail(QStringLiteral("a dict entry without a key"));
      QString key;
      if (!readText(key)) return false;
      if (!nextElement()) return fail(QStringLiteral("the key \"%1\" has no value").arg(key));
      QVariant value;
      if (!readValue(value, depth + 1)) return false;
      map.insert(key, value);
    }
    if (failed()) return fail({});
    if (xml_.tokenType() != QXmlStreamReader::EndElement) return fail(QStringLiteral("unterminated dict"));
    out = map;
    return true;
  }

  bool readArray(QVariant& out, int depth) {
    QVariantList list;
    while (nextElement()) {
      QVariant value;
      if (!readValue(value, depth + 1)) return false;
      list.append(value);
    }
    if (failed()) return fail({});
    if (xml_.tokenType() != QXmlStreamReader::EndElement) return fail(QStringLiteral("unterminated array"));
    out = list;
    return true;
  }

  PropertyListReadResult failure(const QString& message) {
    fail(message);
    const QString text = error_.isEmpty() ? QStringLiteral("malformed property list") : error_;
    return {{}, QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(text)};
  }

  QXmlStreamReader xml_;
  QString error_;
};

void writeValue(QXmlStreamWriter& xml, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QVariantMap: {
      xml.writeStartElement(QStringLiteral("dict"));
      const QVariantMap map = value.toMap();
      for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        xml.writeTextElement(QStringLiteral("key"), it.key());
        writeValue(xml, it.value());
      }
      xml.writeEndElement();
      return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      xml.writeStartElement(QStringLiteral("array"));
      for (const QVariant& element : value.toList()) writeValue(xml, element);
      xml.writeEndElement();
      return;
    }
    case QMetaType::Bool:
      xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
      return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      xml.writeTextElement(QStringLiteral("integer"), value.toString());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      xml.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
      return;
    case QMetaType::QDateTime:
      xml.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
      return;
    case QMetaType::QByteArray:
      xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
      return;
    default:
      xml.writeTextElement(QStringLiteral("string"), value.toString());
      return;
  }
}

}  // namespace

PropertyListReadResult readPropertyList(const QByteArray& xml) { return Reader(xml).run(); }

QByteArray writePropertyList(const QVariant& value) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("plist"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  writeValue(xml, value);
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

}  // namespace quorvix
