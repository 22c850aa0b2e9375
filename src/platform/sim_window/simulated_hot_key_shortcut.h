// Option+Tab (Alt+Tab) inside this process as the press of the simulated global hot key.
#pragma once

class QObject;

namespace quorvix::sim {

class SimHotKeySystem;

// While any window of this process has focus, Alt+Tab (Option+Tab on a Mac keyboard) is consumed and
// pressed on `hotKeys` as the Option+Tab hot key; key repeats are not presses. Installed on the
// application object, which owns the returned filter; deleting it uninstalls it. `hotKeys` must
// outlive the filter.
QObject* installSimulatedHotKeyShortcut(SimHotKeySystem& hotKeys);

}  // namespace quorvix::sim
