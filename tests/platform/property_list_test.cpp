// The XML property-list reader and writer, and bundles read through them.
#include "platform/bundle.h"
#include "platform/property_list.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvix {
namespace {

// Wraps a fragment in the XML header, doctype and plist element, so that the tests can state just
// the value they are about. The tests feed such documents to readPropertyList and check the value
// and its type, or the error. They then send values through writePropertyList and back, expecting
// them unchanged or refused with a path to the culprit. The bundle tests write an Info.plist into
// a temporary directory and read it through Bundle::open, where a broken or absent plist leaves an
// empty dictionary instead of making the open fail.
QByteArray plist(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
         "<plist version=\"1.0\">" + body + "</plist>";
}

TEST(PropertyListTest, ReadsEveryKind) {
  const auto result = readPropertyList(plist(R"(
    <dict>
      <key>text</key><string>Mail &amp; more</string>
      <key>empty</key><string/>
      <key>count</key><integer>-42</integer>
      <key>big</key><integer>9007199254740993</integer>
      <key>ratio</key><real>2.5</real>
      <key>yes</key><true/>
      <key>no</key><false/>
      <key>when</key><date>2024-03-01T12:30:00Z</date>
      <key>blob</key><data>
        aGVs
        bG8=
      </data>
      <key>list</key><array><integer>1</integer><array/><dict/></array>
    </dict>)"));
  // Must stop here on failure, as the checks below would only repeat the same problem for each
  // key.
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  const QVariantMap map = result.value.toMap();
  // The type is checked apart from the value because toString() and its like convert, and would
  // hide a number read as text.
  EXPECT_EQ(map.value("text").typeId(), QMetaType::QString);
  EXPECT_EQ(map.value("text").toString(), "Mail & more");
  // An empty element is an empty string, not an absent value; a missing key would give an invalid
  // variant here.
  EXPECT_EQ(map.value("empty").typeId(), QMetaType::QString);
  EXPECT_EQ(map.value("empty").toString(), "");
  EXPECT_EQ(map.value("count").typeId(), QMetaType::LongLong);
  EXPECT_EQ(map.value("count").toLongLong(), -42);
  // This is 2^53 + 1, which a double cannot hold, so it shows that integers are not read by way of
  // a floating-point number.
  EXPECT_EQ(map.value("big").toLongLong(), 9007199254740993LL);
  EXPECT_EQ(map.value("ratio").typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(map.value("ratio").toDouble(), 2.5);
  EXPECT_EQ(map.value("yes").typeId(), QMetaType::Bool);
  EXPECT_TRUE(map.value("yes").toBool());
  EXPECT_FALSE(map.value("no").toBool());
  EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
  // The base64 text is split over two indented lines, so whitespace inside it has to be skipped.
  EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("hello"));
  const QVariantList list = map.value("list").toList();
  // Asserted, because the lines below index into the list.
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[1].typeId(), QMetaType::QVariantList);
  EXPECT_EQ(list[2].typeId(), QMetaType::QVariantMap);
}

TEST(PropertyListTest, MalformedInputIsAnErrorValue) {
  // Each entry breaks one rule: XML syntax, the plist element, the pairing of keys and values, the
  // text of a scalar, or the single value at the top. The integer of twenty nines is well formed
  // but exceeds even the unsigned 64-bit range.
  const QByteArray cases[] = {
      "",
      "not xml at all",
      "<dict><key>a</key><string>b</string></dict>",  // no plist element
      plist(""),
      plist("<dict><key>a</key></dict>"),                     // key without value
      plist("<dict><string>a</string></dict>"),               // value without key
      plist("<dict><key>a</key><string>b</string>"),          // unterminated
      plist("<integer>12x</integer>"),
      plist("<integer>99999999999999999999</integer>"),
      plist("<real>fast</real>"),
      plist("<date>yesterday</date>"),
      plist("<data>aGVs\xc3\xa9" "bG8=</data>"),  // a byte of 0x80 and above
      plist("<string><b>bold</b></string>"),
      plist("<true>yes</true>"),
      plist("<unknown/>"),
      plist("<string>a</string><string>b</string>"),  // two values
      plist("<array><integer>1</integer></array>") + "<trailing/>",
  };
  for (const QByteArray& input : cases) {
    const auto result = readPropertyList(input);
    EXPECT_FALSE(result.ok()) << input.toStdString();
    // A failed read must not hand out a partial value, even where some elements were read before
    // the problem.
    EXPECT_FALSE(result.value.isValid()) << input.toStdString();
  }
}

// Values that real Info.plists hold and that must read as the platform's own reader reads them.
TEST(PropertyListTest, ReadsTheSpellingsOtherWritersUse) {
  // Midnight UTC, the base for the expected dates: 12:30:15 is 12 * 3600 + 30 * 60 + 15 = 45015
  // seconds later. Spellings without a zone or without the smaller units are read as UTC, with the
  // missing units at their lowest value.
  const QDateTime march1 = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
  const struct {
    const char* body;
    QVariant expected;  // invalid: must be an error
  } cases[] = {
      {"<integer>9223372036854775807</integer>", QVariant::fromValue(std::numeric_limits<qint64>::max())},
      {"<integer>9223372036854775808</integer>", QVariant::fromValue(quint64{9223372036854775808ULL})},
      {"<integer>18446744073709551615</integer>", QVariant::fromValue(std::numeric_limits<quint64>::max())},
      {"<integer>18446744073709551616</integer>", QVariant()},
      {"<integer>-9223372036854775808</integer>", QVariant::fromValue(std::numeric_limits<qint64>::min())},
      {"<integer>-9223372036854775809</integer>", QVariant()},
      {"<integer>0x8705</integer>", QVariant::fromValue(qint64{0x8705})},
      {"<integer> 0XC803 </integer>", QVariant::fromValue(qint64{0xC803})},
      {"<integer>-0x10</integer>", QVariant::fromValue(qint64{-16})},
      {"<integer>+0xff</integer>", QVariant::fromValue(qint64{255})},
      {"<integer>0xFFFFFFFFFFFFFFFF</integer>", QVariant::fromValue(std::numeric_limits<quint64>::max())},
      {"<integer>0x10000000000000000</integer>", QVariant()},
      {"<integer>0x</integer>", QVariant()},
      {"<integer>0x1g</integer>", QVariant()},
      {"<real>+infinity</real>", std::numeric_limits<double>::infinity()},
      {"<real>-infinity</real>", -std::numeric_limits<double>::infinity()},
      {"<real>inf</real>", std::numeric_limits<double>::infinity()},
      {"<real>-1.5e3</real>", -1500.0},
      {"<date>2024-03-01T12:30:15Z</date>", march1.addSecs(12 * 3600 + 30 * 60 + 15)},
      {"<date>2024-03-01T12:30:15</date>", march1.addSecs(12 * 3600 + 30 * 60 + 15)},
      {"<date>2024-03-01T12:30Z</date>", march1.addSecs(12 * 3600 + 30 * 60)},
      {"<date>2024-03-01T12</date>", march1.addSecs(12 * 3600)},
      {"<date>2024-03-01</date>", march1},
      {"<date>2024-03Z</date>", march1},
      {"<date>2024</date>", QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)},
      {"<date>2024-03-01T12:30:15.250Z</date>", march1.addMSecs((12 * 3600 + 30 * 60 + 15) * 1000 + 250)},
      {"<date>2024-02-30T00:00:00Z</date>", QVariant()},
      {"<date>2024-03-01 12:30:15Z</date>", QVariant()},
      {"<data>$(DEVELOPMENT_TEAM)</data>", QByteArray::fromBase64("DEVELOPMENTTEAM")},
      {"<data>aGVs#bG8=</data>", QByteArray("hello")},
      {"<data>aGVs\xc3\xa9" "bG8=</data>", QVariant()},
  };
  for (const auto& c : cases) {
    const auto result = readPropertyList(plist(c.body));
    // An invalid expected value marks input that must be refused, such as 18446744073709551616,
    // one more than 64 bits can hold.
    if (!c.expected.isValid()) {
      EXPECT_FALSE(result.ok()) << c.body;
      continue;
    }
    ASSERT_TRUE(result.ok()) << c.body << ": " << result.error.toStdString();
    // QVariant compares numbers of different types by value, so the type needs its own check.
    // 9223372036854775807 must stay signed, and the next integer must become unsigned.
    EXPECT_EQ(result.value.metaType(), c.expected.metaType()) << c.body;
    EXPECT_EQ(result.value, c.expected) << c.body;
  }
  // Kept out of the table because NaN is not equal to itself, so the comparison there would fail.
  const auto nan = readPropertyList(plist("<real>nan</real>"));
  ASSERT_TRUE(nan.ok());
  EXPECT_TRUE(std::isnan(nan.value.toDouble()));
}

