// The local key-down monitor on Qt: an application-wide event filter that hands every key press to the
// monitors as our KeyEvent, before any widget sees it.
#pragma once

#include "platform/key_event_monitor.h"

#include <QObject>

#include <map>

class QKeyEvent;
class QWindow;

namespace quorvix {

// Sees each press once, as it reaches a top-level window, so a handler that swallows it keeps it from
// every widget. Whether to act (the switcher panel visible and key, no text field focused) is the
// handler's decision; the event carries the focus it needs for that. Main thread only.
class QtKeyEventMonitor final : public QObject, public KeyEventMonitor {
 public:
  // Installs the filter on the running application.
  QtKeyEventMonitor();
  ~QtKeyEventMonitor() override;

  KeyEventMonitorToken addLocalKeyDownMonitor(KeyDownHandler handler) override;
  void removeMonitor(KeyEventMonitorToken token) override;

  // Our form of a Qt key press received by `window` (its focus decides `firstResponderIsText`).
  static KeyEvent translate(const QKeyEvent& event, const QWindow* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::map<KeyEventMonitorToken, KeyDownHandler> handlers_;
  KeyEventMonitorToken nextToken_ = 1;
};

}  // namespace quorvix
