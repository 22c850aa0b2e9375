// Commands on standard input that drive a running instance from a test; present only when the
// environment variable QUORVIX_TEST_CONTROL is "1".
#pragma once

#include "app/qt/qt_switcher_panel_host.h"
#include "app/quorvix_app_delegate.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_hot_key.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace quorvix {

// One command a line; each answers one line on standard output:
//   "ready"          -> "ready"
//   "hotkey"         -> "pressed <handlers>" after the simulated Option+Tab
//   "type <letters>" -> "typed <letters>" after key presses sent to the switcher panel
//   "panel"          -> "panel visible=<true|false>"
//   "focused"        -> "focused pid=<pid> window=<number> title=<title>" of the frontmost application
//                       (0 and an empty title: none)
//   "applications"   -> "applications <code>=<name>|..." as the switcher lists them
//   "windows"        -> "windows <code>=<number>:<title>|..." of the selected application's shown windows
//   "showtimed"      -> "painted <nanoseconds>" from the Option+Tab press to the end of the panel's first
//                       paint after it ("painted none" when the press was not taken)
//   "hide"           -> "hidden" once the switcher is hidden
//   "snapshot <path>"-> "saved <path>" after writing the panel's content as a PNG image ("failed" otherwise)
class TestControl final : public QObject {
 public:
  static bool isRequested();

  TestControl(sim::SimDesktop& desktop, sim::SimHotKeySystem& hotKeys, std::shared_ptr<QuorvixAppDelegate> delegate,
              QtSwitcherPanelHost& panelHost);

 private:
  void readCommands();
  // The answer, or none when it comes later (a timed show answers from the paint).
  std::optional<QString> run(const QString& command);
  void answer(const QString& line);

  sim::SimDesktop& desktop_;
  sim::SimHotKeySystem& hotKeys_;
  std::shared_ptr<QuorvixAppDelegate> delegate_;
  QtSwitcherPanelHost& panelHost_;
  QSocketNotifier notifier_;
  std::optional<QElapsedTimer> timedShow_;
  QByteArray pending_;
};

}  // namespace quorvix
