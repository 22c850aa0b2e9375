// Where the system's file paths live on this host: a root prefix and the user's home folder.
#pragma once

#include <QString>

namespace quorvix {

// Paths the system's code works with ("/Applications", "~/Applications", "/Volumes/Backup") are model
// paths. The host path of a model path is the root prefix followed by it, so a simulated desktop can keep
// its whole file system inside one temporary folder while the real app uses prefix "/".
// `homeDirectory` is a model path ("/Users/demo"); "~" expands to it.
struct FileRoots {
  QString rootPrefix = QStringLiteral("/");
  QString homeDirectory;

  // Prefix "/" and the real home folder.
  static FileRoots system();

  // "~" and "~/x" become the home folder and a path inside it; anything else is returned unchanged.
  QString expandTilde(const QString& path) const;
  // The host path of an absolute model path (cleaned, so ".." cannot leave the prefix); an empty text
  // for a relative or empty path, so nothing is ever looked up against the working directory.
  QString hostPath(const QString& modelPath) const;
  // The model path of a host path inside the prefix; an empty text for a path outside it.
  QString modelPath(const QString& hostPath) const;

  bool operator==(const FileRoots&) const = default;
};

}  // namespace quorvix
