/*
 * Builds the table of built-in slots as plain values. Each slot call turns one digit and its rows
 * into a launcher item, and the row's position alone decides the action's letter and id. The app
 * and folder helpers wrap a literal in the matching command; nothing is launched, looked up or
 * checked here. The finished list is made once and shared by reference.
 */
#include "launcher/default_launcher_items.h"

namespace quorvix {
namespace {

using Command = LauncherAction::Command;

// One action as written in the table. It has no letter or id, because slot derives both from the
// row's position. The text pointers are only read while the slot is being built, and each is
// converted to a QString there.
struct ActionRow {
  const char* title;
  const char* subtitle;
  const char* systemImage;
  Command command;
};

// The digit fills the item's first two fields and also begins each action id. Titles and subtitles
// are read as UTF-8 and may hold any character; digits, symbol names and bundle identifiers are
// read as Latin-1 and must stay plain ASCII to be read unchanged.
LauncherItem slot(const char* digit, const char* title, const char* systemImage, const char* iconBundleIdentifier,
                  std::initializer_list<ActionRow> rows) {
  LauncherItem item{QString::fromLatin1(digit), QString::fromLatin1(digit), QString::fromUtf8(title),
                    QString::fromLatin1(systemImage), QString::fromLatin1(iconBundleIdentifier), std::nullopt, {}};
  // Letters follow row order: in slot "2" the third row, Applications, gets the letter "c" and the
  // id "2-c". Inserting or moving a row therefore changes the letters and ids of the rows after
  // it. A slot can hold at most 26 rows, since the count does not stop at "z".
  char letter = 'a';
  for (const ActionRow& row : rows) {
    const QString shortcut(QLatin1Char{letter++});
    item.actions.append(LauncherAction{item.id + QLatin1Char('-') + shortcut, shortcut, QString::fromUtf8(row.title),
                                       QString::fromUtf8(row.subtitle), QString::fromLatin1(row.systemImage),
                                       row.command});
  }
  return item;
}

Command app(const char* bundleIdentifier) { return Command::openApplication(QString::fromLatin1(bundleIdentifier)); }
// A leading "~" is stored as written, so the table does not depend on a home folder;
// LauncherAction::iconPath expands it when an icon is needed.
Command folder(const char* path) { return Command::openFolder(QString::fromLatin1(path)); }

// The order of the calls is the order of the list, so "0" comes last. The same application may
// appear in several slots, because ids include the digit: Reminders is "5-b" and "8-c". The
// Default Browser row, "4-b", is the only one whose command carries no identifier or path.
QList<LauncherItem> makeDefaultLauncherItems() {
  return {
      slot("1", "Calculator", "plus.slash.minus", "com.apple.calculator",
           {{"Calculator", "Open Apple's Calculator", "plus.slash.minus", app("com.apple.calculator")},
            {"Grapher", "Open Grapher", "function", app("com.apple.grapher")}}),
      slot("2", "Finder", "folder", "com.apple.finder",
           {{"Finder", "Open Finder", "macwindow.badge.plus", app("com.apple.finder")},
            {"Downloads", "Jump into your Downloads folder", "arrow.down.circle", folder("~/Downloads")},
            {"Applications", "Browse installed apps", "square.grid.2x2", folder("/Applications")},
            {"Desktop", "Jump into your Desktop folder", "desktopcomputer", folder("~/Desktop")},
            {"Documents", "Open your Documents folder", "doc.text", folder("~/Documents")}}),
      slot("3", "Terminal", "terminal", "com.apple.Terminal",
           {{"Terminal", "Open Terminal", "terminal", app("com.apple.Terminal")},
            {"Console", "Inspect logs and diagnostics", "text.alignleft", app("com.apple.Console")}}),
      slot("4", "Browser", "globe", "com.apple.Safari",
           {{"Safari", "Open Safari", "safari", app("com.apple.Safari")},
            {"Default Browser", "Open your default browser if it is not Safari", "globe.badge.chevron.backward",
             Command::openNonSafariDefaultBrowser()}}),
      slot("5", "Notes", "note.text", "com.apple.Notes",
           {{"Notes", "Capture a quick thought", "note.text", app("com.apple.Notes")},
            {"Reminders", "Open your reminders list", "checklist", app("com.apple.reminders")}}),
      slot("6", "System", "gearshape.2", "com.apple.systempreferences",
           {{"System Settings", "Open system preferences", "gearshape", app("com.apple.systempreferences")},
            {"System Information", "Inspect hardware and system details", "info.circle",
             app("com.apple.SystemProfiler")},
            {"App Store", "Open the Mac App Store", "bag", app("com.apple.AppStore")}}),
      slot("7", "Communication", "bubble.left.and.bubble.right", "com.apple.MobileSMS",
           {{"Messages", "Open Messages", "message", app("com.apple.MobileSMS")},
            {"FaceTime", "Open FaceTime", "video", app("com.apple.FaceTime")},
            {"Contacts", "Open Contacts", "person.crop.circle", app("com.apple.AddressBook")}}),
      slot("8", "Work", "briefcase", "com.apple.mail",
           {{"Mail", "Open Apple Mail", "envelope", app("com.apple.mail")},
            {"Calendar", "Open Calendar", "calendar", app("com.apple.iCal")},
            {"Reminders", "Open Reminders", "checklist", app("com.apple.reminders")}}),
      slot("9", "Utility", "wrench.and.screwdriver", "com.apple.DiskUtility",
           {{"Disk Utility", "Manage disks and volumes", "externaldrive", app("com.apple.DiskUtility")},
            {"Activity Monitor", "Inspect CPU and memory usage", "waveform.path.ecg", app("com.apple.ActivityMonitor")},
            {"Keychain Access", "Open passwords and certificates", "key", app("com.apple.KeychainAccess")}}),
      slot("0", "Media", "play.rectangle", "com.apple.Preview",
           {{"Preview", "Open Preview", "photo", app("com.apple.Preview")},
            {"QuickTime Player", "Open QuickTime Player", "play.square", app("com.apple.QuickTimePlayerX")}}),
  };
}

}  // namespace

// The reference stays valid until the program's static objects are destroyed. A caller that wants
// to edit the slots must copy the list first.
const QList<LauncherItem>& defaultLauncherItems() {
  static const QList<LauncherItem> items = makeDefaultLauncherItems();
  return items;
}

}  // namespace quorvix
