// Serial numbers, event records, the focus model and the latency clock of the simulated desktop.
#include "platform/sim/sim_activation.h"

#include <algorithm>
#include <chrono>

namespace quorvix::sim {

// The 64-bit serial is split high half first: serial 5 becomes {0, 5} and 0x100000002 becomes {1,
// 2}.
ProcessSerialNumber serialNumberFor(const ApplicationState& application) {
  return {static_cast<std::uint32_t>(application.serial >> 32), static_cast<std::uint32_t>(application.serial)};
}

ApplicationState* applicationForSerialNumber(DesktopState& state, const ProcessSerialNumber& psn) {
  const std::uint64_t serial = (std::uint64_t{psn.highLongOfPSN} << 32) | psn.lowLongOfPSN;
  // A process that has not been given a serial yet holds 0, so a zero number must not be allowed
  // to match it.
  if (serial == 0) return nullptr;
  for (ApplicationState& application : state.applications)
    if (application.serial == serial) return &application;
  return nullptr;
}

CGWindowID PostedEventRecord::windowNumber() const {
  // Offset 63 is the last byte read below, so a shorter record answers 0.
  if (bytes.size() < 64) return 0;
  // Each byte is widened before its shift. Bytes 0x34, 0x12, 0, 0 give 0x1234, window 4660.
  return CGWindowID{byteAt(60)} | CGWindowID{byteAt(61)} << 8 | CGWindowID{byteAt(62)} << 16 |
         CGWindowID{byteAt(63)} << 24;
}

void showSpaceOf(DesktopState& state, const WindowState& window) {
  if (state.isOnCurrentSpace(window)) return;
  if (DisplayState* display = state.findDisplayOfSpace(window.spaces.front()))
    display->currentSpace = window.spaces.front();
}

bool bringWindowForward(DesktopState& state, WindowNumber number) {
  const auto found = std::find_if(state.windows.begin(), state.windows.end(),
                                  [number](const WindowState& window) { return window.number == number; });
  if (found == state.windows.end()) return false;
  // Only the found window changes its relative place: raising C in A, B, C gives C, A, B.
  // Afterwards the iterator names another window, so the raised one is read from the front.
  std::rotate(state.windows.begin(), found, found + 1);
  const WindowState& window = state.windows.front();
  state.setFrontmost(window.ownerPID);
  showSpaceOf(state, window);
  return true;
}

bool activateOrdinarily(DesktopState& state, ApplicationState& application) {
  if (application.activationPolicy == ActivationPolicy::prohibited) return false;
  application.hidden = false;
  state.setFrontmost(application.pid);
  const WindowState* front = nullptr;
  for (const WindowState& window : state.windows) {
    if (window.ownerPID != application.pid || window.minimized) continue;
    // One open window already in view is enough, even behind others, and then no Space is
    // switched.
    if (state.isOnCurrentSpace(window)) return true;
    if (!front) front = &window;
  }
  if (front) showSpaceOf(state, *front);
  return true;
}

void SimFocusModel::setRaisesToFocus(ProcessID pid, int raises) {
  std::lock_guard lock(mutex_);
  // A negative setting is stored as 0, which means never.
  raisesToFocus_[pid] = std::max(raises, 0);
}

void SimFocusModel::noteRaise(DesktopState& state, ProcessID pid, WindowNumber window) {
  int needed = 1;
  int count = 0;
  {
    std::lock_guard lock(mutex_);
    if (const auto found = raisesToFocus_.find(pid); found != raisesToFocus_.end()) needed = found->second;
    count = ++raises_[window];
  }
  // The count is not reset once it is reached. With a setting of 3, raises 1 and 2 leave the focus
  // alone, while the third and each later one move it. Raises are counted even under kNever, so
  // raiseCount still reports them.
  if (needed == kNever || count < needed) return;
  if (ApplicationState* application = state.findApplication(pid)) application->focusedWindow = window;
}

int SimFocusModel::raiseCount(WindowNumber window) const {
  std::lock_guard lock(mutex_);
  const auto found = raises_.find(window);
  return found == raises_.end() ? 0 : found->second;
}

void SimFocusModel::reset() {
  std::lock_guard lock(mutex_);
  raisesToFocus_.clear();
  raises_.clear();
}

void SimLatencyExecutor::charge(Duration latency) {
  // Zero and negative charges are dropped, so the charged total cannot shrink through them.
  if (latency > Duration::zero()) charged_.fetch_add(latency.count());
}

QDateTime SimLatencyExecutor::wallNow() const {
  // The cast truncates the running total, not each charge, so fractions of a millisecond still add
  // up.
  return inner_.wallNow().addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(charged()).count());
}

}  // namespace quorvix::sim