TEST(PropertyListTest, ReportsTheFirstProblemNotWhatItCaused) {
  // One mistake often leads to a second complaint. In the dict with the stray text, key "a" also
  // ends up without a value, but the message must name the text and not the missing value.
  const struct {
    const char* body;
    const char* mentions;
    const char* hides;
  } cases[] = {
      {"stray", "unexpected text", "holds no value"},
      {"<dict><key>a</key>&bogus;</dict>", "bogus", "has no value"},
      {"<dict><key>a</key>text</dict>", "unexpected text", "has no value"},
      {"<array><string>a</string>&bogus;</array>", "bogus", "unterminated"},
  };
  for (const auto& c : cases) {
    const auto result = readPropertyList(plist(c.body));
    ASSERT_FALSE(result.ok()) << c.body;
    EXPECT_TRUE(result.error.contains(QLatin1String(c.mentions))) << c.body << ": " << result.error.toStdString();
    // Checks the absence too, as a message that listed both problems would pass the check above.
    EXPECT_FALSE(result.error.contains(QLatin1String(c.hides))) << c.body << ": " << result.error.toStdString();
  }
}

TEST(PropertyListTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
  // The tags are balanced, so depth is the one thing wrong with this input. A reader that recursed
  // without a limit would go 100000 levels deep.
  const QByteArray deep = QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000);
  EXPECT_FALSE(readPropertyList(plist(deep)).ok());
}

