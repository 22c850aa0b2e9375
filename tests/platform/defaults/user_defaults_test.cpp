// The user-defaults stores: kinds kept exactly, restarts, unreadable files kept, write failures reported.
#include "platform/defaults/file_user_defaults.h"
#include "platform/defaults/in_memory_user_defaults.h"
#include "support/special_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace quorvix {
namespace {

// A missing or unopenable file reads as empty bytes, so a comparison with non-empty expected
// content fails on it.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must exist already, because QFile does not create one. The bytes are flushed when f
// closes on return, before a test opens a store on the path. A failed ASSERT leaves only this
// helper, not the calling test.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// One value of every kind, nested ones included, with the edges the file format must survive.
void fillEveryKind(UserDefaults& d) {
  ASSERT_TRUE(d.setString("text", QString::fromUtf8("h\u00e9llo \U0001F600")));
  ASSERT_TRUE(d.setInteger("integer", (qint64(1) << 62) + 1));  // not exact as a double
  ASSERT_TRUE(d.setReal("real", 2.0));                          // integral, but still a real
  ASSERT_TRUE(d.setBoolean("flag", false));
  // The explicit length of 6 matters: without it QByteArray would stop at the leading zero byte
  // and store nothing. The 0xff byte is not valid UTF-8, and the brace and quotes would upset a
  // careless text format.
  ASSERT_TRUE(d.setData("data", QByteArray("\x00\xff{\"x\"", 6)));
  // An int and a QStringList go in here, while expectEveryKind wants a qint64 and a plain list
  // back, so the stores must bring nested values to one form.
  ASSERT_TRUE(d.setDictionary("map", QVariantMap{{"a", QVariant(1)}, {"b", QStringList{"x", "y"}}}));
  ASSERT_TRUE(d.setArray("list", QVariantList{QVariant(true), QVariant(0.5), QVariant(QByteArray("z"))}));
}

// Runs on a store that was just filled and on one reopened from disk, so both must answer alike.
void expectEveryKind(const UserDefaults& d) {
  EXPECT_EQ(d.string("text"), QString::fromUtf8("h\u00e9llo \U0001F600"));
  EXPECT_EQ(d.integer("integer"), (qint64(1) << 62) + 1);
  // A whole-numbered real must not turn into an integer on the way: integer() stays empty for 2.0
  // while number() accepts it.
  EXPECT_EQ(d.integer("real"), std::nullopt);
  EXPECT_EQ(d.number("real"), 2.0);
  EXPECT_EQ(d.boolean("flag"), false);
  EXPECT_EQ(d.data("data"), QByteArray("\x00\xff{\"x\"", 6));
  const QVariantMap map = d.dictionary("map").value_or(QVariantMap{});
  ASSERT_EQ(map.size(), 2);
  // The type is compared as well as the value, because QVariant equality converts between numeric
  // types and would let an int or a double pass as 1.
  EXPECT_EQ(map["a"].metaType(), QMetaType::fromType<qint64>());
  EXPECT_EQ(map["a"].toLongLong(), 1);
  EXPECT_EQ(map["b"], QVariant(QVariantList{"x", "y"}));
  const QVariantList list = d.array("list").value_or(QVariantList{});
  // Asserted before indexing, since reading past the end of a list is undefined.
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].metaType(), QMetaType::fromType<bool>());
  EXPECT_EQ(list[1].metaType(), QMetaType::fromType<double>());
  EXPECT_EQ(list[2], QVariant(QByteArray("z")));
}

// The name becomes the suffix of the generated test names. A maker that needs no disk ignores dir.
struct StoreFactory {
  const char* name;
  std::function<std::unique_ptr<UserDefaults>(const QString& dir)> make;
};

class UserDefaultsKindsTest : public ::testing::TestWithParam<StoreFactory> {
 protected:
  // Each test gets its own fixture and so its own empty folder, which is deleted with the fixture.
  QTemporaryDir dir_;
};

TEST_P(UserDefaultsKindsTest, KeepsEveryKindAndReadsOtherKindsAsAbsent) {
  auto d = GetParam().make(dir_.path());
  fillEveryKind(*d);
  expectEveryKind(*d);

  // Each getter on each stored kind: only the getter of its own kind (and number for integers) answers.
  const QStringList keys{"text", "integer", "real", "flag", "data", "map", "list"};
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(d->string(key).has_value(), key == "text");
    EXPECT_EQ(d->integer(key).has_value(), key == "integer");
    EXPECT_EQ(d->number(key).has_value(), key == "integer" || key == "real");
    EXPECT_EQ(d->boolean(key).has_value(), key == "flag");
    EXPECT_EQ(d->data(key).has_value(), key == "data");
    EXPECT_EQ(d->dictionary(key).has_value(), key == "map");
    EXPECT_EQ(d->array(key).has_value(), key == "list");
  }
  EXPECT_FALSE(d->contains("missing"));
  EXPECT_EQ(d->string("missing"), std::nullopt);
}

