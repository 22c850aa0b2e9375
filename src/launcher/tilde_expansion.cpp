/*
 * Swaps only the "~" itself for the home folder, so "~/a" keeps its "/a".
 */
#include "launcher/tilde_expansion.h"

#include <QDir>

namespace quorvix {

QString expandingTildeInPath(const QString& path) {
  if (path == QLatin1String("~")) return QDir::homePath();
  if (path.startsWith(QLatin1String("~/"))) return QDir::homePath() + path.mid(1);
  return path;
}

}  // namespace quorvix
