// The export mode as users run it: the built program, its one output line, its exit status and its files.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the built program as a child process inside a temporary folder and judges it from
// outside, by exit status, output streams and files. The helper prepares the environment, waits
// for the end and returns a ProcessRun, in which an exit code of -1 stands for a crash, a timeout
// or a failed start. One test follows a successful export down to its manifest, the other a target
// path that cannot become a directory. Each test keeps its QTemporaryDir alive until its last
// check, because the folder is deleted with the object.
struct ProcessRun {
  int exitCode = -1;
  QString standardOutput;
  QString standardError;
};

// A private home, config, runtime and temporary folder: nothing of the user's is read or written, and the
// reopen channel of a running instance is out of reach.
ProcessRun runQuorvix(const QTemporaryDir& sandbox, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    // Each variable gets its own folder, so HOME becomes env-HOME under the sandbox and the four
    // never share files.
    const QString dir = sandbox.path() + QStringLiteral("/env-") + QString::fromLatin1(name);
    QDir().mkpath(dir);
    // The runtime directory is expected to be open to its owner alone, and Qt warns about looser
    // permissions on standard error, which the tests read.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QString::fromLatin1(name), dir);
  }
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the export chooses a headless platform itself
  // With no display named, the child cannot open windows in the session that runs the tests.
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(sandbox.path());
  process.start(QStringLiteral(QUORVIX_EXECUTABLE), arguments);
  ProcessRun run;
  // On timeout the result keeps its defaults: exit code -1 and both outputs empty.
  if (!process.waitForFinished(90000)) {
    process.kill();
    // Waits for the killed child to end, so that the QProcess is not destroyed while it still
    // runs.
    process.waitForFinished();
    return run;
  }
  // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
  run.standardError = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST(ExportModeProcessTest, WritesTwentyImagesAndTheManifestThenPrintsOneLine) {
  QTemporaryDir sandbox;
  const QString dir = sandbox.path() + QStringLiteral("/shots");
  // The export comes before the lab when both are asked for.
  const ProcessRun run = runQuorvix(sandbox, {QStringLiteral("--mock-scenario-lab"), QStringLiteral("--export-theme-screenshots"), dir});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  // Comparing the whole stream also rules out additional lines before or after the message.
  EXPECT_EQ(run.standardOutput, QStringLiteral("Exported 20 theme screenshots to ") + dir + QLatin1Char('\n'));
  EXPECT_FALSE(run.standardError.contains(QStringLiteral("Failed")));

  const QStringList images = QDir(dir).entryList({QStringLiteral("quorvix-theme-*.png")}, QDir::Files, QDir::Name);
  EXPECT_EQ(images.size(), 20);
  QFile manifest(dir + QStringLiteral("/theme-screenshots.json"));
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
  const QJsonArray items = QJsonDocument::fromJson(manifest.readAll()).array();
  ASSERT_EQ(items.size(), 20);
  // The manifest must hold bare file names, because entryList returns names without their
  // directory.
  for (const QJsonValue& item : items)
    EXPECT_TRUE(images.contains(item.toObject().value(QStringLiteral("fileName")).toString()));
}

TEST(ExportModeProcessTest, AnOrdinaryFileAsTheDirectoryFailsWithOneErrorLine) {
  QTemporaryDir sandbox;
  const QString path = sandbox.path() + QStringLiteral("/taken");
  QFile file(path);
  // Opening for writing creates the file, so a directory of the same name can no longer be made.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const ProcessRun run = runQuorvix(sandbox, {QStringLiteral("--export-theme-screenshots"), path});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardOutput.isEmpty());
  const QString prefix = QStringLiteral("Failed to export theme screenshots: directoryCreationFailed(") +
                         QUrl::fromLocalFile(path).toString() + QLatin1Char(')');
  // The message is searched for, not expected at the start, because libraries may write their own
  // lines to standard error first.
  const qsizetype at = run.standardError.indexOf(prefix);
  ASSERT_GE(at, 0) << run.standardError.toStdString();
  // The first newline after the message must be the last character of the stream. A missing
  // newline gives -1 and fails as well.
  EXPECT_EQ(run.standardError.indexOf(QLatin1Char('\n'), at), run.standardError.size() - 1) << "one line, last";
}

}  // namespace
