/*
 * Holds three fixed sets of bundle identifiers, each returned by reference to one shared, constant
 * object. The sets may overlap, and their iteration order means nothing.
 */
#include "launcher/known_bundle_identifiers.h"

namespace quorvix {

// Matching is exact and case-sensitive, so an identifier must be spelled just as its application
// declares it.
const QSet<QString>& knownBrowserBundleIdentifiers() {
  static const QSet<QString> set = {
      QStringLiteral("com.apple.Safari"),
      QStringLiteral("com.google.Chrome"),
      QStringLiteral("com.google.Chrome.canary"),
      QStringLiteral("com.brave.Browser"),
      QStringLiteral("company.thebrowser.Browser"),
      QStringLiteral("org.mozilla.firefox"),
      QStringLiteral("org.mozilla.firefoxdeveloperedition"),
      QStringLiteral("com.microsoft.edgemac"),
  };
  return set;
}

const QSet<QString>& knownTerminalBundleIdentifiers() {
  static const QSet<QString> set = {
      QStringLiteral("com.apple.Terminal"),   QStringLiteral("com.googlecode.iterm2"),
      QStringLiteral("dev.warp.Warp-Stable"), QStringLiteral("co.zeit.hyper"),
      QStringLiteral("net.kovidgoyal.kitty"),
  };
  return set;
}

// Safari is also in the browser set; uniting the sets removes the repeat. This is not every
// application the default slots open: "com.apple.Preview", for one, is absent and is picked up
// from the slot's own action when the slots are searched.
const QSet<QString>& builtInApplicationBundleIdentifiers() {
  static const QSet<QString> set = {
      QStringLiteral("com.apple.finder"),         QStringLiteral("com.apple.Safari"),
      QStringLiteral("com.apple.calculator"),     QStringLiteral("com.apple.grapher"),
      QStringLiteral("com.apple.Console"),        QStringLiteral("com.apple.systempreferences"),
      QStringLiteral("com.apple.SystemProfiler"), QStringLiteral("com.apple.AppStore"),
      QStringLiteral("com.apple.MobileSMS"),      QStringLiteral("com.apple.FaceTime"),
      QStringLiteral("com.apple.AddressBook"),    QStringLiteral("com.apple.mail"),
      QStringLiteral("com.apple.iCal"),           QStringLiteral("com.apple.reminders"),
      QStringLiteral("com.apple.Notes"),
  };
  return set;
}

}  // namespace quorvix
