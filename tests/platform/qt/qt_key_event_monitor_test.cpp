// The Qt key monitor: translation to our key events, text focus, and swallowing before any widget.
#include "platform/qt/qt_key_event_monitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace quorvix {
namespace {

// Counts the key presses that reach it.
class KeyCountingButton final : public QPushButton {
 public:
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++presses;
    // An ignored key event climbs to the parent widget; accepting it ends the press here, so one
    // press adds one to the count.
    event->accept();
  }
};

// Shows a window with two focus targets: a button that takes no text and a field that does. The
// tests that send keys set the focus and register a callback that appends to seen, both before
// calling press.
class QtKeyMonitor : public ::testing::Test {
 protected:
  QtKeyMonitor() {
    // The layout installs itself on the window, and adding a widget to it makes the window the
    // parent. The window therefore deletes button and field, and the raw pointers below own
    // nothing.
    auto* layout = new QVBoxLayout(&window);
    button = new KeyCountingButton;
    field = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(field);
    window.show();
    // show() must come first, as a top-level widget has no window handle until its native window
    // is created. Activation is only requested here; processing events lets it arrive before a
    // test moves the focus.
    window.windowHandle()->requestActivate();
    QApplication::processEvents();
  }

  // A press as the platform delivers it: to the top-level window, which hands it to the focus widget.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    // sendEvent is synchronous and leaves ownership with the caller, so the event can live on the
    // stack, and the callback and the widget have finished when press returns.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(window.windowHandle(), &event);
  }

  QWidget window;
  KeyCountingButton* button = nullptr;
  QLineEdit* field = nullptr;
  QtKeyEventMonitor monitor;
  std::vector<KeyEvent> seen;
};

TEST_F(QtKeyMonitor, TranslatesKeysToCodesAndCharactersIgnoringModifiers) {
  struct Case {
    const char* label;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    // Only escape and the left and right arrows have a code in this table; the up and down arrows,
    // return and tab come out as unknown.
    std::uint16_t keyCode;
    // What the key gives without control, though shift still counts: control with B has the text
    // "\x02" but gives "b" here, while shift with A gives "A". Control with backspace has no text
    // at all and still gives "\b".
    QString ignoringModifiers;
    // Qt's Meta maps to command, Alt to option and Control to control. The keypad modifier adds no
    // flag: keypad enter expects 0.
    ModifierFlags flags;
  } cases[] = {
      {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", KeyCode::escape, "\x1b", 0},
      {"left arrow", Qt::Key_Left, Qt::NoModifier, "", KeyCode::leftArrow, "", 0},
      {"right arrow", Qt::Key_Right, Qt::NoModifier, "", KeyCode::rightArrow, "", 0},
      {"letter", Qt::Key_A, Qt::NoModifier, "a", KeyCode::unknown, "a", 0},
      {"shift letter", Qt::Key_A, Qt::ShiftModifier, "A", KeyCode::unknown, "A", ModifierFlag::shift},
      {"control digit", Qt::Key_3, Qt::ControlModifier, "", KeyCode::unknown, "3", ModifierFlag::control},
      {"command digit", Qt::Key_3, Qt::MetaModifier, "3", KeyCode::unknown, "3", ModifierFlag::command},
      {"control letter gives a control character as text", Qt::Key_B, Qt::ControlModifier, "\x02",
       KeyCode::unknown, "b", ModifierFlag::control},
      {"shift digit is its symbol", Qt::Key_NumberSign, Qt::ShiftModifier, "#", KeyCode::unknown, "#",
       ModifierFlag::shift},
      {"option letter", Qt::Key_E, Qt::AltModifier, "e", KeyCode::unknown, "e", ModifierFlag::option},
      // Non-printing keys count as the bare key whatever is held with them.
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", KeyCode::unknown, "\b", 0},
      {"control backspace", Qt::Key_Backspace, Qt::ControlModifier, "", KeyCode::unknown, "\b",
       ModifierFlag::control},
      {"command backspace", Qt::Key_Backspace, Qt::MetaModifier, "\b", KeyCode::unknown, "\b",
       ModifierFlag::command},
      {"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", KeyCode::unknown, "\x7f", 0},
      {"option delete", Qt::Key_Delete, Qt::AltModifier, "", KeyCode::unknown, "\x7f", ModifierFlag::option},
      {"return", Qt::Key_Return, Qt::NoModifier, "\r", KeyCode::unknown, "\r", 0},
      {"command return", Qt::Key_Return, Qt::MetaModifier, "\r", KeyCode::unknown, "\r", ModifierFlag::command},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", KeyCode::unknown, "\r", 0},
      {"control keypad enter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier, "", KeyCode::unknown,
       "\r", ModifierFlag::control},
      {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", KeyCode::unknown, "\t", 0},
      {"control tab", Qt::Key_Tab, Qt::ControlModifier, "", KeyCode::unknown, "\t", ModifierFlag::control},
      {"shift tab", Qt::Key_Backtab, Qt::ShiftModifier, "", KeyCode::unknown, "\t", ModifierFlag::shift},
      {"command left arrow", Qt::Key_Left, Qt::MetaModifier, "", KeyCode::leftArrow, "", ModifierFlag::command},
      {"option right arrow", Qt::Key_Right, Qt::AltModifier, "", KeyCode::rightArrow, "", ModifierFlag::option},
      {"up arrow", Qt::Key_Up, Qt::NoModifier, "", KeyCode::unknown, "", 0},
      {"control down arrow", Qt::Key_Down, Qt::ControlModifier, "", KeyCode::unknown, "", ModifierFlag::control},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    // translate is called directly, with no callback registered and a null second argument, for
    // which firstResponderIsText must be false.
    const KeyEvent out = QtKeyEventMonitor::translate(event, nullptr);
    EXPECT_EQ(out.keyCode, c.keyCode);
    EXPECT_EQ(out.characters, c.text);
    EXPECT_EQ(out.charactersIgnoringModifiers, c.ignoringModifiers);
    EXPECT_EQ(out.modifierFlags, c.flags);
    EXPECT_FALSE(out.firstResponderIsText);
  }
}

TEST_F(QtKeyMonitor, SwallowedPressesNeverReachAWidgetAndEachPressIsSeenOnce) {
  button->setFocus();
  // Captured by reference, so changing it between presses changes the callback's answer without
  // registering again: true keeps the press from the button, false lets it through.
  bool swallow = true;
  monitor.addLocalKeyDownMonitor([&](const KeyEvent& event) {
    seen.push_back(event);
    return swallow;
  });

  press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(button->presses, 0);

  swallow = false;
  press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  EXPECT_EQ(seen.size(), 2u);  // not again on its way to the widget
  EXPECT_EQ(button->presses, 1);
  EXPECT_FALSE(seen.back().firstResponderIsText);
}

TEST_F(QtKeyMonitor, ReportsTextFocusAndStopsAfterRemoval) {
  const KeyEventMonitorToken token = monitor.addLocalKeyDownMonitor([&](const KeyEvent& event) {
    seen.push_back(event);
    return false;
  });
  // The field needs the focus before the press, since both the text flag and the typed character
  // depend on it.
  field->setFocus();
  press(Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  // back() on an empty vector is undefined, so a failed size check has to end the test.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen.back().firstResponderIsText);
  EXPECT_EQ(field->text(), "c");  // passed on, typed into the field

  monitor.removeMonitor(token);
  press(Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace quorvix