TEST(PropertyListTest, WrittenValuesReadBackUnchanged) {
  // The names carry no meaning for the writer: a display name holding the number 7 must come back
  // as a number. The identifier holds characters that XML needs escaped, and the blob's length is
  // given because it starts with a zero byte.
  const QVariantMap value{
      {"CFBundleIdentifier", QStringLiteral("com.example.a<b>&c")},
      {"CFBundleDisplayName", QVariant::fromValue<qint64>(7)},
      {"Ratio", 0.1},
      {"Flag", false},
      {"Stamp", QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC)},
      {"Blob", QByteArray("\x00\x01\xff", 3)},
      {"Nested", QVariantList{QVariantMap{{"k", QStringLiteral("v")}}, QVariantList{}}},
  };
  const auto written = writePropertyList(value);
  ASSERT_TRUE(written.ok()) << written.error.toStdString();
  const auto result = readPropertyList(written.xml);
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  // Compares whole maps, so a key that was lost, added or changed at any level shows up.
  EXPECT_EQ(result.value.toMap(), value);
}

// Puts the string inside depth arrays: 0 gives the plain string, 2 gives [["bottom"]]. The nesting
// limit can thus be tested exactly at its edge and one step beyond.
QVariant nestedInArrays(int depth) {
  QVariant value = QStringLiteral("bottom");
  for (int i = 0; i < depth; ++i) value = QVariantList{value};
  return value;
}

