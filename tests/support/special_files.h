// Odd files for the tests of readers that must not hang or run away on them, and a guard that ends a
// test that would hang instead of letting it stall the suite.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvix::testing {

// Ends the whole program, failing, when the scope it guards outlives `limit`; returns at once otherwise.
class HangGuard {
 public:
  explicit HangGuard(std::string what, std::chrono::seconds limit = std::chrono::seconds(10))
      : thread_([this, what = std::move(what), limit] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "Hung for more than %llds: %s\n", static_cast<long long>(limit.count()), what.c_str());
            std::_Exit(3);
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// One way a file we did not write can be odd; each is made inside the test's own folder, except that a
// link may point at the system's endless zero device (only ever read, with a bound).
enum class OddFile { fifo, linkToZeroDevice, folder, overLimit };

inline const char* describe(OddFile kind) {
  switch (kind) {
    case OddFile::fifo: return "a FIFO";
    case OddFile::linkToZeroDevice: return "a link to the zero device";
    case OddFile::folder: return "a folder";
    case OddFile::overLimit: return "a file over the limit";
  }
  return "?";
}

inline const std::vector<OddFile>& everyOddFile() {
  static const std::vector<OddFile> all{OddFile::fifo, OddFile::linkToZeroDevice, OddFile::folder, OddFile::overLimit};
  return all;
}

// Makes `kind` at `path` (its folder must exist); `limit` is the reader's size limit, a sparse file one
// byte larger stands for the file over it. False when it could not be made.
inline bool makeOddFile(OddFile kind, const QString& path, qint64 limit) {
  const QByteArray native = QFile::encodeName(path);
  switch (kind) {
    case OddFile::fifo:
      return ::mkfifo(native.constData(), 0600) == 0;
    case OddFile::linkToZeroDevice:
      return ::symlink("/dev/zero", native.constData()) == 0;
    case OddFile::folder:
      return QDir().mkdir(path);
    case OddFile::overLimit: {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.resize(limit + 1);
    }
  }
  return false;
}

// The file's type and size as they are now, to show a reader left it alone.
inline std::pair<mode_t, qint64> fileIdentity(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {0, -1};
  return {info.st_mode & S_IFMT, static_cast<qint64>(info.st_size)};
}

}  // namespace quorvix::testing
