#include "switcher/shortcut_resolver.h"

#include <QTextBoundaryFinder>

namespace quorvix {
namespace {

constexpr int kResetLength = 5;

// Counts user-perceived characters, so a flag or an accented emoji is one character, not several.
bool hasAtLeastResetLength(const QString& input) {
  if (input.size() < kResetLength) return false;  // each character takes at least one code unit
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, input);
  int characters = 0;
  while (finder.toNextBoundary() != -1) {
    if (++characters >= kResetLength) return true;
  }
  return false;
}

// A long input may still be the start of a long code (position 125 on gives six letters and more).
bool someShownCodeStartsWith(const QString& input, const QList<ShortcutApplicationSnapshot>& applications) {
  for (const ShortcutApplicationSnapshot& application : applications) {
    if (application.shortcutCode.startsWith(input)) return true;
    for (const ShortcutWindowSnapshot& window : application.windows) {
      if (window.shortcutCode.startsWith(input) || window.fullShortcutCode.startsWith(input)) return true;
    }
  }
  return false;
}

}  // namespace

ShortcutAction resolveShortcut(const QString& input, const std::optional<QUuid>& selectedApplicationID,
                               const QList<ShortcutApplicationSnapshot>& applications) {
  if (selectedApplicationID) {
    for (const ShortcutApplicationSnapshot& application : applications) {
      if (application.id != *selectedApplicationID) continue;
      for (const ShortcutWindowSnapshot& window : application.windows) {
        if (window.shortcutCode == input) return ShortcutAction::activateWindow(window.id);
      }
      break;  // only the first snapshot with the selected id counts
    }
  }

  for (const ShortcutApplicationSnapshot& application : applications) {
    for (const ShortcutWindowSnapshot& window : application.windows) {
      if (window.fullShortcutCode == input) return ShortcutAction::activateWindow(window.id);
    }
  }

  if (!selectedApplicationID) {
    for (const ShortcutApplicationSnapshot& application : applications) {
      if (application.shortcutCode != input) continue;
      return application.windowCount >= 2 ? ShortcutAction::selectApplication(application.id)
                                          : ShortcutAction::activateApplication(application.id);
    }
  }

  return hasAtLeastResetLength(input) && !someShownCodeStartsWith(input, applications) ? ShortcutAction::resetInput()
                                                                                       : ShortcutAction::noMatch();
}

}  // namespace quorvix
