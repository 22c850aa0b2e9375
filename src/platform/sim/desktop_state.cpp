/*
 * Answers questions about the DesktopState vectors by linear search, giving a pointer into the
 * vector or null when nothing matches. Such a pointer must not be kept across a change that adds
 * or removes elements. The current-Space test builds on the display lookup, and setFrontmost
 * maintains the flag that frontmostApplication searches for.
 */
#include "platform/sim/desktop_state.h"

#include <algorithm>

namespace quorvix::sim {

namespace {
// Constness follows Vec, so the const and the mutable lookups share this one search.
template <class Vec, class Pred>
auto* findIn(Vec& items, Pred pred) {
  auto it = std::find_if(items.begin(), items.end(), pred);
  return it == items.end() ? nullptr : &*it;
}
}  // namespace

ApplicationState* DesktopState::findApplication(ProcessID pid) {
  return findIn(applications, [pid](const ApplicationState& a) { return a.pid == pid; });
}
const ApplicationState* DesktopState::findApplication(ProcessID pid) const {
  return findIn(applications, [pid](const ApplicationState& a) { return a.pid == pid; });
}
WindowState* DesktopState::findWindow(WindowNumber number) {
  return findIn(windows, [number](const WindowState& w) { return w.number == number; });
}
const WindowState* DesktopState::findWindow(WindowNumber number) const {
  return findIn(windows, [number](const WindowState& w) { return w.number == number; });
}

DisplayState* DesktopState::findDisplayOfSpace(SpaceID space) {
  return findIn(displays, [space](const DisplayState& d) {
    return std::any_of(d.spaces.begin(), d.spaces.end(), [space](const SpaceState& s) { return s.id == space; });
  });
}
const DisplayState* DesktopState::findDisplayOfSpace(SpaceID space) const {
  // The mutable overload changes nothing itself, so the cast only reuses its search, and the
  // result is const again on return.
  return const_cast<DesktopState*>(this)->findDisplayOfSpace(space);
}

const InstalledBundleState* DesktopState::findBundle(const QString& bundleIdentifier) const {
  return findIn(installedBundles, [&](const InstalledBundleState& b) {
    const QVariant id = b.info.value(QStringLiteral("CFBundleIdentifier"));
    // A bundle with a raw plist never matches, whatever its info holds. The type check keeps a
    // number 42 from matching the text "42".
    return !b.rawInfoPlist && id.typeId() == QMetaType::QString && id.toString() == bundleIdentifier;
  });
}

const ApplicationState* DesktopState::frontmostApplication() const {
  return findIn(applications, [](const ApplicationState& a) { return a.active; });
}

bool DesktopState::isOnCurrentSpace(const WindowState& window) const {
  if (window.spaces.empty()) return true;
  return std::any_of(window.spaces.begin(), window.spaces.end(), [this](SpaceID space) {
    const DisplayState* display = findDisplayOfSpace(space);
    // A display without a current Space compares unequal to every id.
    return display && display->currentSpace == space;
  });
}

bool DesktopState::setFrontmost(ProcessID pid) {
  // Checking first keeps the previous frontmost application when the pid is unknown.
  if (!findApplication(pid)) return false;
  for (auto& app : applications) app.active = app.pid == pid;
  return true;
}

}  // namespace quorvix::sim
