// What the simulated desktop needs to carry activations out: process serial numbers, posted event
// records, the focus model and a clock that counts the latency of simulated calls.
#pragma once

#include "platform/dispatch/executor.h"
#include "platform/sim/desktop_state.h"
#include "platform/window_server.h"

#include <QByteArray>

#include <atomic>
#include <map>
#include <mutex>

namespace quorvix::sim {

// The low half is the process instance's serial, so a number never names a later process that reuses
// the pid.
ProcessSerialNumber serialNumberFor(const ApplicationState& application);
ApplicationState* applicationForSerialNumber(DesktopState& state, const ProcessSerialNumber& psn);

// One event record as a process received it.
struct PostedEventRecord {
  ProcessID pid = 0;
  QByteArray bytes;  // kEventRecordSize bytes

  std::uint8_t byteAt(int offset) const { return static_cast<std::uint8_t>(bytes.at(offset)); }
  // Byte 8: 1 for the first record of a focus pair, 2 for the second.
  int phase() const { return byteAt(8); }
  // Bytes 60 to 63, little-endian.
  CGWindowID windowNumber() const;
};

// When none of the window's Spaces is current on its display, the first of them becomes current.
void showSpaceOf(DesktopState& state, const WindowState& window);

// Brings a window forward as an accepted set-front does: its owner becomes the active application, the
// window moves to the front of the window list, and when none of its Spaces is current on its display
// the first of them becomes current. False when there is no such window.
bool bringWindowForward(DesktopState& state, WindowNumber window);

// An ordinary activation with the platform's default setting (switch to a Space with the application's
// open windows): the application is unhidden and becomes the active one, and when none of its windows that
// are not minimized is on a current Space, the Space of its front one becomes current. False, changing
// nothing, for a background-only process.
bool activateOrdinarily(DesktopState& state, ApplicationState& application);

// How an application's "AXFocusedWindow" follows the raises of its windows: after how many raises of one
// window (an "AXRaise" or an accepted set-front naming it) the application reports that window as
// focused. 1, the default, is at once; 0 is never. Thread-safe; call noteRaise under the desktop's lock.
class SimFocusModel {
 public:
  static constexpr int kNever = 0;

  void setRaisesToFocus(ProcessID pid, int raises);
  // Counts one raise; moves the focus when the count reaches the application's setting.
  void noteRaise(DesktopState& state, ProcessID pid, WindowNumber window);
  int raiseCount(WindowNumber window) const;
  void reset();

 private:
  mutable std::mutex mutex_;
  std::map<ProcessID, int> raisesToFocus_;
  std::map<WindowNumber, int> raises_;
};

// An executor whose clocks run ahead of the wrapped one by the latency that simulated calls charge,
// so a synchronous call that takes time is seen to take it. Everything else is forwarded; timers keep
// their delays, measured from the moment they are made.
class SimLatencyExecutor final : public Executor {
 public:
  explicit SimLatencyExecutor(Executor& inner) : inner_(inner) {}

  // Any thread.
  void charge(Duration latency);
  Duration charged() const { return Duration(charged_.load()); }

  void post(std::function<void()> fn) override { inner_.post(std::move(fn)); }
  TimerHandle postAfter(Duration delay, std::function<void()> fn) override {
    return inner_.postAfter(delay, std::move(fn));
  }
  [[nodiscard]] TimerHandle repeating(Duration interval, std::function<void()> fn) override {
    return inner_.repeating(interval, std::move(fn));
  }
  void submit(QueueQoS qos, std::function<void()> fn) override { inner_.submit(qos, std::move(fn)); }
  MonotonicTime now() const override { return inner_.now() + charged(); }
  QDateTime wallNow() const override;
  bool isMainThread() const override { return inner_.isMainThread(); }

 private:
  Executor& inner_;
  std::atomic<Duration::rep> charged_{0};
};

}  // namespace quorvix::sim
