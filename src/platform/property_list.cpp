#include "platform/property_list.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace quorvix {

namespace {

// Deeper nesting than any real property list; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

class Reader {
 public:
  explicit Reader(const QByteArray& xml) : xml_(xml) {}

  PropertyListReadResult run() {
    if (!nextElement()) return failure(QStringLiteral("no plist element"));
    if (xml_.name() != QLatin1String("plist")) return failure(QStringLiteral("the root element is not plist"));
    if (!nextElement()) return failure(QStringLiteral("the plist holds no value"));
    QVariant value;
    if (!readValue(value, 0)) return failure(error_);
    // After the value only the end of the plist element may follow.
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement)
        return failure(QStringLiteral("more than one value in the plist"));
      if (token == QXmlStreamReader::Characters && !xml_.isWhitespace())
        return failure(QStringLiteral("unexpected text after the value"));
    }
    if (xml_.hasError()) return failure(xml_.errorString());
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
          if (!xml_.isWhitespace()) {
            error_ = QStringLiteral("unexpected text");
            return false;
          }
          break;
        default:
          break;
      }
    }
    return false;
  }

  bool fail(const QString& message) {
    if (error_.isEmpty()) error_ = message;
    return false;
  }

  bool readText(QString& text) {
    text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml_.hasError()) return fail(xml_.errorString());
    return true;
  }

  bool readValue(QVariant& out, int depth) {
    if (depth > kMaxDepth) return fail(QStringLiteral("nesting too deep"));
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
      bool ok = false;
      const qint64 value = text.trimmed().toLongLong(&ok);
      if (!ok) return fail(QStringLiteral("not an integer: \"%1\"").arg(text));
      out = value;
      return true;
    }
    if (kind == QLatin1String("real")) {
      bool ok = false;
      const double value = text.trimmed().toDouble(&ok);
      if (!ok) return fail(QStringLiteral("not a real number: \"%1\"").arg(text));
      out = value;
      return true;
    }
    if (kind == QLatin1String("date")) {
      QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
      if (!value.isValid()) return fail(QStringLiteral("not a date: \"%1\"").arg(text));
      out = value.toUTC();
      return true;
    }
    if (kind == QLatin1String("data")) {
      QByteArray compact = text.toLatin1();
      compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
      auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) return fail(QStringLiteral("data is not base64"));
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
    if (!error_.isEmpty() || xml_.hasError()) return fail(xml_.errorString());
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
    if (!error_.isEmpty() || xml_.hasError()) return fail(xml_.errorString());
    if (xml_.tokenType() != QXmlStreamReader::EndElement) return fail(QStringLiteral("unterminated array"));
    out = list;
    return true;
  }

  PropertyListReadResult failure(const QString& message) {
    QString text = message.isEmpty() ? xml_.errorString() : message;
    if (text.isEmpty()) text = QStringLiteral("malformed property list");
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
