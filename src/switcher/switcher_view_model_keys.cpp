// Keyboard handling of the switcher model: the local key-down monitor, dispatch, launcher keys, resolving.
#include "switcher/launcher_key.h"
#include "switcher/switcher_panel.h"
#include "switcher/switcher_view_model.h"

namespace quorvix {

// Only the first call registers: a held token, or a model without a monitor, makes it return. The
// handler captures the model weakly, because a strong capture would let the registration keep
// alive the very object that owns its token. Once the model is gone the handler answers false and
// the event travels on.
void SwitcherViewModel::installKeyboardMonitor() {
  if (!keyEventMonitor_ || keyboardMonitor_) return;
  std::weak_ptr<SwitcherViewModel> weak = weak_from_this();
  keyboardMonitor_ = keyEventMonitor_->addLocalKeyDownMonitor([weak](const KeyEvent& event) {
    const auto self = weak.lock();
    return self && self->handleKeyEvent(event);
  });
}

// Past the guards the answer is true for every key, even one handleKeyDown() does nothing with, so
// a mistyped letter on the open panel goes no further.
bool SwitcherViewModel::handleKeyEvent(const KeyEvent& event) {
  const std::shared_ptr<PanelWindow> panel = windowManager_->window();
  if (!panel || !panel->isVisible()) return false;
  // The panel is the application's key window only when it is key itself.
  if (!panel->isKeyWindow() || !SwitcherPanel::isSwitcherPanel(panel.get())) return false;
  // While a text field has the focus, Escape and the arrows belong to it as well, not just
  // letters.
  if (event.firstResponderIsText) return false;
  handleKeyDown(event);
  return true;
}

// The order sets the priority: Escape, arrows, launcher keys, then shortcut codes. A key the
// launchers take never enters the input buffer, so it cannot become part of a code.
void SwitcherViewModel::handleKeyDown(const KeyEvent& event) {
  if (event.keyCode == KeyCode::escape) {
    handleEscape();
    return;
  }
  if (handleArrowKey(event)) return;
  if (event.charactersIgnoringModifiers.isEmpty()) return;
  const QString text = event.charactersIgnoringModifiers.toLower();
  if (text.isEmpty()) return;
  if (handleLauncherKey(text)) return;
  // Appended before resolving, because resolveInput() reads the buffer and not the key: with "a"
  // held and "b" typed, "ab" is resolved.
  inputBuffer_.set(inputBuffer_.get() + text);
  const ShortcutAction answer = resolveInput();
  // The retry compares the key with window codes, and those are looked up only for a selected
  // application.
  if (answer.kind() == ShortcutAction::Kind::noMatch && selectedApplicationID_.get()) retryInputAfterNoMatch(text);
}

// Each press steps back one level: a selected launcher is dropped first, then a selected
// application, and only with neither does the panel hide.
void SwitcherViewModel::handleEscape() {
  if (selectedLauncherID_.get()) {
    selectedLauncherID_.set(std::nullopt);
    inputBuffer_.set(QString());
    return;
  }
  // Read before the reset, so that the choice to hide rests on the selection the key press met.
  const bool hadApplicationSelected = selectedApplicationID_.get().has_value();
  resetSelection();
  if (!hadApplicationSelected) windowManager_->hide();
}

// True for either arrow, whether or not there was a page to turn to, which keeps arrows out of the
// input buffer.
bool SwitcherViewModel::handleArrowKey(const KeyEvent& event) {
  const bool applicationSelected = selectedApplicationID_.get().has_value();
  switch (event.keyCode) {
    case KeyCode::leftArrow:
      applicationSelected ? showPreviousWindowPage() : showPreviousApplicationPage();
      return true;
    case KeyCode::rightArrow:
      applicationSelected ? showNextWindowPage() : showNextApplicationPage();
      return true;
    default:
      return false;
  }
}

bool SwitcherViewModel::handleLauncherKey(const QString& text) {
  if (text.isEmpty()) return false;
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function. One character is passed on, so "ab" is tried as "a".
  return quorvix::handleLauncherKey(
      text.left(1), launchers_.get(), selectedLauncher(), [this](const LauncherItem& slot) { selectLauncher(slot); },
      [this](const LauncherAction& action) { performLauncherAction(action); });
}

// Gives a copy, or none when the selected ID matches no current launcher, as can happen after the
// settings publish a new list.
std::optional<LauncherItem> SwitcherViewModel::selectedLauncher() const {
  if (!selectedLauncherID_.get()) return std::nullopt;
  for (const LauncherItem& slot : launchers_.get()) {
    if (slot.id == *selectedLauncherID_.get()) return slot;
  }
  return std::nullopt;
}

// Resolves the buffer and carries out the answer at once, then returns it so that handleKeyDown()
// can react to noMatch.
ShortcutAction SwitcherViewModel::resolveInput() {
  const ShortcutAction answer = resolveShortcut(inputBuffer_.get(), selectedApplicationID_.get(), makeShortcutSnapshots());
  switch (answer.kind()) {
    case ShortcutAction::Kind::activateWindow:
      // The answer carries just an ID while activateWindow() needs the window, so every
      // application is searched. The return follows the activation directly, since the loops hold
      // references into the published list. An ID found nowhere activates nothing.
      for (const SwitcherApplicationRef& record : applications_.get()) {
        for (const SwitcherWindow& window : *record->windows) {
          if (window.id != answer.id()) continue;
          activateWindow(window);
          return answer;
        }
      }
      break;
    case ShortcutAction::Kind::activateApplication:
      usageTelemetry_->recordAppSwitch();
      activateApplication(answer.id());
      break;
    case ShortcutAction::Kind::selectApplication:
      selectApplication(answer.id());
      break;
    case ShortcutAction::Kind::resetInput:
      inputBuffer_.set(QString());
      break;
    case ShortcutAction::Kind::noMatch:
      break;
  }
  return answer;
}

// Treats the last key as the start of a new code. If "ax" matched nothing and a window of the
// selected application has a code beginning with "x", the buffer becomes "x" and is resolved;
// otherwise it is emptied. The second answer is ignored, so there is one retry at most.
void SwitcherViewModel::retryInputAfterNoMatch(const QString& text) {
  if (!hasWindowCodeWithPrefix(text)) {
    inputBuffer_.set(QString());
    return;
  }
  inputBuffer_.set(text);
  resolveInput();
}

bool SwitcherViewModel::hasWindowCodeWithPrefix(const QString& text) const {
  const SwitcherApplicationRef selected = selectedApplication();
  if (!selected) return false;
  const std::optional<QString> code = selectedRowCode();
  if (!code) return false;  // not on the current applications page: it has no snapshot
  for (const DisplayedWindow& row : displayedWindowsOf(*selected, *code)) {
    if (row.shortcutCode.startsWith(text)) return true;
  }
  return false;
}

QList<ShortcutApplicationSnapshot> SwitcherViewModel::makeShortcutSnapshots() const {
  const std::vector<DisplayedApplication> rows = displayedApplications();
  const std::optional<QUuid>& selectedID = selectedApplicationID_.get();
  QList<ShortcutApplicationSnapshot> snapshots;
  snapshots.reserve(static_cast<qsizetype>(rows.size()));
  for (const DisplayedApplication& row : rows) {
    ShortcutApplicationSnapshot snapshot{row.application->id, row.shortcutCode,
                                         static_cast<int>(row.application->windows->size()), {}};
    // Only the selected application lists its windows; the others carry just a count. An
    // unselected application with three windows gives the count 3 and an empty list.
    if (selectedID && row.application->id == *selectedID) {
      for (const DisplayedWindow& window : displayedWindowsOf(*row.application, row.shortcutCode))
        snapshot.windows.append({window.window.id, window.shortcutCode, window.fullShortcutCode});
    }
    snapshots.append(std::move(snapshot));
  }
  return snapshots;
}

}  // namespace quorvix
