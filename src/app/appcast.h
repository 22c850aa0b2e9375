// The update feed: an RSS channel whose items announce versions through their enclosures.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>
#include <vector>

namespace quorvix {

struct AppcastItem {
  QString title;
  QString version;             // the build number, compared with the running build
  QString shortVersionString;  // what the user is shown
  QString downloadURL;         // the enclosure's address: shown, never fetched
  QString releaseNotesURL;
  friend bool operator==(const AppcastItem&, const AppcastItem&) = default;
};

struct Appcast {
  std::vector<AppcastItem> items;  // only items with a comparable version
  std::optional<QString> error;    // set when the feed is not a readable appcast
};

// Reads well-formed XML with an "rss" root holding a "channel". A document type declaration is refused,
// so no entity (internal or external) is ever expanded.
Appcast parseAppcast(const QByteArray& xml);

// Dotted versions of decimal numbers compared part by part: "1.10" > "1.9", "1.2" == "1.2.0". None when
// either is not such a version.
std::optional<std::strong_ordering> compareVersions(QStringView a, QStringView b);

// The item with the highest version; the first of equal ones. None for no items.
std::optional<AppcastItem> newestItem(const std::vector<AppcastItem>& items);

}  // namespace quorvix
