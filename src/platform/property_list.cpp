/*
 * Parses property list XML into QVariant values and writes such values back as XML. `Reader` walks
 * one forward-only stream, recursing through dicts and arrays and handing the text of integers,
 * reals, dates and data to the free parse functions, which answer nullopt for text they cannot
 * take. `Writer` recurses over a value and appends to one buffer. The two sides depend on each
 * other: the number, date and base64 forms written must stay ones the parse functions accept, and
 * both count nesting alike. On either side the first failure unwinds the recursion and becomes an
 * error result without a value.
 */
#include "platform/property_list.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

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
    // 16 is outside both bases, so a character that is no digit is refused by the check below, as
    // is "a" in a decimal number.
    unsigned digit = 16;
    if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f') digit = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c.unicode() - u'A' + 10;
    if (digit >= base) return std::nullopt;
    // Tested before multiplying, because unsigned overflow would wrap unnoticed. With
    // 1844674407370955161 read so far, a next digit 5 gives exactly 2^64-1 and passes, while for 6
    // the bound drops to 1844674407370955160 and the number is refused.
    if (magnitude > (std::numeric_limits<quint64>::max() - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  constexpr quint64 kInt64Max = static_cast<quint64>(std::numeric_limits<qint64>::max());
  if (negative) {
    if (magnitude > kInt64Max + 1) return std::nullopt;
    // 2^63 does not fit a qint64, so the minimum is returned directly instead of being made by
    // negating a cast value.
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
  // The words are compared without their sign, which is put back for infinity and dropped for NaN;
  // ordinary numbers are converted from `text`, sign included.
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
  // Each smaller unit is nested inside the group of the larger one, so a unit can be left out only
  // together with all the smaller ones: "2024-05" matches and becomes 2024-05-01 00:00:00.
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})(?:-(\d{2})(?:-(\d{2})(?:T(\d{2})(?::(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?)?)?)?Z?$)"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed().toString());
  if (!match.hasMatch()) return std::nullopt;
  const auto part = [&](int group, int fallback) {
    return match.hasCaptured(group) ? match.capturedView(group).toInt() : fallback;
  };
  const QDate date(part(1, 0), part(2, 1), part(3, 1));
  // Padded on the right and then cut to three digits, since the digits are a fraction: "5" becomes
  // 500 ms and "123456" becomes 123 ms, without rounding.
  const int milliseconds = match.hasCaptured(7) ? match.captured(7).leftJustified(3, u'0').left(3).toInt() : 0;
  const QTime time(part(4, 0), part(5, 0), part(6, 0), milliseconds);
  // The pattern checks only the shape; a day such as 2023-02-30 or an hour 24 is refused here.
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
  // The length of the last group comes from `count`, not from the padding. Two characters hold 12
  // bits, of which the upper 8 are a byte; three hold 18 bits and give two bytes. "TWE=" collects
  // 19, 22 and 4, so `bits` is 79236, and the shifts by 10 and 2 give 77 and 97, "Ma".
  if (count == 2) {
    out.append(static_cast<char>((bits >> 4) & 0xff));
  } else if (count == 3) {
    out.append(static_cast<char>((bits >> 10) & 0xff));
    out.append(static_cast<char>((bits >> 2) & 0xff));
  }
  return out;
}

// Recursive descent over one stream position shared by all methods. A read method is entered on
// the start element of its value and, when it succeeds, leaves the stream on the matching end
// element, so the next `nextElement` continues with the sibling. An instance serves one `run`,
// since the stream does not go back.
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
    // The loop also ends when the XML breaks off or is malformed, so a value already read is still
    // discarded here.
    if (xml_.hasError()) return failure({});
    return {value, {}};
  }

 private:
  // Moves to the next start element, passing over white space, comments and processing instructions;
  // false at an end element, at the end, or at stray text.
  bool nextElement() {
    // `atEnd` is also true after an XML error, so a false result has several causes; callers tell
    // them apart with `failed` and the token type.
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

  // Leaves the stream on the end element of the text; a child element inside it counts as an XML
  // error.
  bool readText(QString& text) {
    text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml_.hasError()) return fail({});
    return true;
  }

  // `depth` is the number of dicts and arrays around the value: 0 for the outermost, and 256 is
  // the last one accepted. The check comes before the recursion, which bounds the stack use.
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
    // Copied because `name` is a view into the reader, and `readText` moves the reader on.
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

  // Entries are read as pairs, a `key` element and then the element of its value. `out` is set
  // only once the end of the dict is seen, so a failure leaves it untouched.
  bool readDict(QVariant& out, int depth) {
    QVariantMap map;
    while (nextElement()) {
      if (xml_.name() != QLatin1String("key")) return fail(QStringLiteral("a dict entry without a key"));
      QString key;
      if (!readText(key)) return false;
      if (!nextElement()) return fail(QStringLiteral("the key \"%1\" has no value").arg(key));
      QVariant value;
      if (!readValue(value, depth + 1)) return false;
      // A repeated key replaces the earlier value, and the map orders entries by key, not as in
      // the document.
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

  // Keeps an error already recorded and uses `message` only if there is none. The line is where
  // the reader stands now, which for an unparsable scalar is its end tag. The text is inserted
  // last, so a "%1" in it is not replaced.
  PropertyListReadResult failure(const QString& message) {
    fail(message);
    const QString text = error_.isEmpty() ? QStringLiteral("malformed property list") : error_;
    return {{}, QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(text)};
  }

  QXmlStreamReader xml_;
  QString error_;
};

QString codePoint(char16_t c) {
  return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Appends to `xml` while recursing, so after a failure the buffer holds a cut-off document that
// must be thrown away. `where` travels down the recursion as the path for error messages, such as
// "list[2].name"; it is empty for the outermost value.
class Writer {
 public:
  bool write(const QVariant& value) { return writeValue(value, 0, QString()); }
  QByteArray xml;
  QString error;

 private:
  bool fail(const QString& where, const QString& problem) {
    error = (where.isEmpty() ? QStringLiteral("the value") : where) + QStringLiteral(": ") + problem;
    return false;
  }

  void indent(int depth) { xml.append(QByteArray(depth, '\t')); }

  // Escapes what XML would change on the way back (a carriage return reads as a line feed) and refuses
  // what it cannot carry at all.
  bool appendText(const QString& text, const QString& where) {
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      // A valid pair is copied whole before the surrogate test below, which would otherwise refuse
      // each half.
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        escaped.append(text[i]).append(text[i + 1]);
        ++i;
        continue;
      }
      if (QChar::isSurrogate(c))
        return fail(where, QStringLiteral("the text holds a lone surrogate (%1)").arg(codePoint(c)));
      if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xfffe || c == 0xffff)
        return fail(where, QStringLiteral("the text holds %1, which XML cannot carry").arg(codePoint(c)));
      switch (c) {
        case u'&': escaped.append(QLatin1String("&amp;")); break;
        case u'<': escaped.append(QLatin1String("&lt;")); break;
        case u'>': escaped.append(QLatin1String("&gt;")); break;
        case u'\r': escaped.append(QLatin1String("&#13;")); break;
        default: escaped.append(text[i]);
      }
    }
    xml.append(escaped.toUtf8());
    return true;
  }

  // Appends `text` unescaped, so it is meant for text without markup characters; its callers pass
  // numbers, dates and base64.
  void element(int depth, const char* name, const QByteArray& text) {
    indent(depth);
    xml.append('<').append(name).append('>').append(text).append("</").append(name).append(">\n");
  }

  bool textElement(int depth, const char* name, const QString& text, const QString& where) {
    indent(depth);
    xml.append('<').append(name).append('>');
    if (!appendText(text, where)) return false;
    xml.append("</").append(name).append(">\n");
    return true;
  }

  static QString childPath(const QString& parent, const QString& key) {
    return parent.isEmpty() ? key : parent + QLatin1Char('.') + key;
  }

  // Counts depth as `Reader::readValue` does, so a value accepted here stays within the limit on
  // reading.
  bool writeValue(const QVariant& value, int depth, const QString& where) {
    if (depth > kPropertyListMaxNesting)
      return fail(where, QStringLiteral("nested deeper than %1 levels").arg(kPropertyListMaxNesting));
    switch (value.typeId()) {
      case QMetaType::QVariantMap:
      case QMetaType::QVariantHash: {
        // A hash is converted to a map as well, so both kinds are written in key order.
        const QVariantMap map = value.toMap();
        if (map.isEmpty()) {
          indent(depth);
          xml.append("<dict/>\n");
          return true;
        }
        indent(depth);
        xml.append("<dict>\n");
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
          // The path includes the key before the key itself is written, so a key with unusable
          // text is reported too.
          const QString at = childPath(where, it.key());
          if (!textElement(depth + 1, "key", it.key(), at) || !writeValue(it.value(), depth + 1, at)) return false;
        }
        indent(depth);
        xml.append("</dict>\n");
        return true;
      }
      case QMetaType::QVariantList:
      case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
          indent(depth);
          xml.append("<array/>\n");
          return true;
        }
        indent(depth);
        xml.append("<array>\n");
        for (qsizetype i = 0; i < list.size(); ++i) {
          if (!writeValue(list[i], depth + 1, where + QStringLiteral("[%1]").arg(i))) return false;
        }
        indent(depth);
        xml.append("</array>\n");
        return true;
      }
      case QMetaType::Bool:
        indent(depth);
        xml.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return true;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Long:
      case QMetaType::ULong:
      case QMetaType::Short:
      case QMetaType::UShort:
        element(depth, "integer", value.toString().toLatin1());
        return true;
      case QMetaType::Double:
      case QMetaType::Float: {
        // Each spelling below is one `parseReal` accepts. 17 significant digits are enough to get
        // any finite double back exactly; 0.1 is written as 0.10000000000000001.
        const double d = value.toDouble();
        QByteArray text;
        if (std::isnan(d)) text = "nan";
        else if (std::isinf(d)) text = d > 0 ? "+infinity" : "-infinity";
        else if (d == 0) text = std::signbit(d) ? "-0.0" : "0.0";  // the number form loses the sign
        else text = QByteArray::number(d, 'g', 17);
        element(depth, "real", text);
        return true;
      }
      case QMetaType::QDateTime: {
        const QDateTime utc = value.toDateTime().toUTC();
        // Tested after the conversion to UTC, which can move a date into another year; `parseDate`
        // reads exactly four year digits.
        if (!utc.isValid() || utc.date().year() < 1 || utc.date().year() > 9999)
          return fail(where, QStringLiteral("the date is invalid or outside the years 1 to 9999"));
        // The fraction appears only when there is one to keep: 250 ms is written as ".250".
        const QString format = utc.time().msec() != 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                                      : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
        element(depth, "date", utc.toString(format).toLatin1());
        return true;
      }
      case QMetaType::QByteArray:
        element(depth, "data", value.toByteArray().toBase64());
        return true;
      default:
        // QString ends up here, and so does any type without a case above.
        return textElement(depth, "string", value.toString(), where);
    }
  }
};

}  // namespace

PropertyListReadResult readPropertyList(const QByteArray& xml) { return Reader(xml).run(); }

PropertyListWriteResult writePropertyList(const QVariant& value) {
  Writer writer;
  writer.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  // The partial XML stays behind in `writer`; only the error is returned.
  if (!writer.write(value)) return {{}, writer.error};
  writer.xml.append("</plist>\n");
  return {writer.xml, {}};
}

}  // namespace quorvix
