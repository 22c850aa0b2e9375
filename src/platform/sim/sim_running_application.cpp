/*
 * Gives a handle on one simulated process that stays usable after the process or the whole desktop
 * is gone. Identity is copied at construction, while changing state is looked up in the shared
 * core on each call through withLive. When the look-up fails, readers fall back to a launch value
 * or false, and actions answer false.
 */
#include "platform/sim/sim_running_application.h"

#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"

#include <type_traits>

namespace quorvix::sim {

SimRunningApplication::SimRunningApplication(std::weak_ptr<SimDesktopCore> core, const ApplicationState& app)
    : core_(std::move(core)),
      pid_(app.pid),
      serial_(app.serial),
      bundleIdentifier_(app.bundleIdentifier),
      localizedName_(app.localizedName),
      icon_(app.icon.isNull() ? std::nullopt : std::optional<QImage>(app.icon)),
      policyAtLaunch_(app.activationPolicy) {}

// Matches by serial_, not pid, so a later process with the same pid but another serial is not
// taken for this one.
template <class Fn>
bool SimRunningApplication::withLive(Fn&& fn) const {
  auto core = core_.lock();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  for (auto& app : core->state.applications) {
    if (app.serial == serial_) {
      // Tells readers from writers by signature: an fn that accepts const references changes
      // nothing, so no change is noted. A read-only lambda must therefore take const parameters,
      // or each read would count as a change.
      if constexpr (!std::is_invocable_v<Fn&, const ApplicationState&, const DesktopState&>) core->noteChanged();
      fn(app, core->state);
      return true;
    }
  }
  return false;
}

ActivationPolicy SimRunningApplication::activationPolicy() const {
  ActivationPolicy policy = policyAtLaunch_;
  withLive([&](const ApplicationState& app, const DesktopState&) { policy = app.activationPolicy; });
  return policy;
}

std::optional<QImage> SimRunningApplication::icon() const {
  std::optional<QImage> icon = icon_;
  // While the process runs the model decides, so a null icon there gives nullopt even if there was
  // one at launch.
  withLive([&](const ApplicationState& app, const DesktopState&) {
    icon = app.icon.isNull() ? std::nullopt : std::optional<QImage>(app.icon);
  });
  return icon;
}

bool SimRunningApplication::isHidden() const {
  bool hidden = false;
  withLive([&](const ApplicationState& app, const DesktopState&) { hidden = app.hidden; });
  return hidden;
}

bool SimRunningApplication::isActive() const {
  bool active = false;
  withLive([&](const ApplicationState& app, const DesktopState&) { active = app.active; });
  return active;
}

bool SimRunningApplication::isTerminated() const {
  return !withLive([](const ApplicationState&, const DesktopState&) {});
}

bool SimRunningApplication::unhide() {
  return withLive([](ApplicationState& app, DesktopState&) { app.hidden = false; });
}

bool SimRunningApplication::activate(ApplicationActivationOptions) {
  auto core = core_.lock();
  if (!core) return false;
  // Observers hear of a change of the frontmost application, as on a Mac.
  FrontmostChangeWatch watch(core);
  // withLive takes and releases the lock within the lifetime of watch, so watch is destroyed after
  // that lock is released.
  bool accepted = false;
  withLive([&](ApplicationState& app, DesktopState& state) { accepted = activateOrdinarily(state, app); });
  return accepted;
}

}  // namespace quorvix::sim
