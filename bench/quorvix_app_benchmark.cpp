// The running program, started as a process on the offscreen platform at 2x and driven through its test
// channel: Option+Tab to the panel's first finished paint (the first show after launch and later shows,
// on the default scenario and on 200 applications with 1,000 windows), start-up to ready against a
// start that ends right after loading, and the idle CPU share and resident memory.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <optional>

namespace {

constexpr double kFrameNanoseconds = 1e9 / 120.0;
// The hot key takes a press only 0.5 s after the last one it took.
constexpr unsigned long kPressSpacingMilliseconds = 600;

// 200 running applications with five windows each over two displays of two Spaces, both permissions
// granted so that window titles come from the window server too.
QByteArray largeScenario() {
  QJsonArray displays;
  for (int d = 0; d < 2; ++d) {
    QJsonArray spaces;
    for (int s = 0; s < 2; ++s) spaces.append(QJsonObject{{"id", 10 * (d + 1) + s}, {"current", s == 0}});
    displays.append(QJsonObject{{"id", d + 1},
                                {"main", d == 0},
                                {"frame", QJsonObject{{"x", 1920 * d}, {"y", 0}, {"width", 1920}, {"height", 1080}}},
                                {"spaces", spaces}});
  }
  QJsonArray applications;
  QJsonArray windows;
  for (int a = 0; a < 200; ++a) {
    const QString number = QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0'));
    applications.append(QJsonObject{{"pid", 1000 + a},
                                    {"bundleIdentifier", QStringLiteral("com.example.bench") + number},
                                    {"name", QStringLiteral("Application ") + number},
                                    {"iconColor", a % 2 ? "#3366CC" : "#CC6633"},
                                    {"active", a == 0}});
    for (int w = 0; w < 5; ++w) {
      const int index = a * 5 + w;
      windows.append(QJsonObject{
          {"number", 10000 + index},
          {"pid", 1000 + a},
          {"title", QStringLiteral("Document %1 of %2").arg(w + 1).arg(number)},
          {"bounds", QJsonObject{{"x", 40 + (index % 20) * 10}, {"y", 60 + (index % 15) * 10}, {"width", 900}, {"height", 600}}},
          {"spaces", QJsonArray{10 * (index % 2 + 1) + (index / 2) % 2}}});
    }
  }
  const QJsonObject root{{"permissions", QJsonObject{{"accessibility", true}, {"screenRecording", true}}},
                         {"displays", displays},
                         {"applications", applications},
                         {"windows", windows}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

class Program {
 public:
  // scenario: none for the built-in one.
  explicit Program(const std::optional<QString>& scenario) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_SCALE_FACTOR", "2");
    environment.insert("QUORVIX_TEST_CONTROL", "1");
    environment.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", home_.path());
    environment.insert("TMPDIR", home_.path());
    if (scenario) environment.insert("QUORVIX_SCENARIO", *scenario);
    else environment.remove("QUORVIX_SCENARIO");
    process_.setProcessEnvironment(environment);
    process_.setProgram(QStringLiteral(QUORVIX_EXECUTABLE));
    process_.setProcessChannelMode(QProcess::SeparateChannels);
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(10000)) process_.kill();
  }

  void start() { process_.start(); }
  QString ask(const QString& command) {
    process_.write((command + u'\n').toUtf8());
    const QDeadlineTimer deadline(20000);
    while (!process_.canReadLine()) {
      if (deadline.hasExpired() || !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return {};
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  // Nanoseconds from the press to the first finished paint of the shown panel; negative on failure.
  double timedShow() {
    const QString reply = ask(QStringLiteral("showtimed"));
    if (!reply.startsWith(QStringLiteral("painted ")) || reply.endsWith(QStringLiteral("none"))) return -1;
    return reply.mid(8).toDouble();
  }
  QProcess& process() { return process_; }
  // utime + stime of the process, in clock ticks.
  long long cpuTicks() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
  }
  double residentMiB() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
  }

 private:
  QTemporaryDir home_;
  QProcess process_;
};

std::optional<QString> scenarioFor(int which, QTemporaryDir& dir) {
  if (which == 0) return std::nullopt;
  const QString path = dir.filePath(QStringLiteral("large.json"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(largeScenario());
  return path;
}

void reportFrameShare(benchmark::State& state, double totalNanoseconds, double shows) {
  state.counters["frame_share"] = shows > 0 ? totalNanoseconds / shows / kFrameNanoseconds : -1;
}

// Arg 0: the default scenario; 1: 200 applications, 1,000 windows.
void BM_FirstShowAfterLaunch(benchmark::State& state) {
  QTemporaryDir dir;
  const auto scenario = scenarioFor(static_cast<int>(state.range(0)), dir);
  double total = 0;
  double shows = 0;
  for (auto _ : state) {
    Program program(scenario);
    program.start();
    if (program.ask(QStringLiteral("ready")) != QLatin1String("ready")) return state.SkipWithError("no start");
    const double elapsed = program.timedShow();
    if (elapsed < 0) return state.SkipWithError("no paint");
    state.SetIterationTime(elapsed / 1e9);
    total += elapsed;
    ++shows;
  }
  reportFrameShare(state, total, shows);
}
BENCHMARK(BM_FirstShowAfterLaunch)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LaterShows(benchmark::State& state) {
  QTemporaryDir dir;
  Program program(scenarioFor(static_cast<int>(state.range(0)), dir));
  program.start();
  if (program.ask(QStringLiteral("ready")) != QLatin1String("ready")) return state.SkipWithError("no start");
  if (program.timedShow() < 0) return state.SkipWithError("no first paint");
  double total = 0;
  double shows = 0;
  for (auto _ : state) {
    program.ask(QStringLiteral("hide"));
    QThread::msleep(kPressSpacingMilliseconds);
    const double elapsed = program.timedShow();
    if (elapsed < 0) return state.SkipWithError("no paint");
    state.SetIterationTime(elapsed / 1e9);
    total += elapsed;
    ++shows;
  }
  reportFrameShare(state, total, shows);
}
BENCHMARK(BM_LaterShows)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start to the first answer on the test channel (launch done, event loop running), against the floor of
// a start that ends at once with a scenario that does not load (process, Qt and the loader's answer).
void BM_StartupToReady(benchmark::State& state) {
  double startup = 0;
  double floor = 0;
  for (auto _ : state) {
    {
      Program failing(QStringLiteral("/nonexistent/scenario.json"));
      QElapsedTimer timer;
      timer.start();
      failing.start();
      failing.process().waitForFinished(20000);
      floor += static_cast<double>(timer.nsecsElapsed());
    }
    Program program(std::nullopt);
    QElapsedTimer timer;
    timer.start();
    program.start();
    if (program.ask(QStringLiteral("ready")) != QLatin1String("ready")) return state.SkipWithError("no start");
    const double elapsed = static_cast<double>(timer.nsecsElapsed());
    state.SetIterationTime(elapsed / 1e9);
    startup += elapsed;
  }
  state.counters["vs_floor"] = floor > 0 ? startup / floor : -1;
}
BENCHMARK(BM_StartupToReady)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The CPU the running program uses over 30 s of idling after one show and hide, as a share of one core,
// and its resident memory.
void BM_IdleCpuAndMemory(benchmark::State& state) {
  QTemporaryDir dir;
  Program program(scenarioFor(static_cast<int>(state.range(0)), dir));
  program.start();
  if (program.ask(QStringLiteral("ready")) != QLatin1String("ready")) return state.SkipWithError("no start");
  program.timedShow();
  program.ask(QStringLiteral("hide"));
  const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
  for (auto _ : state) {
    const long long before = program.cpuTicks();
    QElapsedTimer timer;
    timer.start();
    QThread::sleep(30);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const long long after = program.cpuTicks();
    state.SetIterationTime(seconds);
    state.counters["cpu_share_of_core"] = static_cast<double>(after - before) / ticksPerSecond / seconds;
  }
  state.counters["resident_MiB"] = program.residentMiB();
}
BENCHMARK(BM_IdleCpuAndMemory)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
