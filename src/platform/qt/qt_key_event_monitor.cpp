#include "platform/qt/qt_key_event_monitor.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include <optional>
#include <vector>

namespace quorvix {
namespace {

std::uint16_t hardwareKeyCode(int key) {
  switch (key) {
    case Qt::Key_Escape:
      return KeyCode::escape;
    case Qt::Key_Left:
      return KeyCode::leftArrow;
    case Qt::Key_Right:
      return KeyCode::rightArrow;
    default:
      return KeyCode::unknown;
  }
}

ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers) {
  ModifierFlags flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= ModifierFlag::shift;
  if (modifiers & Qt::ControlModifier) flags |= ModifierFlag::control;
  if (modifiers & Qt::AltModifier) flags |= ModifierFlag::option;
  if (modifiers & Qt::MetaModifier) flags |= ModifierFlag::command;
  return flags;
}

bool isPrintable(const QString& text) {
  for (QChar c : text) {
    if (c.category() == QChar::Other_Control) return false;
  }
  return !text.isEmpty();
}

// The characters of a non-printing key pressed alone. A modifier changes what Qt puts in text() (often
// nothing), but the switcher reads these keys as the bare key whatever is held.
std::optional<QString> bareKeyCharacters(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return QStringLiteral("\b");
    case Qt::Key_Delete:
      return QStringLiteral("\x7f");
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QStringLiteral("\r");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab
      return QStringLiteral("\t");
    case Qt::Key_Escape:
      return QStringLiteral("\x1b");
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return QString();  // no characters: only their key codes count
    default:
      return std::nullopt;
  }
}

// What the key gives with only Shift applied. Qt's key() is the shifted symbol for punctuation and digits
// ("!" for Shift+1) and the upper-case letter for letters, whatever Control or Alt did to text().
QString charactersIgnoringModifiers(const QKeyEvent& event) {
  const int key = event.key();
  const bool shift = event.modifiers() & Qt::ShiftModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    const QChar letter(static_cast<char16_t>(key));
    return QString(shift ? letter : letter.toLower());
  }
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return QString(QChar(static_cast<char16_t>(key)));
  if (const std::optional<QString> bare = bareKeyCharacters(key)) return *bare;
  // Letters outside ASCII as the platform typed them; a control character made by a modifier is dropped.
  const QString text = event.text();
  return isPrintable(text) ? text : QString();
}

bool isTextObject(const QObject* object) {
  return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
         qobject_cast<const QPlainTextEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

}  // namespace

QtKeyEventMonitor::QtKeyEventMonitor() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtKeyEventMonitor::~QtKeyEventMonitor() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

KeyEventMonitorToken QtKeyEventMonitor::addLocalKeyDownMonitor(KeyDownHandler handler) {
  const KeyEventMonitorToken token = nextToken_++;
  handlers_.emplace(token, std::move(handler));
  return token;
}

void QtKeyEventMonitor::removeMonitor(KeyEventMonitorToken token) { handlers_.erase(token); }

KeyEvent QtKeyEventMonitor::translate(const QKeyEvent& event, const QWindow* window) {
  KeyEvent out;
  out.keyCode = hardwareKeyCode(event.key());
  out.characters = event.text();
  out.charactersIgnoringModifiers = charactersIgnoringModifiers(event);
  out.modifierFlags = modifierFlags(event.modifiers());
  out.firstResponderIsText = window && isTextObject(window->focusObject());
  return out;
}

bool QtKeyEventMonitor::eventFilter(QObject* watched, QEvent* event) {
  // A press reaches its top-level window first, then the focus widget and its parents: taking it at the
  // window sees it exactly once.
  if (event->type() != QEvent::KeyPress || handlers_.empty()) return false;
  auto* window = qobject_cast<QWindow*>(watched);
  if (!window) return false;
  const KeyEvent translated = translate(*static_cast<QKeyEvent*>(event), window);
  std::vector<KeyEventMonitorToken> tokens;
  tokens.reserve(handlers_.size());
  for (const auto& [token, handler] : handlers_) tokens.push_back(token);
  for (KeyEventMonitorToken token : tokens) {
    const auto found = handlers_.find(token);  // a handler may remove another
    if (found == handlers_.end()) continue;
    const KeyDownHandler handler = found->second;
    if (handler(translated)) return true;
  }
  return false;
}

}  // namespace quorvix
