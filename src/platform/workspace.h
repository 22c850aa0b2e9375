// The workspace: running applications and what the system knows of them.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvix {

enum class ActivationPolicy : int {
  regular = 0,     // appears in the Dock, can be activated
  accessory = 1,   // menu-bar or agent application
  prohibited = 2,  // background-only, never activated
};

// Options of `RunningApplication::activate`; 0 means none.
using ApplicationActivationOptions = std::uint32_t;
inline constexpr ApplicationActivationOptions kActivateAllWindows = 1u << 0;
inline constexpr ApplicationActivationOptions kActivateIgnoringOtherApps = 1u << 1;

// One running process as the workspace reports it. Held as std::shared_ptr; the object stays valid after
// its process ends (then `isTerminated` is true and the dynamic properties read as false). All reads are
// thread-safe. Identity, bundle identifier, name and icon never change for one object.
class RunningApplication {
 public:
  virtual ~RunningApplication() = default;

  virtual std::int32_t processIdentifier() const = 0;
  virtual std::optional<QString> bundleIdentifier() const = 0;
  virtual std::optional<QString> localizedName() const = 0;
  virtual std::optional<QImage> icon() const = 0;
  virtual ActivationPolicy activationPolicy() const = 0;
  virtual bool isHidden() const = 0;
  virtual bool isActive() const = 0;
  virtual bool isTerminated() const = 0;

  // Answers whether the request was accepted; a terminated process accepts nothing.
  virtual bool unhide() = 0;
  virtual bool activate(ApplicationActivationOptions options) = 0;
};

using RunningApplicationRef = std::shared_ptr<RunningApplication>;

// The shared workspace. Every call is thread-safe and answers a snapshot.
// Notifications (launch, termination, activation) and the open/eject calls are added beside these.
class Workspace {
 public:
  virtual ~Workspace() = default;

  // Running applications in the order the system gives them; one object per process, the same object
  // on every call while the process lives.
  virtual std::vector<RunningApplicationRef> runningApplications() const = 0;
  // The active application, or null when none is active.
  virtual RunningApplicationRef frontmostApplication() const = 0;
  // The running application of that process, or null when no such process runs.
  virtual RunningApplicationRef runningApplicationWithProcessIdentifier(std::int32_t pid) const = 0;
};

}  // namespace quorvix