// The key is seeded first so that the last check can tell a refused write from one that cleared or
// half replaced the old value. Both stores must refuse the same input, although only one of them
// has a file format to protect.
TEST_P(UserDefaultsKindsTest, RejectsWhatIsNoPropertyListValueAndChangesNothing) {
  auto d = GetParam().make(dir_.path());
  ASSERT_TRUE(d->setString("k", "before"));
  EXPECT_FALSE(d->setValue("k", QVariant::fromValue(QUuid::createUuid())));
  EXPECT_FALSE(d->setReal("k", std::nan("")));
  // The valid 1 comes before the UUID, so checking just the first element would not be enough.
  EXPECT_FALSE(d->setArray("k", QVariantList{QVariant(1), QVariant::fromValue(QUuid::createUuid())}));
  EXPECT_EQ(d->string("k"), "before");
}

TEST_P(UserDefaultsKindsTest, RemoveAndReplace) {
  auto d = GetParam().make(dir_.path());
  ASSERT_TRUE(d->setString("k", "text"));
  ASSERT_TRUE(d->setInteger("k", 7));
  // A key holds one value of one kind: storing 7 replaces the text and does not sit beside it.
  EXPECT_EQ(d->string("k"), std::nullopt);
  EXPECT_EQ(d->integer("k"), 7);
  EXPECT_TRUE(d->removeValue("k"));
  EXPECT_FALSE(d->contains("k"));
  // Removing an absent key counts as success, so callers need not test for the key first.
  EXPECT_TRUE(d->removeValue("never-there"));
  EXPECT_TRUE(d->keys().isEmpty());
}

TEST_P(UserDefaultsKindsTest, SetsSeveralKeysTogetherOrNone) {
  auto d = GetParam().make(dir_.path());
  ASSERT_TRUE(d->setString("a", "old"));
  // QVariantMap iterates in key order, so the good "a" comes before the bad "b". A store that
  // applied entries one by one would leave "a" as "new" before it reached the failure.
  EXPECT_FALSE(d->setValues({{"a", "new"}, {"b", QVariant::fromValue(QUuid::createUuid())}}));
  EXPECT_EQ(d->string("a"), "old");
  EXPECT_FALSE(d->contains("b"));
  ASSERT_TRUE(d->setValues({{"a", "new"}, {"b", QVariant(2)}}));
  EXPECT_EQ(d->string("a"), "new");
  EXPECT_EQ(d->integer("b"), 2);
}

// Runs every UserDefaultsKindsTest case once per store. A further store needs only another entry
// here, with a unique name made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, UserDefaultsKindsTest,
    ::testing::Values(
        StoreFactory{"InMemory", [](const QString&) { return std::make_unique<InMemoryUserDefaults>(); }},
        StoreFactory{"File",
                     [](const QString& dir) { return std::make_unique<FileUserDefaults>(dir + "/d.json"); }}),
    [](const auto& info) { return std::string(info.param.name); });

class FileUserDefaultsTest : public ::testing::Test {
 protected:
  // The config folder does not exist at first, so the first successful write has to create it.
  QString path() const { return dir_.path() + "/config/user-defaults.json"; }
  QTemporaryDir dir_;
};

TEST_F(FileUserDefaultsTest, EveryKindSurvivesARestart) {
  {
    FileUserDefaults d(path());
    fillEveryKind(d);
    // The && keeps the three steps in order: remove while absent, set, remove again. The last
    // removal has to reach the file, or "gone" would return after reopening.
    ASSERT_TRUE(d.removeValue("gone") && d.setString("gone", "x") && d.removeValue("gone"));
  }
  FileUserDefaults reopened(path());
  expectEveryKind(reopened);
  EXPECT_FALSE(reopened.contains("gone"));
  // A file that was read without trouble must not produce a backup, neither in the store's own
  // report nor on disk.
  EXPECT_TRUE(reopened.backupPath().isEmpty());
  EXPECT_TRUE(QDir(dir_.path() + "/config").entryList({"*.corrupt-*"}, QDir::Files).isEmpty());
}

