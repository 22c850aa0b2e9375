// The built program on the default scenario: driven through its test-only command channel, ended by a
// signal; a second start and a bad scenario.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace quorvix::test {
namespace {

// Runs the built executable as a child process and talks to it over its standard streams, one
// command line in and one reply line out. The constructor only prepares the environment; start()
// launches the program, and the tests then wait for "ready" before sending anything else. ask()
// suits replies that are final at once, while askUntil() polls for a state that the program
// reaches later. Every test has its own temporary home, and two processes given the same home can
// find each other.
class QuorvixProcess {
 public:
  explicit QuorvixProcess(const QTemporaryDir& home, QProcessEnvironment extra = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUORVIX_TEST_CONTROL"), QStringLiteral("1"));
    // Its own settings folder and its own reopen channel, away from any running instance.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    // A scenario set in the tester's own shell must not leak in. The removal comes before `extra`
    // is inserted, so a test can still name a scenario of its own.
    environment.remove(QStringLiteral("QUORVIX_SCENARIO"));
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(QUORVIX_EXECUTABLE));
  }
  // A failed assertion leaves the test early with the program still running; killing it here keeps
  // it from outliving the test.
  ~QuorvixProcess() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }

  bool start() {
    process.start();
    return process.waitForStarted(10000);
  }
  // Sends one command and answers its one-line reply (empty after 10 s without one).
  QString ask(const QString& command) {
    process.write((command + u'\n').toUtf8());
    const QDeadlineTimer deadline(10000);
    // One wake-up may bring only part of a line, so the loop goes on until a full line is there.
    // Each wait gets just the time left, which keeps the total at 10 s. A program that has ended
    // makes the wait fail, and the empty reply then comes sooner.
    while (!process.canReadLine()) {
      if (deadline.hasExpired() || !process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return {};
    }
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  // Asks until the reply satisfies `done` or 10 s have passed; answers the last reply.
  template <class Pred>
  QString askUntil(const QString& command, Pred done) {
    // The deadline is looked at between questions, so the command is sent at least once, and a
    // last ask() begun just before the end may still use its own 10 s.
    const QDeadlineTimer deadline(10000);
    QString reply;
    do {
      reply = ask(command);
      if (done(reply)) break;
      process.waitForReadyRead(50);  // lets the program run on before asking again
    } while (!deadline.hasExpired());
    return reply;
  }

  QProcess process;
};

TEST(QuorvixProcessTest, TypedCodesFocusAWindowOnTheSimulatedDesktopAndATermSignalEndsCleanly) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QuorvixProcess quorvix(home);
  ASSERT_TRUE(quorvix.start());
  ASSERT_EQ(quorvix.ask(QStringLiteral("ready")), QStringLiteral("ready"));
  EXPECT_EQ(quorvix.ask(QStringLiteral("panel")), QStringLiteral("panel visible=false"));

  EXPECT_EQ(quorvix.ask(QStringLiteral("hotkey")), QStringLiteral("pressed 1"));
  EXPECT_EQ(quorvix.askUntil(QStringLiteral("panel"), [](const QString& r) { return r.endsWith("true"); }),
            QStringLiteral("panel visible=true"));

  // The application code of Browser, then the window code of its "Reference Manual".
  const QString applications = quorvix.askUntil(QStringLiteral("applications"),
                                                [](const QString& r) { return r.contains(QStringLiteral("=Browser")); });
  QString browserCode;
  // Entries are parted by '|' and each reads code=name. From "applications ab=Browser|c=Notes" the
  // prefix is cut, "ab=Browser" matches, and the part before the first '=' gives "ab".
  for (const QString& entry : applications.mid(QStringLiteral("applications ").size()).split(u'|'))
    if (entry.endsWith(QStringLiteral("=Browser"))) browserCode = entry.section(u'=', 0, 0);
  ASSERT_FALSE(browserCode.isEmpty()) << applications.toStdString();
  // The expected reply is built by turning "type " into "typed ", so the code ab is answered by
  // "typed ab".
  EXPECT_EQ(quorvix.ask(QStringLiteral("type ") + browserCode), QStringLiteral("type ").replace("type", "typed") + browserCode);

  const QString windows = quorvix.askUntil(QStringLiteral("windows"),
                                           [](const QString& r) { return r.contains(QStringLiteral("Reference Manual")); });
  QString windowCode;
  for (const QString& entry : windows.mid(QStringLiteral("windows ").size()).split(u'|'))
    if (entry.endsWith(QStringLiteral(":Reference Manual"))) windowCode = entry.section(u'=', 0, 0);
  // An empty code would send a bare "type " and fail much later, so the test stops here and prints
  // the whole reply.
  ASSERT_FALSE(windowCode.isEmpty()) << windows.toStdString();
  quorvix.ask(QStringLiteral("type ") + windowCode);

  const QString focused = quorvix.askUntil(QStringLiteral("focused"),
                                           [](const QString& r) { return r.contains(QStringLiteral("title=Reference Manual")); });
  EXPECT_EQ(focused, QStringLiteral("focused pid=304 window=141 title=Reference Manual"));
  // Asked once without polling: when the focus is reported, the panel must already be hidden.
  EXPECT_EQ(quorvix.ask(QStringLiteral("panel")), QStringLiteral("panel visible=false")) << "an activation hides it";

  ::kill(static_cast<pid_t>(quorvix.process.processId()), SIGTERM);
  ASSERT_TRUE(quorvix.process.waitForFinished(10000));
  // A process that dies from the signal's default action counts as a crash exit, so this proves
  // that the program caught the signal and left by itself.
  EXPECT_EQ(quorvix.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(quorvix.process.exitCode(), 0);
}

TEST(QuorvixProcessTest, ASecondStartShowsTheRunningSwitcherAndEnds) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QuorvixProcess first(home);
  ASSERT_TRUE(first.start());
  // The first program must be up before the second starts, or the second might find nobody to hand
  // over to.
  ASSERT_EQ(first.ask(QStringLiteral("ready")), QStringLiteral("ready"));

  // The same home gives both programs the same runtime folder, which is how the second start meets
  // the first.
  QuorvixProcess second(home);
  ASSERT_TRUE(second.start());
  ASSERT_TRUE(second.process.waitForFinished(10000));
  EXPECT_EQ(second.process.exitCode(), 0);
  EXPECT_EQ(first.askUntil(QStringLiteral("panel"), [](const QString& r) { return r.endsWith("true"); }),
            QStringLiteral("panel visible=true"));

  ::kill(static_cast<pid_t>(first.process.processId()), SIGINT);
  ASSERT_TRUE(first.process.waitForFinished(10000));
  EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.process.exitCode(), 0) << first.process.readAllStandardError().toStdString();
}

TEST(QuorvixProcessTest, ABadScenarioEndsWithTheLoadersErrorAndStatusTwo) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString path = home.filePath(QStringLiteral("bad.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"applications": [{"pid": "not a number"}]})");
  // Closing writes the buffered text out before the program opens the file.
  file.close();
  QProcessEnvironment extra;
  extra.insert(QStringLiteral("QUORVIX_SCENARIO"), path);
  QuorvixProcess quorvix(home, extra);
  ASSERT_TRUE(quorvix.start());
  ASSERT_TRUE(quorvix.process.waitForFinished(10000));
  EXPECT_EQ(quorvix.process.exitCode(), 2);
  const QString error = QString::fromUtf8(quorvix.process.readAllStandardError());
  // The message must name the file and the path to the faulty value; what follows the last colon
  // is left open.
  EXPECT_TRUE(error.contains(path + QStringLiteral(": applications[0].pid: "))) << error.toStdString();
}

}  // namespace
}  // namespace quorvix::test
