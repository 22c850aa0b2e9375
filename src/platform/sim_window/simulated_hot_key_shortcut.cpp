/*
 * Turns an Alt+Tab key press arriving anywhere in the process into a press on the simulated hot
 * key system, through an event filter on the application object.
 */
#include "platform/sim_window/simulated_hot_key_shortcut.h"

#include "platform/hot_key.h"
#include "platform/sim/sim_hot_key.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quorvix::sim {

namespace {

class HotKeyShortcutFilter final : public QObject {
 public:
  HotKeyShortcutFilter(SimHotKeySystem& hotKeys, QObject* parent) : QObject(parent), hotKeys_(hotKeys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out before the comparison, which is otherwise exact: Ctrl+Alt+Tab
    // passes through untouched.
    if (key->key() != Qt::Key_Tab || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
      return QObject::eventFilter(watched, event);
    // Consumed at its first receiver, so it never propagates to a second one.
    if (!key->isAutoRepeat()) hotKeys_.press(kVK_Tab, optionKey);
    // Repeats stop here too, so a held Tab counts as one press.
    return true;
  }

 private:
  SimHotKeySystem& hotKeys_;
};

}  // namespace

QObject* installSimulatedHotKeyShortcut(SimHotKeySystem& hotKeys) {
  // The application object must already exist; instance() is null before that.
  QCoreApplication* application = QCoreApplication::instance();
  auto* filter = new HotKeyShortcutFilter(hotKeys, application);
  application->installEventFilter(filter);
  return filter;
}

}  // namespace quorvix::sim