TEST_F(FileUserDefaultsTest, TruncatedFileReadsEmptyAndIsBackedUpBeforeTheFirstWrite) {
  {
    FileUserDefaults d(path());
    ASSERT_TRUE(d.setString("a", "1"));
    ASSERT_TRUE(d.setString("b", "2"));
  }
  const QByteArray original = readAll(path());
  // Half of a JSON object has lost its closing brace, so the document as a whole cannot be parsed.
  const QByteArray truncated = original.left(original.size() / 2);
  writeAll(path(), truncated);

  FileUserDefaults d(path());
  EXPECT_TRUE(d.keys().isEmpty());
  EXPECT_EQ(readAll(path()), truncated) << "loading must not touch the file";

  // The first write is the moment the damaged bytes would be lost, so the copy must hold exactly
  // those bytes by the time it returns.
  ASSERT_TRUE(d.setString("c", "3"));
  ASSERT_FALSE(d.backupPath().isEmpty());
  EXPECT_TRUE(d.backupPath().startsWith(path() + ".corrupt-"));
  EXPECT_EQ(readAll(d.backupPath()), truncated);

  // One backup only: later writes rewrite the file and leave the backup alone.
  ASSERT_TRUE(d.setString("d", "4"));
  EXPECT_EQ(QDir(dir_.path() + "/config").entryList({"*.corrupt-*"}, QDir::Files).size(), 1);
  FileUserDefaults reopened(path());
  EXPECT_EQ(reopened.string("c"), "3");
  EXPECT_EQ(reopened.string("d"), "4");
}

TEST_F(FileUserDefaultsTest, UnreadableEntriesAreKeptWhileTheOthersStayReadable) {
  {
    FileUserDefaults d(path());
    ASSERT_TRUE(d.setString("good", "yes"));
    ASSERT_TRUE(d.setInteger("bad", 5));
    ASSERT_TRUE(d.setInteger("later", 1));
  }
  QJsonObject root = QJsonDocument::fromJson(readAll(path())).object();
  QJsonObject values = root["values"].toObject();
  // The two entries fail in different ways: "bad" has a known type with a value that does not fit,
  // "later" has a type the store does not know.
  values["bad"] = QJsonObject{{"type", "integer"}, {"value", "five"}};
  values["later"] = QJsonObject{{"type", "unknown-kind"}, {"value", 1}};
  // toObject() returned a copy, so the edited object has to be put back into root.
  root["values"] = values;
  writeAll(path(), QJsonDocument(root).toJson());

  {
    FileUserDefaults d(path());
    EXPECT_EQ(d.string("good"), "yes");
    EXPECT_FALSE(d.contains("bad"));
    EXPECT_FALSE(d.contains("later"));
    ASSERT_TRUE(d.setString("new", "v"));
    ASSERT_TRUE(d.setInteger("later", 2));  // setting an unreadable key replaces it
    // One unreadable entry is enough for a backup, even though the rest of the file was usable.
    EXPECT_FALSE(d.backupPath().isEmpty());
  }
  // The raw JSON is inspected because the store reports "bad" as absent and so cannot show that it
  // was preserved.
  const QJsonObject rewritten = QJsonDocument::fromJson(readAll(path())).object()["values"].toObject();
  EXPECT_EQ(rewritten["bad"], values["bad"]) << "an unreadable entry is carried over as found";
  FileUserDefaults reopened(path());
  EXPECT_EQ(reopened.string("good"), "yes");
  EXPECT_EQ(reopened.string("new"), "v");
  EXPECT_EQ(reopened.integer("later"), 2);
  EXPECT_FALSE(reopened.contains("bad"));
}

