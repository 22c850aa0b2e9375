// A small reader and writer of XML property lists, mapped onto QVariant values.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace quorvix {

// How many dictionaries and arrays may enclose a value, for the reader and the writer alike, so that
// whatever is written can be read back and a hostile file cannot exhaust the stack.
inline constexpr int kPropertyListMaxNesting = 256;

// dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64 (quint64 above
// INT64_MAX), real -> double, true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
struct PropertyListReadResult {
  QVariant value;  // valid exactly when `error` is empty
  QString error;   // what is wrong and where ("line 4: ...")
  bool ok() const { return error.isEmpty(); }
};

// Malformed input (bad XML, unknown elements, a key without a value, an unparsable number, trailing
// content) is an error value, never a crash or a partial result. Integers may be decimal or hexadecimal
// ("0x1F", with a sign) from -2^63 to 2^64-1; reals also "inf", "+infinity", "-infinity", "nan"; dates
// are UTC, with or without "Z", smaller units may be left out; data skips ASCII outside base64.
PropertyListReadResult readPropertyList(const QByteArray& xml);

struct PropertyListWriteResult {
  QByteArray xml;  // set exactly when `error` is empty
  QString error;   // why the value cannot be written ("CFBundleName: ...")
  bool ok() const { return error.isEmpty(); }
};

// XML of the value that reads back as the same value; types other than the ones above are written as
// their text. A text XML cannot carry (control characters, U+FFFE, U+FFFF, a lone surrogate), a date
// outside the years 1 to 9999 or nesting beyond the limit is an error, never a lossy file.
PropertyListWriteResult writePropertyList(const QVariant& value);

}  // namespace quorvix
