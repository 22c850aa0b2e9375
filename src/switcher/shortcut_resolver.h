// Resolves typed letters against the codes on screen into what the switcher must do; pure, any thread.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quorvix {

class ShortcutAction {
 public:
  enum class Kind { activateWindow, activateApplication, selectApplication, resetInput, noMatch };

  ShortcutAction() = default;  // noMatch

  static ShortcutAction activateWindow(const QUuid& windowID) { return {Kind::activateWindow, windowID}; }
  static ShortcutAction activateApplication(const QUuid& applicationID) {
    return {Kind::activateApplication, applicationID};
  }
  static ShortcutAction selectApplication(const QUuid& applicationID) {
    return {Kind::selectApplication, applicationID};
  }
  static ShortcutAction resetInput() { return {Kind::resetInput, {}}; }
  static ShortcutAction noMatch() { return {Kind::noMatch, {}}; }

  Kind kind() const { return kind_; }
  // The window or application identifier; null for resetInput and noMatch.
  const QUuid& id() const { return id_; }

  // The factories keep the identifier null for the cases without one, so comparing both fields is exact.
  bool operator==(const ShortcutAction&) const = default;

 private:
  ShortcutAction(Kind kind, const QUuid& id) : kind_(kind), id_(id) {}
  Kind kind_ = Kind::noMatch;
  QUuid id_;
};

struct ShortcutWindowSnapshot {
  QUuid id;
  QString shortcutCode;      // within its page: "a" for the page's first row
  QString fullShortcutCode;  // the application's code followed by shortcutCode
};

struct ShortcutApplicationSnapshot {
  QUuid id;
  QString shortcutCode;
  int windowCount = 0;  // over all pages
  // Filled for the selected application only (the rows of the displayed window page).
  QList<ShortcutWindowSnapshot> windows;
};

// Typed input is compared exactly (the caller lower-cases it); the first match in list order wins. Input
// that matches nothing resets once it is 5 characters long and no code on the page begins with it.
ShortcutAction resolveShortcut(const QString& input, const std::optional<QUuid>& selectedApplicationID,
                               const QList<ShortcutApplicationSnapshot>& applications);

}  // namespace quorvix