// A file that carries an unreadable entry is copied aside once, not again at every start that writes.
TEST_F(FileUserDefaultsTest, BacksUpEachDistinctUnreadableContentOnce) {
  const auto backups = [&] { return QDir(dir_.path() + "/config").entryList({"*.corrupt-*"}, QDir::Files); };
  // Each call stands for one program start: open, write one key, close. backupPath() must be set
  // even on a start that finds its copy already made and adds none.
  const auto startAndWrite = [&](const QString& key) {
    FileUserDefaults d(path(), [](const QString&) {});
    ASSERT_TRUE(d.setString(key, "v"));
    EXPECT_FALSE(d.backupPath().isEmpty());
  };
  {
    FileUserDefaults d(path());
    ASSERT_TRUE(d.setString("good", "yes"));
  }
  QJsonObject root = QJsonDocument::fromJson(readAll(path())).object();
  QJsonObject values = root["values"].toObject();
  values["bad"] = QJsonObject{{"type", "integer"}, {"value", "five"}};
  root["values"] = values;
  writeAll(path(), QJsonDocument(root).toJson());

  startAndWrite("first");
  startAndWrite("second");  // the file changed, but what cannot be read is the same
  startAndWrite("third");
  EXPECT_EQ(backups().size(), 1);

  // Read again because the three starts have added keys. Adding "worse" changes the unreadable
  // part from one entry to two, which calls for a second copy.
  values = QJsonDocument::fromJson(readAll(path())).object()["values"].toObject();
  values["worse"] = QJsonObject{{"type", "nothing-known"}};
  root["values"] = values;
  writeAll(path(), QJsonDocument(root).toJson());
  startAndWrite("fourth");
  EXPECT_EQ(backups().size(), 2);

  // A file that cannot be read at all: one copy per distinct content.
  writeAll(path(), "{ truncated");
  startAndWrite("fifth");
  // The fifth start has replaced the broken text with a readable file, so the same text is put
  // back to show that its earlier copy is recognised and the count stays at 3.
  writeAll(path(), "{ truncated");
  startAndWrite("sixth");
  EXPECT_EQ(backups().size(), 3);
  writeAll(path(), "{ truncated differently");
  startAndWrite("seventh");
  EXPECT_EQ(backups().size(), 4);
}

TEST_F(FileUserDefaultsTest, AFileOfANewerFormatIsReadButNeverRewritten) {
  // A higher number and a format that is no number at all are treated alike.
  for (const QJsonValue& format : {QJsonValue(2), QJsonValue("two")}) {
    // No store has written yet, and writeAll does not create folders.
    QDir().mkpath(dir_.path() + "/config");
    const QJsonObject root{{"format", format},
                           {"values", QJsonObject{{"kept", QJsonObject{{"type", "string"}, {"value", "v"}}},
                                                  {"future", QJsonObject{{"type", "color"}, {"value", "red"}}}}}};
    const QByteArray bytes = QJsonDocument(root).toJson();
    writeAll(path(), bytes);
    QStringList log;
    // The log is declared before the store because the callback holds a reference to it.
    FileUserDefaults d(path(), [&](const QString& m) { log.append(m); });
    EXPECT_EQ(d.string("kept"), "v");
    EXPECT_FALSE(d.readOnlyReason().isEmpty());
    EXPECT_FALSE(d.setString("kept", "changed"));
    EXPECT_FALSE(d.setValues({{"a", 1}}));
    EXPECT_FALSE(d.removeValue("kept"));
    // A refused write must leave the value in memory alone too, or readers would see a change that
    // is lost at the next start.
    EXPECT_EQ(d.string("kept"), "v");
    EXPECT_EQ(readAll(path()), bytes);
    // The entry of type "color" is unreadable, yet no copy is needed because the file is not
    // rewritten.
    EXPECT_TRUE(QDir(dir_.path() + "/config").entryList({"*.corrupt-*"}, QDir::Files).isEmpty());
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log.last().contains("newer")) << log.last().toStdString();
  }
}

