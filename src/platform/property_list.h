// A small reader and writer of XML property lists, mapped onto QVariant values.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace quorvix {

// dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64, real -> double,
// true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
struct PropertyListReadResult {
  QVariant value;  // valid exactly when `error` is empty
  QString error;   // what is wrong and where ("line 4: ...")
  bool ok() const { return error.isEmpty(); }
};

// Malformed input (bad XML, unknown elements, a key without a value, an unparsable number, trailing
// content) is an error value, never a crash or a partial result.
PropertyListReadResult readPropertyList(const QByteArray& xml);

// XML of the value; types other than the ones above are written as their text. Used to lay out bundles.
QByteArray writePropertyList(const QVariant& value);

}  // namespace quorvix
