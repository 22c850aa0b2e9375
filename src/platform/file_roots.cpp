/*
 * Maps model paths to host paths and back by adding or removing a root prefix, working on the
 * cleaned text alone, so symbolic links are not resolved.
 */
#include "platform/file_roots.h"

#include <QDir>

namespace quorvix {

namespace {
// Root becomes empty, so that joining it to "/Applications" does not double the slash.
QString trimmedPrefix(const QString& prefix) {
  QString p = QDir::cleanPath(prefix);
  return p == QLatin1String("/") ? QString() : p;
}
}  // namespace

FileRoots FileRoots::system() { return {QStringLiteral("/"), QDir::homePath()}; }

QString FileRoots::expandTilde(const QString& path) const {
  if (path == QLatin1String("~")) return homeDirectory;
  if (path.startsWith(QLatin1String("~/"))) return homeDirectory + path.mid(1);
  return path;
}

QString FileRoots::hostPath(const QString& modelPath) const {
  if (!modelPath.startsWith(QLatin1Char('/'))) return {};
  // Resolving ".." against "/" first keeps the result inside the prefix.
  QString clean = QDir::cleanPath(modelPath);
  // Strips each leading ".." still left: "/../../etc" ends as "/etc", while a real name such as
  // "/..data" is kept.
  while (clean.startsWith(QLatin1String("/..")) && (clean.size() == 3 || clean.at(3) == QLatin1Char('/')))
    clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
  const QString prefix = trimmedPrefix(rootPrefix);
  if (prefix.isEmpty()) return clean;
  return clean == QLatin1String("/") ? prefix : prefix + clean;
}

QString FileRoots::modelPath(const QString& hostPath) const {
  const QString clean = QDir::cleanPath(hostPath);
  const QString prefix = trimmedPrefix(rootPrefix);
  if (prefix.isEmpty()) return clean.startsWith(QLatin1Char('/')) ? clean : QString();
  if (clean == prefix) return QStringLiteral("/");
  // The added slash keeps "/tmp/root2" outside the prefix "/tmp/root", while "/tmp/root/a" gives
  // "/a".
  if (clean.startsWith(prefix + QLatin1Char('/'))) return clean.mid(prefix.size());
  return {};
}

}  // namespace quorvix