TEST_F(FileUserDefaultsTest, SeveralKeysAreWrittenInOneWrite) {
  // A plain file stands where the parent folder is needed, so the folder cannot be created and the
  // write must fail.
  writeAll(dir_.path() + "/blocker", "a file where the folder should be");
  FileUserDefaults blocked(dir_.path() + "/blocker/user-defaults.json", [](const QString&) {});
  EXPECT_FALSE(blocked.setValues({{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(blocked.keys().isEmpty());
  // Holds 41 keys: k0 to k39 and "a". It lacks "b", which must therefore survive the large write.
  QVariantMap many;
  for (int i = 0; i < 40; ++i) many.insert(QStringLiteral("k%1").arg(i), i);
  many.insert("a", "replaced");
  {
    FileUserDefaults d(path());
    ASSERT_TRUE(d.setValues({{"a", 1}, {"b", "two"}}));
    ASSERT_TRUE(d.setValues(many));  // more keys than a patch of the last file takes
    // A small write after the large one checks that a single key can still be changed without
    // disturbing the others.
    ASSERT_TRUE(d.setValues({{"k3", "three"}}));
  }
  FileUserDefaults reopened(path());
  EXPECT_EQ(reopened.string("a"), "replaced");
  EXPECT_EQ(reopened.string("b"), "two");
  EXPECT_EQ(reopened.integer("k39"), 39);
  EXPECT_EQ(reopened.string("k3"), "three");
  // 40 numbered keys plus "a" and "b"; k3 was replaced, not added.
  EXPECT_EQ(reopened.keys().size(), 42);
}

// Something at the path that is not a plain file we can read is kept as it is: it reads as empty, and no
// write opens it, replaces it or writes through it.
TEST_F(FileUserDefaultsTest, AnOddFileReadsAsEmptyAndIsNeverReplaced) {
  for (testing::OddFile kind : testing::everyOddFile()) {
    SCOPED_TRACE(testing::describe(kind));
    // A new folder for each kind, so the entry count below sees just this one file.
    QTemporaryDir dir;
    const QString file = dir.filePath("user-defaults.json");
    ASSERT_TRUE(testing::makeOddFile(kind, file, 16 * 1024 * 1024));
    const auto before = testing::fileIdentity(file);
    QStringList log;
    testing::HangGuard guard(testing::describe(kind));
    FileUserDefaults d(file, [&](const QString& m) { log.append(m); });
    EXPECT_TRUE(d.keys().isEmpty());
    EXPECT_FALSE(d.readOnlyReason().isEmpty());
    EXPECT_FALSE(d.setString("k", "v"));
    EXPECT_FALSE(d.contains("k"));
    EXPECT_EQ(testing::fileIdentity(file), before);
    // One entry means that no backup or temporary file was left beside it. QDir::System is needed
    // because QDir leaves fifos and broken links out of its listing otherwise.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().contains(file)) << log.first().toStdString();
  }
}

TEST_F(FileUserDefaultsTest, WritesOnlyThroughALinkToARegularFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(testing::makeOddFile(testing::OddFile::fifo, dir.filePath("fifo"), 0));
  ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
  {
    // The seed lets the end of the test tell an update of the target from a replacement that lost
    // its content.
    FileUserDefaults real(dir.filePath("real.json"));
    ASSERT_TRUE(real.setString("seed", "s"));
  }
  const struct {
    const char* target;
    bool writes;
  } cases[] = {{"real.json", true}, {"fifo", false}, {"folder", false}, {"nothing-there", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const QString link = dir.filePath(QStringLiteral("link-to-%1").arg(c.target));
    ASSERT_TRUE(QFile::link(dir.filePath(c.target), link));
    // Compared only for the targets that must stay untouched; a successful write may change the
    // identity of real.json.
    const auto target = testing::fileIdentity(dir.filePath(c.target));
    // Set up before the store opens the link, because opening a fifo can block until its other end
    // is opened.
    testing::HangGuard guard(c.target);
    FileUserDefaults d(link, [](const QString&) {});
    EXPECT_EQ(d.setString("k", "v"), c.writes);
    // If a store replaced the link by a regular file, symLinkTarget() would be empty here.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), dir.filePath(c.target)) << "the link itself stays";
    if (!c.writes) {
      EXPECT_EQ(testing::fileIdentity(dir.filePath(c.target)), target);
    }
  }
  // Read by the target's own path, which proves that the write went through the link.
  FileUserDefaults reread(dir.filePath("real.json"));
  EXPECT_EQ(reread.string("k"), "v");
  EXPECT_EQ(reread.string("seed"), "s");
}

TEST_F(FileUserDefaultsTest, WriteFailureIsReportedAndChangesNothing) {
  writeAll(dir_.path() + "/blocker", "a file where the folder should be");
  FileUserDefaults d(dir_.path() + "/blocker/user-defaults.json", [](const QString&) {});
  EXPECT_FALSE(d.setString("k", "v"));
  // The value must not stay in memory after its write failed.
  EXPECT_FALSE(d.contains("k"));
}

TEST_F(FileUserDefaultsTest, ReadsFromAnotherThreadWhileWriting) {
  FileUserDefaults d(path());
  // Stored before the thread starts and not removed later, so the reader can find a value on every
  // pass.
  ASSERT_TRUE(d.setInteger("n", 0));
  std::atomic<bool> done{false};
  std::atomic<int> seen{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (d.integer("n")) seen.fetch_add(1);
      (void)d.keys();
    }
  });
  for (int i = 1; i <= 50; ++i) ASSERT_TRUE(d.setInteger("n", i));
  // The reader loops until this flag is set, so it must come before join, which would otherwise
  // wait forever.
  done.store(true);
  reader.join();
  EXPECT_EQ(d.integer("n"), 50);
  EXPECT_GT(seen.load(), 0);
}

}  // namespace
}  // namespace quorvix
