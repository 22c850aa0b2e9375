// The simulated desktop: one model of a Mac, loaded from a scenario, answering the workspace calls.
#pragma once

#include "platform/file_roots.h"
#include "platform/sim/desktop_state.h"
#include "platform/sim/scenario_loader.h"
#include "platform/workspace.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class QTemporaryDir;

namespace quorvix::sim {

class SimRunningApplication;

// Shared by the desktop and the RunningApplication handles it gives out (handles keep it weakly).
struct SimDesktopCore {
  mutable std::recursive_mutex mutex;
  DesktopState state;
  std::map<std::uint64_t, std::shared_ptr<SimRunningApplication>> handles;  // by ApplicationState::serial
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
  template <class Fn>
  decltype(auto) withState(Fn&& fn) {
    std::lock_guard lock(core_->mutex);
    return fn(core_->state);
  }
  template <class Fn>
  decltype(auto) withState(Fn&& fn) const {
    std::lock_guard lock(core_->mutex);
    return fn(std::as_const(core_->state));
  }
  DesktopState snapshot() const;

  // Workspace
  std::vector<RunningApplicationRef> runningApplications() const override;
  RunningApplicationRef frontmostApplication() const override;
  RunningApplicationRef runningApplicationWithProcessIdentifier(std::int32_t pid) const override;

 private:
  RunningApplicationRef handleFor(ApplicationState& app) const;

  std::shared_ptr<SimDesktopCore> core_;
  std::unique_ptr<QTemporaryDir> ownedRoot_;
  QString rootPrefix_;
};

}  // namespace quorvix::sim
