// One user-defaults write (a changed key, the whole file rewritten atomically) over files of 1,000,
// 10,000 and 100,000 keys: the cost must grow in proportion to the file, not faster.
#include "platform/defaults/file_user_defaults.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace quorvix {
namespace {

void userDefaultsWrite(benchmark::State& state) {
  const int keyCount = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  FileUserDefaults defaults(dir.filePath(QStringLiteral("user-defaults.json")), [](const QString&) {});
  QVariantMap initial;
  for (int i = 0; i < keyCount; ++i)
    initial.insert(QStringLiteral("pro.key.%1").arg(i), QStringLiteral("value number %1").arg(i));
  if (!dir.isValid() || !defaults.setValues(initial)) {
    state.SkipWithError("could not write the initial file");
    return;
  }
  qint64 written = 0;
  for (auto _ : state) {
    const QString key = QStringLiteral("pro.key.%1").arg(written % keyCount);
    if (!defaults.setInteger(key, ++written)) {
      state.SkipWithError("a write failed");
      return;
    }
  }
  state.SetComplexityN(keyCount);
  // Seconds of write time per stored key.
  state.counters["per_key"] = benchmark::Counter(static_cast<double>(keyCount),
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(userDefaultsWrite)
    ->ArgName("keys")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace quorvix
