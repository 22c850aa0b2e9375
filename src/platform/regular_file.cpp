/*
 * Reads a whole file under a size limit and judges whether a path may be written over, reporting
 * problems as values with a short reason. A read checks the type and size by path, opens the file,
 * then checks the type again on the descriptor, because the path may name another file by then.
 * Resource paths take a separate route through QFile, as the system calls cannot see them.
 */
#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix {

namespace {

// Gives a phrase that callers put after "is" or "is a link to".
QString kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
  if (S_ISCHR(mode)) return QStringLiteral("a character device");
  if (S_ISBLK(mode)) return QStringLiteral("a block device");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISLNK(mode)) return QStringLiteral("a link");
  return QStringLiteral("not a regular file");
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Whole mebibytes are shown as such: 2097152 gives "2 MiB", while 1500000 gives "1500000 bytes".
QString limitText(qint64 maxBytes) {
  if (maxBytes % kMebibyte == 0) return QStringLiteral("%1 MiB").arg(maxBytes / kMebibyte);
  return QStringLiteral("%1 bytes").arg(maxBytes);
}

FileReadResult failure(FileReadProblem problem, QString reason) { return {std::nullopt, problem, std::move(reason)}; }

FileReadResult tooLarge(qint64 maxBytes) {
  return failure(FileReadProblem::tooLarge, QStringLiteral("is larger than ") + limitText(maxBytes));
}

FileReadResult readResource(const QString& path, qint64 maxBytes) {
  QFile file(path);
  if (!file.exists()) return failure(FileReadProblem::missing, QStringLiteral("does not exist"));
  if (!file.open(QIODevice::ReadOnly))
    return failure(FileReadProblem::unreadable, QStringLiteral("cannot be opened: ") + file.errorString());
  if (file.size() > maxBytes) return tooLarge(maxBytes);
  return {file.readAll(), FileReadProblem::none, {}};
}

}  // namespace

FileReadResult readRegularFile(const QString& path, qint64 maxBytes) {
  if (path.startsWith(QLatin1Char(':'))) return readResource(path, maxBytes);
  if (path.isEmpty()) return failure(FileReadProblem::missing, QStringLiteral("has no path"));
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  // stat follows links, so a link to a regular file passes and a dangling link is reported as
  // missing.
  if (::stat(native.constData(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) return failure(FileReadProblem::missing, QStringLiteral("does not exist"));
    return failure(FileReadProblem::unreadable, QStringLiteral("cannot be examined: ") + errnoText(error));
  }
  if (!S_ISREG(info.st_mode)) return failure(FileReadProblem::notRegular, QStringLiteral("is ") + kindOf(info.st_mode));
  if (info.st_size > maxBytes) return tooLarge(maxBytes);

  // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the file's place, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(FileReadProblem::unreadable, QStringLiteral("cannot be opened: ") + errnoText(errno));
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &info) != 0)
    return failure(FileReadProblem::unreadable, QStringLiteral("cannot be examined: ") + errnoText(errno));
  if (!S_ISREG(info.st_mode)) return failure(FileReadProblem::notRegular, QStringLiteral("is ") + kindOf(info.st_mode));

  // The size may have changed since the check: read at most one byte past the limit to notice.
  QByteArray bytes;
  // The spare byte also lets an unchanged file finish without growing the buffer: 10 bytes under a
  // limit of 100 get 11, and the next read returns 0 into the space left.
  bytes.resize(static_cast<qsizetype>(std::min<qint64>(info.st_size, maxBytes) + 1));
  qint64 total = 0;
  for (;;) {
    if (total == bytes.size()) {
      if (total > maxBytes) return tooLarge(maxBytes);
      // Total is at least 1 and at most maxBytes here, so the buffer really grows and read is
      // never asked for zero bytes, which would look like the end of the file.
      bytes.resize(static_cast<qsizetype>(std::min<qint64>(total * 2, maxBytes + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so the read is simply repeated.
      if (errno == EINTR) continue;
      return failure(FileReadProblem::unreadable, QStringLiteral("cannot be read: ") + errnoText(errno));
    }
    if (n == 0) break;
    total += n;
  }
  if (total > maxBytes) return tooLarge(maxBytes);
  // Cuts off the unused tail, which would otherwise be returned as file content.
  bytes.resize(static_cast<qsizetype>(total));
  return {std::move(bytes), FileReadProblem::none, {}};
}

std::optional<QString> unsafeWriteTarget(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  // lstat looks at the link itself, so that links can be told apart; the later stat call examines
  // what the link points to.
  if (::lstat(native.constData(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    return QStringLiteral("cannot be examined: ") + errnoText(error);
  }
  if (S_ISREG(info.st_mode)) return std::nullopt;
  if (!S_ISLNK(info.st_mode)) return QStringLiteral("is ") + kindOf(info.st_mode);
  if (::stat(native.constData(), &info) != 0) return QStringLiteral("is a link to nothing that exists");
  if (!S_ISREG(info.st_mode)) return QStringLiteral("is a link to ") + kindOf(info.st_mode);
  return std::nullopt;
}

}  // namespace quorvix
