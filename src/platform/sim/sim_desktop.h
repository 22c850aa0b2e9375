// The simulated desktop: one model of a Mac, loaded from a scenario, answering the workspace calls.
#pragma once

#include "platform/file_roots.h"
#include "platform/sim/desktop_state.h"
#include "platform/sim/scenario_loader.h"
#include "platform/sim/sim_workspace_actions.h"
#include "platform/workspace.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QTemporaryDir;

namespace quorvix {
class Executor;
}

namespace quorvix::sim {

class SimRunningApplication;

// Shared by the desktop and the RunningApplication handles it gives out (handles keep it weakly).
struct SimDesktopCore : std::enable_shared_from_this<SimDesktopCore> {
  mutable std::recursive_mutex mutex;
  DesktopState state;
  std::map<std::uint64_t, std::shared_ptr<SimRunningApplication>> handles;  // by ApplicationState::serial
  // Workspace notifications: where they are delivered and who observes them. Kept across loads.
  Executor* mainExecutor = nullptr;
  std::map<WorkspaceObserverToken, SimWorkspaceObserver> observers;
  WorkspaceObserverToken nextObserverToken = 1;
  std::vector<SimWorkspaceCall> workspaceCalls;  // kept across loads
  int frontmostWatchDepth = 0;  // FrontmostChangeWatch objects alive; only the lock holder touches it
  // Change observers (the visible desktop): one delivery per burst of changes.
  std::map<std::uint64_t, std::shared_ptr<const std::function<void()>>> changeObservers;
  std::uint64_t nextChangeObserverToken = 1;
  bool changeDeliveryPosted = false;
  // Gives a process the icon of its bundle; see SimDesktop::setBundleIconSource.
  std::function<std::optional<QImage>(const QString& bundleIdentifier)> bundleIcon;

  // Under the lock: the one handle of this process instance, made on first use.
  std::shared_ptr<SimRunningApplication> handleFor(ApplicationState& app);
  // Without the lock: posts each notification to `mainExecutor`'s main queue (at once on this thread
  // when there is none) for the observers of its name registered now and still registered then.
  void deliver(std::vector<WorkspaceNotification> notifications);
  // Under the lock: the model or the call log changed. Posts one delivery to `mainExecutor` unless one
  // is already waiting, so a burst of changes is reported once; without an executor nothing is posted.
  void noteChanged();
  // Under the lock: gives `app` its bundle's icon when the source has one.
  void applyBundleIcon(ApplicationState& app);
};

// Holds the desktop's lock around a change that may bring another process to the front. When the change
// is done and another process instance is frontmost than before, didActivateApplication is posted for it
// once the lock is released, as a Mac posts it for every change of the frontmost application. Nested
// watches report only through the outermost, so one change is posted once.
class FrontmostChangeWatch {
 public:
  explicit FrontmostChangeWatch(std::shared_ptr<SimDesktopCore> core);
  ~FrontmostChangeWatch();
  FrontmostChangeWatch(const FrontmostChangeWatch&) = delete;
  FrontmostChangeWatch& operator=(const FrontmostChangeWatch&) = delete;

 private:
  std::shared_ptr<SimDesktopCore> core_;
  std::unique_lock<std::recursive_mutex> lock_;
  bool outermost_ = false;
  std::uint64_t frontBefore_ = 0;  // serial of the frontmost process; 0: none
};

// Readable from any thread while the main thread changes it: every access holds the desktop's lock.
// The lock is recursive, so OS calls made inside `withState` (a handle's isHidden) do not deadlock.
class SimDesktop final : public Workspace {
 public:
  // An empty desktop whose file system lives in a temporary folder it creates and removes.
  SimDesktop();
  // An empty desktop whose file system lives at `rootPrefix`; a load replaces that folder's contents.
  explicit SimDesktop(const QString& rootPrefix);
  ~SimDesktop() override;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // Loads into a fresh state and swaps it in only on success; on failure nothing changes and the error
  // is returned. Also replaces the simulated file system (bundles, volumes, files).
  [[nodiscard]] std::optional<ScenarioError> loadScenarioFile(const QString& path);
  [[nodiscard]] std::optional<ScenarioError> loadScenarioData(const QByteArray& json,
                                                              const QString& sourceName);
  [[nodiscard]] std::optional<ScenarioError> loadDefaultScenario();
  // Installs an already built state (tests, the mock lab); same file-system rules as a load.
  [[nodiscard]] std::optional<ScenarioError> loadState(DesktopState state, const QString& sourceName);
  static QString defaultScenarioPath();  // the built-in resource

  // The root prefix and home folder of the simulated file system, for the scan and path services.
  FileRoots fileRoots() const;