// What XML can carry comes back exactly; what it cannot is refused with where and why, never dropped.
TEST(PropertyListTest, WriterRoundTripsOddValuesOrFailsClearly) {
  // XML parsers turn a bare carriage return into a line feed, so the writer has to escape it, in
  // keys as well. "]]>" may not stand unescaped in text, and the spaces at both ends must survive.
  // The last entry uses the full nesting allowed, so the limit itself is still accepted.
  const QVariant roundTrips[] = {
      QStringLiteral("line\rreturn"),
      QStringLiteral("crlf\r\nand lf\n, tab\t"),
      QStringLiteral("]]> <![CDATA[ &amp; <b>"),
      QString::fromUtf8("pair \U0001F600, replacement \uFFFD, last \uFFFD"),
      QStringLiteral("  leading and trailing spaces  "),
      QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 7), Qt::UTC),
      QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
      0.1,
      -0.0,
      1e300,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      QVariant::fromValue(std::numeric_limits<quint64>::max()),
      QVariant::fromValue(std::numeric_limits<qint64>::min()),
      QVariantMap{{QStringLiteral("key\rwith return"), QVariantMap{}}},
      nestedInArrays(kPropertyListMaxNesting),
  };
  for (const QVariant& value : roundTrips) {
    const auto written = writePropertyList(value);
    // The message names the value, since the loop gives no other hint which entry failed.
    ASSERT_TRUE(written.ok()) << value.toString().toStdString() << ": " << written.error.toStdString();
    const auto read = readPropertyList(written.xml);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.value, value) << value.toString().toStdString();
    if (value.typeId() == QMetaType::Double) {
      // -0.0 == 0.0 holds, so the comparison above would not notice a lost minus sign.
      EXPECT_EQ(std::signbit(read.value.toDouble()), std::signbit(value.toDouble()));
    }
  }
  const auto nan = writePropertyList(std::numeric_limits<double>::quiet_NaN());
  ASSERT_TRUE(nan.ok());
  // Tested with isnan for the same reason as in the reader's test: NaN never compares equal.
  EXPECT_TRUE(std::isnan(readPropertyList(nan.xml).value.toDouble()));

  // Each text is the part of the message that must appear. Where the value sits inside a
  // container, it starts with the path: "List[1]" is the second element of the array under "List",
  // counted from zero. The last entry spells out 256, so it has to follow any change to
  // kPropertyListMaxNesting.
  const struct {
    QVariant value;
    const char* mentions;
  } refused[] = {
      {QVariantMap{{"Name", QStringLiteral("bell\x07")}}, "Name: the text holds U+0007"},
      {QVariantMap{{"List", QVariantList{1, QString(QChar(0xfffe))}}}, "List[1]: the text holds U+FFFE"},
      {QString(QChar(0xffff)), "U+FFFF"},
      {QVariantMap{{"High", QString(QChar(0xd800)) + "x"}}, "High: the text holds a lone surrogate (U+D800)"},
      {QString(QChar(0xdc00)), "lone surrogate (U+DC00)"},
      {QVariantMap{{QStringLiteral("bad\x01key"), 1}}, "U+0001"},
      {QVariantMap{{"When", QDateTime()}}, "When: the date"},
      {nestedInArrays(kPropertyListMaxNesting + 1), "nested deeper than 256"},
  };
  for (const auto& c : refused) {
    const auto written = writePropertyList(c.value);
    ASSERT_FALSE(written.ok()) << c.mentions;
    // On failure there is no partial XML that a caller could store by mistake.
    EXPECT_TRUE(written.xml.isEmpty());
    EXPECT_TRUE(written.error.contains(QLatin1String(c.mentions))) << written.error.toStdString();
  }
  // The reader has the same limit.
  const QByteArray tooDeep = QByteArray("<array>").repeated(kPropertyListMaxNesting + 1) + "<string>x</string>" +
                             QByteArray("</array>").repeated(kPropertyListMaxNesting + 1);
  // One array more than the deepest value that the writer accepts, so what can be written can also
  // be read.
  EXPECT_FALSE(readPropertyList(plist(tooDeep)).ok());
}

