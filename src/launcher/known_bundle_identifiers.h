// The fixed sets of applications the settings offer or always look for.
#pragma once

#include <QSet>
#include <QString>

namespace quorvix {

// Built once on first use (safe under concurrent first use); only membership counts.
const QSet<QString>& knownBrowserBundleIdentifiers();
const QSet<QString>& knownTerminalBundleIdentifiers();
const QSet<QString>& builtInApplicationBundleIdentifiers();

}  // namespace quorvix
