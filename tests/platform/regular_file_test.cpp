// Reading only regular files within a limit, checking a path before replacing it, and bundles read so.
#include "platform/bundle.h"
#include "platform/property_list.h"
#include "platform/regular_file.h"
#include "support/special_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvix {
namespace {

using testing::OddFile;

// Checks that file access is decided by what a path really is, not by its name. Each test builds
// plain files, links and odd files in its own temporary directory, then asks the reader, the write
// check or Bundle about them. A refusal must carry a reason and leave the file as it was. This
// helper supplies the plain files; its QFile closes on return, so the bytes can be read back at
// once.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT returns from this helper only; the calling test is marked failed but goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(RegularFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeAll(dir.filePath("plain"), "12345");
  ASSERT_TRUE(QFile::link(dir.filePath("plain"), dir.filePath("link")));
  for (const char* name : {"plain", "link"}) {
    // The limit is inclusive: five bytes pass a limit of 5 and are too large for a limit of 4. A
    // link to a regular file reads like the file itself.
    const FileReadResult read = readRegularFile(dir.filePath(name), 5);
    EXPECT_EQ(read.bytes, QByteArray("12345")) << name;
    EXPECT_EQ(read.problem, FileReadProblem::none) << name;
  }
  EXPECT_EQ(readRegularFile(dir.filePath("plain"), 4).problem, FileReadProblem::tooLarge);
  EXPECT_EQ(readRegularFile(dir.filePath("missing"), 4).problem, FileReadProblem::missing);

  for (OddFile kind : testing::everyOddFile()) {
    SCOPED_TRACE(testing::describe(kind));
    // The kinds share one directory, so the number keeps their paths apart.
    const QString path = dir.filePath(QStringLiteral("odd-%1").arg(static_cast<int>(kind)));
    ASSERT_TRUE(testing::makeOddFile(kind, path, 1024));
    const auto before = testing::fileIdentity(path);
    // Opening a fifo that has no writer can block for good, so the guard is set up before the
    // read.
    testing::HangGuard guard(testing::describe(kind));
    const FileReadResult read = readRegularFile(path, 1024);
    EXPECT_FALSE(read.bytes);
    // The over-limit file is refused for its size; the other kinds are refused for what they are.
    EXPECT_EQ(read.problem, kind == OddFile::overLimit ? FileReadProblem::tooLarge : FileReadProblem::notRegular);
    EXPECT_FALSE(read.reason.isEmpty());
    EXPECT_EQ(testing::fileIdentity(path), before);
  }
}

TEST(RegularFileTest, OnlyRegularFilesAndLinksToThemAreSafeToReplace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeAll(dir.filePath("plain"), "x");
  ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
  ASSERT_TRUE(testing::makeOddFile(OddFile::fifo, dir.filePath("fifo"), 0));
  ASSERT_TRUE(QFile::link(dir.filePath("plain"), dir.filePath("to-plain")));
  ASSERT_TRUE(QFile::link(dir.filePath("fifo"), dir.filePath("to-fifo")));
  ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("to-folder")));
  ASSERT_TRUE(QFile::link(dir.filePath("nothing"), dir.filePath("dangling")));
  ASSERT_TRUE(testing::makeOddFile(OddFile::linkToZeroDevice, dir.filePath("to-device"), 0));
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"missing", true}, {"plain", true},    {"to-plain", true},  {"folder", false}, {"fifo", false},
               {"to-fifo", false}, {"to-folder", false}, {"dangling", false}, {"to-device", false}};
  // A name with nothing behind it may be written, but a dangling link may not, though its target
  // is missing too. A link is otherwise judged by its target: to-plain passes, to-fifo and
  // to-folder do not.
  for (const auto& c : cases) EXPECT_EQ(!unsafeWriteTarget(dir.filePath(c.name)), c.safe) << c.name;
}

TEST(RegularFileTest, ABundleWithAnOddInfoPlistHasNoInfoAndSaysWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (OddFile kind : testing::everyOddFile()) {
    SCOPED_TRACE(testing::describe(kind));
    const QString bundlePath = dir.filePath(QStringLiteral("Odd%1.app").arg(static_cast<int>(kind)));
    ASSERT_TRUE(QDir().mkpath(bundlePath + "/Contents"));
    const QString plist = bundlePath + "/Contents/Info.plist";
    ASSERT_TRUE(testing::makeOddFile(kind, plist, kMebibyte));
    const auto before = testing::fileIdentity(plist);
    testing::HangGuard guard(testing::describe(kind));
    const auto bundle = Bundle::open(bundlePath);
    // An unreadable Info.plist does not stop the bundle from opening; it leaves the info empty and
    // the reason in infoProblem.
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->infoDictionary().isEmpty());
    EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt);
    EXPECT_TRUE(bundle->infoProblem().contains("Info.plist")) << bundle->infoProblem().toStdString();
    EXPECT_EQ(testing::fileIdentity(plist), before);
  }
  // Just within the limit is read.
  const QString fits = dir.filePath("Fits.app");
  ASSERT_TRUE(QDir().mkpath(fits + "/Contents"));
  QByteArray xml = writePropertyList(QVariantMap{{"CFBundleIdentifier", QStringLiteral("com.example.fits")}}).xml;
  // Spaces after the root element are legal XML, so the padding brings the file to exactly
  // kMebibyte without changing its content.
  xml.append(QByteArray(kMebibyte - xml.size(), ' '));
  writeAll(fits + "/Contents/Info.plist", xml);
  EXPECT_EQ(Bundle::open(fits)->bundleIdentifier(), QStringLiteral("com.example.fits"));
}

}  // namespace
}  // namespace quorvix
