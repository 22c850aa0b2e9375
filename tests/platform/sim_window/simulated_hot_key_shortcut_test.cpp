// Alt+Tab inside the process is the simulated global hot key; other keys pass through.
#include "platform/hot_key.h"
#include "platform/sim/sim_hot_key.h"
#include "platform/sim_window/simulated_hot_key_shortcut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace quorvix::sim {
namespace {

int pressesSeen = 0;

// Any widget of the process that has the focus.
class KeyRecorder final : public QWidget {
 public:
  int received = 0;

 protected:
  // For a plain Tab, QWidget first tries to move the focus and calls this when there is nowhere to
  // go, as with this lone widget.
  void keyPressEvent(QKeyEvent*) override { ++received; }
};

OSStatus countPress(EventHandlerCallRef, const HotKeyEvent*, void*) {
  ++pressesSeen;
  return noErr;
}

TEST(SimulatedHotKeyShortcutTest, AltTabPressesTheOptionTabHotKeyAndNothingElseDoes) {
  SimHotKeySystem hotKeys;
  static constexpr std::array<EventTypeSpec, 1> kTypes{EventTypeSpec{kEventClassKeyboard, kEventHotKeyPressed}};
  EventHandlerRef handler;
  EventHotKeyRef hotKey;
  ASSERT_EQ(hotKeys.installEventHandler(&countPress, kTypes, nullptr, &handler), noErr);
  ASSERT_EQ(hotKeys.registerEventHotKey(kVK_Tab, optionKey, {fourCharCodeOf("test"), 1}, 0, &hotKey), noErr);
  // The pointer owns the filter and is declared after hotKeys, so the filter is destroyed before
  // the system it presses.
  std::unique_ptr<QObject> filter(installSimulatedHotKeyShortcut(hotKeys));

  KeyRecorder focused;
  // The two outcomes are separate columns because the repeat row has neither: a held Alt+Tab
  // counts 0 presses, yet the widget does not see it.
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    int presses;
    bool reachesTheWidget;
  } cases[] = {
      {"Alt+Tab", Qt::Key_Tab, Qt::AltModifier, false, 1, false},
      {"held down: repeats are no presses", Qt::Key_Tab, Qt::AltModifier, true, 0, false},
      {"Tab alone", Qt::Key_Tab, Qt::NoModifier, false, 0, true},
      {"Control+Tab", Qt::Key_Tab, Qt::ControlModifier, false, 0, true},
      {"Alt+Shift+Tab", Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier, false, 0, true},
      {"Alt+A", Qt::Key_A, Qt::AltModifier, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pressesSeen = 0;
    focused.received = 0;
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
    // sendEvent runs the filters and the widget before it returns, so the counters can be checked
    // at once.
    QApplication::sendEvent(&focused, &press);
    EXPECT_EQ(pressesSeen, c.presses);
    EXPECT_EQ(focused.received, c.reachesTheWidget ? 1 : 0);
  }

  // Deleting the filter uninstalls it.
  filter.reset();
  pressesSeen = 0;
  focused.received = 0;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::AltModifier);
  QApplication::sendEvent(&focused, &press);
  EXPECT_EQ(pressesSeen, 0);
  EXPECT_EQ(focused.received, 1);
}

}  // namespace
}  // namespace quorvix::sim
