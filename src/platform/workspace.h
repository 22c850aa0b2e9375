// The workspace: running applications and what the system knows of them.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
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

// How the workspace opens an application or documents. No completion is ever reported: a request
// counts as done once it is handed over.
struct WorkspaceOpenConfiguration {
  bool activates = true;  // bring the application to the front

  bool operator==(const WorkspaceOpenConfiguration&) const = default;
};

enum class WorkspaceNotificationName { didLaunchApplication, didTerminateApplication, didActivateApplication };

struct WorkspaceNotification {
  WorkspaceNotificationName name = WorkspaceNotificationName::didLaunchApplication;
  // The application the notification's user information names; null when it names none.
  RunningApplicationRef application;
};

using WorkspaceNotificationHandler = std::function<void(const WorkspaceNotification&)>;
// Names one observer; 0 is never handed out.
using WorkspaceObserverToken = std::uint64_t;

// The shared workspace. Queries are thread-safe and answer a snapshot; the opening and ejecting calls
// are made on the main thread. Application and document locations are file URLs of model paths
// (see FileRoots).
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

  // The bundle location of the installed application with that identifier, or none.
  virtual std::optional<QUrl> urlForApplicationWithBundleIdentifier(const QString& bundleIdentifier) const = 0;
  // The bundle location of the application that opens `url` by default (by its scheme), or none.
  virtual std::optional<QUrl> urlForApplicationToOpenURL(const QUrl& url) const = 0;

  // Launches the application at `applicationURL`, or brings it forward when it already runs.
  virtual void openApplication(const QUrl& applicationURL, const WorkspaceOpenConfiguration& configuration) = 0;
  // Hands `urls` to the application at `applicationURL`, launching it when needed. The URLs travel as
  // a list of values; nothing is ever put together into a command line.
  virtual void openURLs(const QList<QUrl>& urls, const QUrl& applicationURL,
                        const WorkspaceOpenConfiguration& configuration) = 0;
  // Opens `url` with its default application; answers whether an application took it.
  virtual bool openURL(const QUrl& url) = 0;
  // Unmounts the volume mounted at `path` and ejects its device; synchronous. Answers success.
  virtual bool unmountAndEjectDevice(const QString& path) = 0;

  // Notifications of this one name from any application, each delivered on the main thread, in the
  // order they were posted. Removing an observer stops deliveries not yet made, from any thread.
  virtual WorkspaceObserverToken addObserver(WorkspaceNotificationName name, WorkspaceNotificationHandler handler) = 0;
  virtual void removeObserver(WorkspaceObserverToken token) = 0;
};

}  // namespace quorvix
