// The XML property-list reader and writer, and bundles read through them.
#include "platform/bundle.h"
#include "platform/property_list.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Feeds XML text to the property-list reader and checks the variant it returns, then does the same
// through the writer and through bundles on disk. Reading gives either a value of the matching Qt
// type or an error with no value. Bundle builds on this: a bad or absent list gives an empty
// dictionary, yet the bundle still opens. This helper wraps a body in the header and root element
// without escaping it, so callers can pass broken markup.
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
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  const QVariantMap map = result.value.toMap();
  EXPECT_EQ(map.value("text").typeId(), QMetaType::QString);
  EXPECT_EQ(map.value("text").toString(), "Mail & more");
  // The type is checked as well as the text, because an invalid variant would also convert to an
  // empty string.
  EXPECT_EQ(map.value("empty").typeId(), QMetaType::QString);
  EXPECT_EQ(map.value("empty").toString(), "");
  EXPECT_EQ(map.value("count").typeId(), QMetaType::LongLong);
  EXPECT_EQ(map.value("count").toLongLong(), -42);
  // This is 2^53 + 1, which a double cannot hold; it would come back as 9007199254740992 had the
  // integer passed through one.
  EXPECT_EQ(map.value("big").toLongLong(), 9007199254740993LL);
  EXPECT_EQ(map.value("ratio").typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(map.value("ratio").toDouble(), 2.5);
  EXPECT_EQ(map.value("yes").typeId(), QMetaType::Bool);
  EXPECT_TRUE(map.value("yes").toBool());
  EXPECT_FALSE(map.value("no").toBool());
  EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
  // The base64 text is split over indented lines, so whitespace has to be skipped: "aGVs" gives
  // "hel" and "bG8=" gives "lo".
  EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("hello"));
  const QVariantList list = map.value("list").toList();
  ASSERT_EQ(list.size(), 3);
  // An empty array and an empty dictionary keep their own kinds instead of becoming invalid
  // variants.
  EXPECT_EQ(list[1].typeId(), QMetaType::QVariantList);
  EXPECT_EQ(list[2].typeId(), QMetaType::QVariantMap);
}

TEST(PropertyListTest, MalformedInputIsAnErrorValue) {
  // The cases cover broken XML, a wrong structure and text that does not fit its element. The
  // twenty-digit integer is well formed but beyond 64 bits, and has to fail instead of wrapping or
  // saturating.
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
      plist("<data>!!!</data>"),
      plist("<string><b>bold</b></string>"),
      plist("<true>yes</true>"),
      plist("<unknown/>"),
      plist("<string>a</string><string>b</string>"),  // two values
      plist("<array><integer>1</integer></array>") + "<trailing/>",
  };
  for (const QByteArray& input : cases) {
    const auto result = readPropertyList(input);
    EXPECT_FALSE(result.ok()) << input.toStdString();
    // An error comes with no partial value, even where a valid element was read before the fault,
    // as with the two strings.
    EXPECT_FALSE(result.value.isValid()) << input.toStdString();
  }
}

TEST(PropertyListTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
  // The tags are balanced, so depth is the only thing wrong with this input.
  const QByteArray deep = QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000);
  EXPECT_FALSE(readPropertyList(plist(deep)).ok());
}

TEST(PropertyListTest, WrittenValuesReadBackUnchanged) {
  // The identifier holds characters that XML must escape. The blob starts with a zero byte, so its
  // length is given; without it the array would end up empty.
  const QVariantMap value{
      {"CFBundleIdentifier", QStringLiteral("com.example.a<b>&c")},
      {"CFBundleDisplayName", QVariant::fromValue<qint64>(7)},
      {"Ratio", 0.1},
      {"Flag", false},
      {"Stamp", QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC)},
      {"Blob", QByteArray("\x00\x01\xff", 3)},
      {"Nested", QVariantList{QVariantMap{{"k", QStringLiteral("v")}}, QVariantList{}}},
  };
  const auto result = readPropertyList(writePropertyList(value));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(result.value.toMap(), value);
}

TEST(BundleTest, OpensDirectoriesAndReadsTextIdentifiersOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto makeBundle = [&](const QString& name, const QByteArray& info) {
    const QString path = dir.filePath(name);
    QDir().mkpath(path + "/Contents");
    // A null array means no Info.plist is made at all, while an empty but non-null one would still
    // create the file.
    if (!info.isNull()) {
      QFile file(path + "/Contents/Info.plist");
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      // The file is closed at the end of this block, so its bytes are on disk before the caller
      // opens the bundle.
      file.write(info);
    }
    return path;
  };
  const auto good = Bundle::open(makeBundle(
      "Good.app", writePropertyList(QVariantMap{{"CFBundleIdentifier", QStringLiteral("com.example.good")}})));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->bundleIdentifier(), QStringLiteral("com.example.good"));

  const auto numeric = Bundle::open(makeBundle(
      "Numeric.app", writePropertyList(QVariantMap{{"CFBundleIdentifier", QVariant::fromValue<qint64>(3)}})));
  ASSERT_TRUE(numeric);
  // An identifier that is not text is not converted to "3"; the raw number can still be had
  // through infoValue.
  EXPECT_EQ(numeric->bundleIdentifier(), std::nullopt);
  EXPECT_EQ(numeric->infoValue("CFBundleIdentifier").toLongLong(), 3);

  for (const char* name : {"Broken.app", "Bare.app"}) {
    // Broken.app gets a list cut off inside its first tag and Bare.app gets none; both open with
    // empty info.
    const auto bundle = Bundle::open(makeBundle(name, name == QLatin1String("Bare.app") ? QByteArray() : "<plist"));
    ASSERT_TRUE(bundle) << name;
    EXPECT_TRUE(bundle->infoDictionary().isEmpty()) << name;
    EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt) << name;
  }

  QFile plainFile(dir.filePath("File.app"));
  ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
  plainFile.close();
  // A bundle has to be a directory: a regular file, a missing path and an empty path are all
  // refused.
  EXPECT_FALSE(Bundle::open(dir.filePath("File.app")));
  EXPECT_FALSE(Bundle::open(dir.filePath("Missing.app")));
  EXPECT_FALSE(Bundle::open(QString()));
}

}  // namespace
}  // namespace quorvix