TEST(BundleTest, AnOddValueDeepInsideKeepsTheBundlesNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Creates the missing parent directories too, so one call makes both Odd.app and its Contents.
  QDir().mkpath(dir.filePath("Odd.app/Contents"));
  QFile file(dir.filePath("Odd.app/Contents/Info.plist"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The names at the top are ordinary, while the unusual spellings sit three containers further
  // down. If the reader refused any one of them, the whole dictionary would be lost, and the names
  // with it.
  file.write(plist(R"(<dict>
    <key>CFBundleIdentifier</key><string>com.example.odd</string>
    <key>CFBundleName</key><string>Odd</string>
    <key>CFBundleShortVersionString</key><string>2.1</string>
    <key>CFBundleVersion</key><string>210</string>
    <key>Extensions</key><dict><key>Deep</key><array><dict>
      <key>Mask</key><integer>0xFFFFFFFFFFFFFFFF</integer>
      <key>Team</key><data>$(DEVELOPMENT_TEAM)</data>
      <key>Limit</key><real>+infinity</real>
      <key>Built</key><date>2020-05-01T10:00:00</date>
    </dict></array></dict>
  </dict>)"));
  // QFile buffers its writes, so the file must be closed before Bundle::open reads it.
  file.close();
  const auto bundle = Bundle::open(dir.filePath("Odd.app"));
  // Asserted, because the lines below dereference the result.
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleIdentifier(), QStringLiteral("com.example.odd"));
  EXPECT_EQ(bundle->infoString("CFBundleName"), QStringLiteral("Odd"));
  EXPECT_EQ(bundle->infoString("CFBundleShortVersionString"), QStringLiteral("2.1"));
  EXPECT_EQ(bundle->infoString("CFBundleVersion"), QStringLiteral("210"));
}

TEST(BundleTest, OpensDirectoriesAndReadsTextIdentifiersOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Returns the bundle's path, ready for Bundle::open. The file is closed when it goes out of
  // scope, so the plist is complete on disk by then.
  auto makeBundle = [&](const QString& name, const QByteArray& info) {
    const QString path = dir.filePath(name);
    QDir().mkpath(path + "/Contents");
    // A null array means no Info.plist at all, which is a different case from an empty file.
    if (!info.isNull()) {
      QFile file(path + "/Contents/Info.plist");
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(info);
    }
    return path;
  };
  const auto good = Bundle::open(makeBundle(
      "Good.app", writePropertyList(QVariantMap{{"CFBundleIdentifier", QStringLiteral("com.example.good")}}).xml));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->bundleIdentifier(), QStringLiteral("com.example.good"));

  const auto numeric = Bundle::open(makeBundle(
      "Numeric.app", writePropertyList(QVariantMap{{"CFBundleIdentifier", QVariant::fromValue<qint64>(3)}}).xml));
  ASSERT_TRUE(numeric);
  // The identifier counts only if it is text: the number 3 is not turned into "3", though
  // infoValue() on the next line still returns it.
  EXPECT_EQ(numeric->bundleIdentifier(), std::nullopt);
  EXPECT_EQ(numeric->infoValue("CFBundleIdentifier").toLongLong(), 3);

  for (const char* name : {"Broken.app", "Bare.app"}) {
    // Bare.app gets the null array and so no plist; Broken.app gets one cut off inside its first
    // tag.
    const auto bundle = Bundle::open(makeBundle(name, name == QLatin1String("Bare.app") ? QByteArray() : "<plist"));
    // The directory alone is enough to open a bundle; an unreadable plist just leaves it without
    // information.
    ASSERT_TRUE(bundle) << name;
    EXPECT_TRUE(bundle->infoDictionary().isEmpty()) << name;
    EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt) << name;
  }

  // A regular file with a bundle's name, to show that the name does not decide whether something
  // opens.
  QFile plainFile(dir.filePath("File.app"));
  ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
  plainFile.close();
  EXPECT_FALSE(Bundle::open(dir.filePath("File.app")));
  EXPECT_FALSE(Bundle::open(dir.filePath("Missing.app")));
  // A null path must fail like a missing one and not fall back to some default directory.
  EXPECT_FALSE(Bundle::open(QString()));
}

}  // namespace
}  // namespace quorvix
