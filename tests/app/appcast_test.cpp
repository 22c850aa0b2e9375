// Reading the update feed and comparing dotted versions.
#include "app/appcast.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Hands literal version strings and small XML documents to the version comparison and the feed
// parser and checks the values they return, with no network and no state kept between tests. A
// comparison gives an optional ordering, and an empty optional means that one side is not a dotted
// number. A parse gives items and an optional error, and a refused document has to come back with
// an error and no items. The feed test ends by passing the parsed items on to newestItem.
TEST(CompareVersionsTest, ComparesNumbersPartByPart) {
  using std::strong_ordering;
  struct Case {
    const char* a;
    const char* b;
    std::optional<strong_ordering> expected;
  };
  // Parts compare as numbers, so 1.10 is above 1.9 because 10 > 9, and missing trailing parts
  // count as zero, so 1.2 equals 1.2.0.0. The 23-digit parts exceed a 64-bit integer, so they must
  // not be narrowed to one. An empty part, a letter or a sign makes the result empty, not less.
  const Case cases[] = {
      {"1.10", "1.9", strong_ordering::greater},
      {"1.2", "1.2.0", strong_ordering::equal},
      {"1.2.0.0", "1.2", strong_ordering::equal},
      {"1.02", "1.2", strong_ordering::equal},
      {"2", "10", strong_ordering::less},
      {"120", "120", strong_ordering::equal},
      {" 1.3 ", "1.3", strong_ordering::equal},
      {"99999999999999999999999.1", "99999999999999999999998.9", strong_ordering::greater},  // no overflow
      {"1.2b3", "1.2", std::nullopt},
      {"1..2", "1.2", std::nullopt},
      {"1.2.", "1.2", std::nullopt},
      {"", "1", std::nullopt},
      {"Unknown", "1", std::nullopt},
      {"-1", "1", std::nullopt},
      {"\u0661.2", "1.2", std::nullopt},  // only ASCII digits
  };
  for (const Case& c : cases) {
    // One case holds a non-ASCII digit, which a Latin-1 conversion would turn into other
    // characters.
    const auto got = compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
  }
}

TEST(ParseAppcastTest, ReadsEnclosureAttributesAndItemElements) {
  const QByteArray xml = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:up="http://example.org/update-ns">
  <channel>
    <title>Quorvix</title>
    <item>
      <title> Version 1.3 </title>
      <link>https://quorvix.example/news/1.3</link>
      <enclosure url="https://quorvix.example/Quorvix-1.3.zip" up:version="130" up:shortVersionString="1.3"/>
    </item>
    <item>
      <title>Version 1.4</title>
      <up:version>140</up:version>
      <up:shortVersionString>1.4</up:shortVersionString>
      <up:releaseNotesLink>https://quorvix.example/notes/1.4.html</up:releaseNotesLink>
      <enclosure url="https://quorvix.example/Quorvix-1.4.zip"/>
      <description><![CDATA[<p>Nothing here is shown</p>]]></description>
    </item>
    <item><title>No version at all</title><enclosure url="https://quorvix.example/x.zip"/></item>
    <item><title>Build only</title><enclosure url="https://quorvix.example/y.zip" up:version="90"/></item>
    <item><title>Unreadable version</title><enclosure up:version="1.5 beta"/></item>
  </channel>
</rss>)";
  const Appcast appcast = parseAppcast(xml);
  // The streamed text is evaluated only on failure, so error is dereferenced only when it is set.
  ASSERT_FALSE(appcast.error) << appcast.error->toStdString();
  // Five items go in and three come out: the one without any version and the one whose version
  // reads "1.5 beta" are dropped. The assertion also guards the indexing below.
  ASSERT_EQ(appcast.items.size(), 3u);
  // The title loses its surrounding blanks, and the plain link serves as the notes address because
  // this item has no releaseNotesLink.
  EXPECT_EQ(appcast.items[0], (AppcastItem{"Version 1.3", "130", "1.3", "https://quorvix.example/Quorvix-1.3.zip",
                                           "https://quorvix.example/news/1.3"}));
  // Here the versions are child elements instead of enclosure attributes, and both spellings must
  // fill the same fields.
  EXPECT_EQ(appcast.items[1], (AppcastItem{"Version 1.4", "140", "1.4", "https://quorvix.example/Quorvix-1.4.zip",
                                           "https://quorvix.example/notes/1.4.html"}));
  EXPECT_EQ(appcast.items[2].shortVersionString, "90");  // the build stands in for a missing short version
  // The last kept item has build 90, so position in the feed does not decide; 140 is the highest
  // of 130, 140 and 90.
  EXPECT_EQ(newestItem(appcast.items)->version, "140");
}

TEST(ParseAppcastTest, RefusesWhatIsNotAPlainFeed) {
  struct Case {
    const char* name;
    QByteArray xml;
    const char* errorPart;
  };
  // The first two documents are refused for having a document type at all, before their entities
  // matter. The others either break XML rules, where the error gives the line, or are well-formed
  // but lack an rss root with a channel. Only a fragment of each message is compared.
  const Case cases[] = {
      {"external entity",
       R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY secret SYSTEM "file:///etc/hostname">]>
<rss><channel><item><title>&secret;</title><enclosure version="999"/></item></channel></rss>)",
       "document type"},
      {"entity expansion",
       R"(<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<rss><channel><item><title>&b;</title></item></channel></rss>)",
       "document type"},
      {"undeclared entity", "<rss><channel><item><title>&secret;</title></item></channel></rss>", "line 1"},
      {"undeclared prefix", "<rss><channel><item><enclosure up:version=\"2\"/></item></channel></rss>", "line 1"},
      {"no channel", "<rss version=\"2.0\"></rss>", "not an RSS channel"},
      {"other root", "<feed><channel/></feed>", "not an RSS channel"},
      {"unclosed", "<rss><channel><item>", "line 1"},
      {"trailing junk", "<rss><channel/></rss><rss/>", "line 1"},
      {"not XML", "\x89PNG\r\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Appcast appcast = parseAppcast(c.xml);
    ASSERT_TRUE(appcast.error);
    EXPECT_TRUE(appcast.error->contains(QLatin1String(c.errorPart))) << appcast.error->toStdString();
    // Nothing read before the error may leak out as a partial result.
    EXPECT_TRUE(appcast.items.empty());
  }
}

}  // namespace
}  // namespace quorvix
