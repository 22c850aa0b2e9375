/*
 * Reads an update feed into items and orders their dotted versions. parseAppcast makes one forward
 * pass over the XML and lends its reader to readItem, which has to leave it at the item's end for
 * the channel loop to go on. Version parts are compared as digit strings and never converted to
 * integers, so their length cannot overflow anything. A result carries either items or an error,
 * not both.
 */
#include "app/appcast.h"

#include <QXmlStreamReader>

namespace quorvix {
namespace {

// Parts of a dotted version, leading zeros removed; none when a part is empty or not all digits.
std::optional<std::vector<QStringView>> versionParts(QStringView version) {
  // The parts are views into the caller's text, so they are valid only as long as that text is.
  version = version.trimmed();
  if (version.isEmpty()) return std::nullopt;
  std::vector<QStringView> parts;
  for (QStringView part : version.split(QLatin1Char('.'))) {
    // Refuses "1..2", "1." and ".5", where a dot has no number on one side.
    if (part.isEmpty()) return std::nullopt;
    for (QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    while (part.size() > 1 && part.front() == QLatin1Char('0')) part = part.mid(1);
    // By now "007" is "7" and "000" is "0". compareNumbers relies on this, since it takes the
    // longer string for the larger number.
    parts.push_back(part);
  }
  return parts;
}

// Numbers of any length: a longer digit string is larger, equal lengths compare as text.
std::strong_ordering compareNumbers(QStringView a, QStringView b) {
  // "10" beats "9" here by length alone, where a text comparison would put "9" first.
  if (a.size() != b.size()) return a.size() <=> b.size();
  const int c = a.compare(b);
  return c <=> 0;
}

// The namespace is ignored, so a prefixed attribute is found like a plain one. The first match
// wins, and a missing attribute gives an empty string, which the fallbacks in readItem rely on.
QString attributeByLocalName(const QXmlStreamAttributes& attributes, QStringView name) {
  for (const QXmlStreamAttribute& attribute : attributes)
    if (attribute.name() == name) return attribute.value().toString().trimmed();
  return {};
}

// Expects the reader on the item's start element. Each branch must consume its whole element, or
// the loop would step into the children or stop too early.
AppcastItem readItem(QXmlStreamReader& reader) {
  AppcastItem item;
  QString elementVersion;
  QString elementShortVersion;
  QString link;
  while (reader.readNextStartElement()) {
    const QStringView name = reader.name();
    // The namespace check keeps a title from an extension namespace from replacing the item's own.
    if (name == u"title" && reader.namespaceUri().isEmpty()) {
      item.title = reader.readElementText().trimmed();
    } else if (name == u"enclosure") {
      // Attributes have to be taken before the skip moves the reader on. If an item has several
      // enclosures, the last one sets all three fields.
      const QXmlStreamAttributes attributes = reader.attributes();
      item.downloadURL = attributeByLocalName(attributes, u"url");
      item.version = attributeByLocalName(attributes, u"version");
      item.shortVersionString = attributeByLocalName(attributes, u"shortVersionString");
      reader.skipCurrentElement();
    } else if (name == u"version") {
      elementVersion = reader.readElementText().trimmed();
    } else if (name == u"shortVersionString") {
      elementShortVersion = reader.readElementText().trimmed();
    } else if (name == u"releaseNotesLink") {
      item.releaseNotesURL = reader.readElementText().trimmed();
    } else if (name == u"link" && reader.namespaceUri().isEmpty()) {
      link = reader.readElementText().trimmed();
    } else {
      reader.skipCurrentElement();
    }
  }
  // Newer feeds carry the versions as elements of the item rather than on the enclosure.
  if (item.version.isEmpty()) item.version = elementVersion;
  // The enclosure's text comes first, then the element's, and last the version itself, so the user
  // sees a number even when no short version is given.
  if (item.shortVersionString.isEmpty()) item.shortVersionString = elementShortVersion;
  if (item.shortVersionString.isEmpty()) item.shortVersionString = item.version;
  if (item.releaseNotesURL.isEmpty()) item.releaseNotesURL = link;
  return item;
}

QString describeError(const QXmlStreamReader& reader) {
  return QStringLiteral("%1 (line %2, column %3)")
      .arg(reader.errorString())
      .arg(reader.lineNumber())
      .arg(reader.columnNumber());
}

}  // namespace

std::optional<std::strong_ordering> compareVersions(QStringView a, QStringView b) {
  const auto left = versionParts(a);
  const auto right = versionParts(b);
  if (!left || !right) return std::nullopt;
  const std::size_t count = std::max(left->size(), right->size());
  for (std::size_t i = 0; i < count; ++i) {
    // The shorter version is filled up with zeros: "1.2" against "1.2.0" compares 0 with 0 in the
    // third place and comes out equal.
    const QStringView x = i < left->size() ? (*left)[i] : QStringView(u"0");
    const QStringView y = i < right->size() ? (*right)[i] : QStringView(u"0");
    if (auto c = compareNumbers(x, y); c != 0) return c;
  }
  return std::strong_ordering::equal;
}

std::optional<AppcastItem> newestItem(const std::vector<AppcastItem>& items) {
  // Only a strictly greater version replaces the held item, which keeps the first of equals. A
  // comparison that gives none does not count as greater.
  const AppcastItem* newest = nullptr;
  for (const AppcastItem& item : items)
    if (!newest || compareVersions(item.version, newest->version) == std::strong_ordering::greater) newest = &item;
  if (!newest) return std::nullopt;
  return *newest;
}

Appcast parseAppcast(const QByteArray& xml) {
  Appcast result;
  QXmlStreamReader reader(xml);
  bool sawChannel = false;

  // A document type can only stand before the root, so watching for it up to the first start
  // element is enough.
  while (!reader.atEnd() && !reader.isStartElement()) {
    reader.readNext();
    if (reader.tokenType() == QXmlStreamReader::DTD) {
      result.error = QStringLiteral("the feed declares a document type, which is not accepted");
      return result;
    }
  }
  if (reader.isStartElement() && reader.name() == u"rss") {
    while (reader.readNextStartElement()) {
      if (reader.name() != u"channel" || sawChannel) {
        reader.skipCurrentElement();
        continue;
      }
      sawChannel = true;
      while (reader.readNextStartElement()) {
        if (reader.name() != u"item") {
          reader.skipCurrentElement();
          continue;
        }
        AppcastItem item = readItem(reader);
        // Comparing the version with itself is a validity test: it gives none exactly when the
        // version cannot be split into numbers.
        if (compareVersions(item.version, item.version)) result.items.push_back(std::move(item));
      }
    }
    // Anything after the root (a second root, stray text) is an error the reader reports here.
    while (!reader.atEnd()) reader.readNext();
  }

  // Items read before an error are dropped, so a feed that was cut off does not pass for a shorter
  // one.
  if (reader.hasError()) {
    result.items.clear();
    result.error = describeError(reader);
  } else if (!sawChannel) {
    result.items.clear();
    result.error = QStringLiteral("the feed is not an RSS channel");
  }
  return result;
}

}  // namespace quorvix