  // Runs `fn(DesktopState&)` under the desktop's lock and returns what it returns.
  // A callable that takes the state as const only reads it; any other counts as a change.
  template <class Fn>
  decltype(auto) withState(Fn&& fn) {
    std::lock_guard lock(core_->mutex);
    if constexpr (!std::is_invocable_v<Fn&, const DesktopState&>) core_->noteChanged();
    return fn(core_->state);
  }
  template <class Fn>
  decltype(auto) withState(Fn&& fn) const {
    std::lock_guard lock(core_->mutex);
    return fn(std::as_const(core_->state));
  }
  DesktopState snapshot() const;
  // As `withState`, for simulated OS calls that can change the frontmost application: observers get
  // didActivateApplication for the new one after `fn` returns (see FrontmostChangeWatch).
  template <class Fn>
  decltype(auto) withStateReportingActivation(Fn&& fn) {
    FrontmostChangeWatch watch(core_);
    return fn(core_->state);
  }

  // Workspace
  std::vector<RunningApplicationRef> runningApplications() const override;
  RunningApplicationRef frontmostApplication() const override;
  RunningApplicationRef runningApplicationWithProcessIdentifier(std::int32_t pid) const override;

  // Workspace: look-ups, opening and ejecting (sim_workspace_actions.cpp). Nothing on the host is
  // launched, opened or ejected: each call is recorded and changes only the model. An application is
  // found by its bundle in `installedBundles`; the default handler of a URL by `urlSchemeHandlers`.
  std::optional<QUrl> urlForApplicationWithBundleIdentifier(const QString& bundleIdentifier) const override;
  std::optional<QUrl> urlForApplicationToOpenURL(const QUrl& url) const override;
  // An installed application that is not running launches (it joins `applications` with no windows,
  // then didLaunch); a running one is reused. With `activates` it becomes frontmost (didActivate).
  void openApplication(const QUrl& applicationURL, const WorkspaceOpenConfiguration& configuration) override;
  void openURLs(const QList<QUrl>& urls, const QUrl& applicationURL,
                const WorkspaceOpenConfiguration& configuration) override;
  // A file URL: false when nothing is there; an application bundle launches, a folder brings the file
  // manager ("com.apple.finder") forward. Another scheme: its handler application launches or comes
  // forward; false when the scheme has no installed handler.
  bool openURL(const QUrl& url) override;
  // Removes a mounted volume (and its files) from the model; refused for an unknown path, for "/" and
  // for a volume `inUse`.
  bool unmountAndEjectDevice(const QString& path) override;
  WorkspaceObserverToken addObserver(WorkspaceNotificationName name, WorkspaceNotificationHandler handler) override;
  void removeObserver(WorkspaceObserverToken token) override;

  // Notifications are posted to this executor's main queue; without one (the default) they are
  // delivered at once on the posting thread. The executor must outlive the desktop or be detached.
  void setMainExecutor(Executor* executor);

  // `fn` runs on the main executor's queue after the model or the workspace call log changed; changes
  // made before it runs are reported together, by one call. Reads never count; without a main executor
  // nothing is reported. Observers are called in the order they were added.
  std::uint64_t addChangeObserver(std::function<void()> fn);
  void removeChangeObserver(std::uint64_t token);
  // Reports a change of the simulated OS outside the model (a posted key event).
  void noteChanged();

  // A process whose bundle identifier `source` answers an icon for shows that icon, as the workspace
  // gives a process its bundle's icon: the running ones now and after every load, and each one launched
  // without an icon. Called under the desktop's lock on the thread making the change.
  void setBundleIconSource(std::function<std::optional<QImage>(const QString& bundleIdentifier)> source);

  // Changes of the model that the system reports with a notification, for tests and the mock lab.
  // A pid of 0 takes the next free one; null when the pid already runs.
  RunningApplicationRef launchApplication(ApplicationState app);
  bool terminateApplication(ProcessID pid);  // removes the process and its windows; false when none
  bool activateApplication(ProcessID pid);   // false when none runs or it may not be activated
  // Posts any notification, also one that names no application.
  void postWorkspaceNotification(const WorkspaceNotification& notification);

  // The opening and ejecting calls in call order.
  std::vector<SimWorkspaceCall> workspaceCalls() const;
  void clearWorkspaceCalls();

 private:
  RunningApplicationRef handleFor(ApplicationState& app) const;
  // Under the lock: launches or reuses the application of the bundle at `bundlePath`, making it
  // frontmost when asked; the notifications this causes are appended to `out`.
  void launchOrReuseLocked(const QString& bundlePath, bool activates, std::vector<WorkspaceNotification>& out);
  void activateLocked(ApplicationState& app, std::vector<WorkspaceNotification>& out);
  void deliver(std::vector<WorkspaceNotification> notifications) { core_->deliver(std::move(notifications)); }

  std::shared_ptr<SimDesktopCore> core_;
  std::unique_ptr<QTemporaryDir> ownedRoot_;
  QString rootPrefix_;
};

}  // namespace quorvix::sim
