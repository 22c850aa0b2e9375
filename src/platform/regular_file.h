// Reading files the system did not write itself, and checking a path before writing over it: only
// regular files, never more than a limit, never blocked by a FIFO or a device.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvix {

inline constexpr qint64 kMebibyte = 1024 * 1024;

enum class FileReadProblem { none, missing, notRegular, tooLarge, unreadable };

struct FileReadResult {
  std::optional<QByteArray> bytes;  // set exactly when `problem` is none
  FileReadProblem problem = FileReadProblem::none;
  QString reason;  // for the log: "is a FIFO", "is larger than 1 MiB", "cannot be opened: ..."
};

// Reads the whole file when it is a regular file (a link to one counts) of at most `maxBytes`. The type is
// checked before the file is opened, so a FIFO or a device is never opened; the open itself does not
// block and is checked again, for a file swapped in between. Resource paths (":/...") are read too.
FileReadResult readRegularFile(const QString& path, qint64 maxBytes);

// Why writing `path` by replacing it would destroy or write through something other than a regular
// file: the path is not a regular file, or a link to anything but an existing regular file. Nothing
// when it is missing or a regular file (or a link to one).
std::optional<QString> unsafeWriteTarget(const QString& path);

}  // namespace quorvix
