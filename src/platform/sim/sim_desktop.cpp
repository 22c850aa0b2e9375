/*
 * Keeps one desktop model behind a recursive lock and answers workspace queries from it with
 * handles keyed by the serial of each process instance. A load builds the new folder tree aside,
 * swaps it in under the lock, renumbers the processes and only then replaces the state. Change
 * observers are told by one posted delivery per burst, which copies them under the lock and calls
 * them after releasing it. Activation is reported by a watch object that compares the frontmost
 * serial before and after a change.
 */
#include "platform/sim/sim_desktop.h"

#include "platform/dispatch/executor.h"
#include "platform/property_list.h"
#include "platform/sim/sim_running_application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

// Resources of a static library must be registered by name, outside any namespace.
static void registerSimResources() {
  // The initializer of a local static runs once, even when several threads arrive together, so
  // repeated calls cost nothing.
  static const bool registered = [] {
    Q_INIT_RESOURCE(sim_resources);
    return true;
  }();
  (void)registered;
}

namespace quorvix::sim {

namespace {

std::optional<QString> writeFile(const QString& hostPath, const QByteArray& contents) {
  if (!QDir().mkpath(QFileInfo(hostPath).path())) return QStringLiteral("cannot create the folder of %1").arg(hostPath);
  QFile file(hostPath);
  // A short write counts as a failure too, so a full disk is reported and does not leave a
  // truncated file unnoticed.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
    return QStringLiteral("cannot write %1: %2").arg(hostPath, file.errorString());
  return std::nullopt;
}

std::optional<QString> makeFolder(const QString& hostPath) {
  if (!QDir().mkpath(hostPath)) return QStringLiteral("cannot create the folder %1").arg(hostPath);
  return std::nullopt;
}

// Lays out the state's file system under `hostRoot`: the home folder, bundles, volume mount points and
// the extra files. Folders nothing is placed in are not created, so a scan meets missing folders.
std::optional<QString> materialize(const DesktopState& state, const QString& hostRoot) {
  const FileRoots roots{hostRoot, state.homeDirectory};
  if (auto error = makeFolder(roots.hostPath(state.homeDirectory))) return error;
  for (const auto& bundle : state.installedBundles) {
    const QString contents = roots.hostPath(bundle.path) + QStringLiteral("/Contents");
    if (auto error = makeFolder(contents)) return error;
    const QString plist = contents + QStringLiteral("/Info.plist");
    // There are three cases. Without a raw plist the file is generated from the bundle's info; a
    // raw one with content is written byte for byte; a raw but empty one leaves the bundle with a
    // Contents folder and no Info.plist.
    if (!bundle.rawInfoPlist) {
      const PropertyListWriteResult written = writePropertyList(bundle.info);
      if (!written.ok()) return QStringLiteral("cannot write the Info.plist of %1: %2").arg(bundle.path, written.error);
      if (auto error = writeFile(plist, written.xml)) return error;
    } else if (!bundle.rawInfoPlist->isEmpty()) {
      if (auto error = writeFile(plist, *bundle.rawInfoPlist)) return error;
    }
  }
  for (const auto& volume : state.volumes)
    if (auto error = makeFolder(roots.hostPath(volume.mountPath))) return error;
  for (const auto& entry : state.files) {
    const QString host = roots.hostPath(entry.path);
    if (auto error = entry.isDirectory ? makeFolder(host) : writeFile(host, entry.contents)) return error;
  }
  return std::nullopt;
}

}  // namespace

SimDesktop::SimDesktop() : core_(std::make_shared<SimDesktopCore>()), ownedRoot_(std::make_unique<QTemporaryDir>()) {
  // The tree sits one level below the temporary folder so that its siblings, root.loading and
  // root.old, are also inside it and are removed with it. An invalid temporary folder leaves the
  // prefix empty, which makes every load fail with an error.
  rootPrefix_ = ownedRoot_->isValid() ? ownedRoot_->path() + QStringLiteral("/root") : QString();
  if (!rootPrefix_.isEmpty()) QDir().mkpath(rootPrefix_);
}

// An empty argument would resolve to the current directory here, which is why the check below
// looks at the argument as well as the resolved path.
SimDesktop::SimDesktop(const QString& rootPrefix)
    : core_(std::make_shared<SimDesktopCore>()), rootPrefix_(QDir::cleanPath(QDir(rootPrefix).absolutePath())) {
  // A load replaces the folder's contents: never accept the host's own root.
  if (rootPrefix_ == QLatin1String("/") || rootPrefix.isEmpty()) rootPrefix_.clear();
  else QDir().mkpath(rootPrefix_);
}

SimDesktop::~SimDesktop() = default;

QString SimDesktop::defaultScenarioPath() {
  registerSimResources();
  return QStringLiteral(":/sim/default-scenario.json");
}

std::optional<ScenarioError> SimDesktop::loadScenarioFile(const QString& path) {
  auto parsed = readScenarioFile(path);
  if (!parsed.state) return parsed.error;
  return loadState(std::move(*parsed.state), path);
}

std::optional<ScenarioError> SimDesktop::loadScenarioData(const QByteArray& json, const QString& sourceName) {
  auto parsed = parseScenario(json, sourceName, QDir::currentPath());
  if (!parsed.state) return parsed.error;
  return loadState(std::move(*parsed.state), sourceName);
}

std::optional<ScenarioError> SimDesktop::loadDefaultScenario() { return loadScenarioFile(defaultScenarioPath()); }

std::optional<ScenarioError> SimDesktop::loadState(DesktopState state, const QString& sourceName) {
  if (rootPrefix_.isEmpty())
    return ScenarioError{sourceName, {}, QStringLiteral("the desktop has no folder for its file system")};
  // Lay the new file system out beside the current one and swap folders only once it is complete.
  const QString staging = rootPrefix_ + QStringLiteral(".loading");
  // Remains of an interrupted load would otherwise be mixed into the new tree.
  QDir(staging).removeRecursively();
  // The slow file writing happens before the lock is taken, so readers keep using the current
  // state meanwhile.
  if (auto problem = materialize(state, staging)) {
    QDir(staging).removeRecursively();
    return ScenarioError{sourceName, {}, *problem};
  }

  // Held to the end, so that code under the lock sees the folder tree and the state change
  // together.
  std::lock_guard lock(core_->mutex);
  // The current tree is moved aside, not deleted, until the new one is in place: a failed swap puts it back.
  const QString retired = rootPrefix_ + QStringLiteral(".old");
  // A rename does not replace an existing folder, so a leftover must go before the current tree
  // can take this name.
  QDir(retired).removeRecursively();
  const bool hadTree = QFileInfo::exists(rootPrefix_);
  if (hadTree && !QDir().rename(rootPrefix_, retired)) {
    QDir(staging).removeRecursively();
    return ScenarioError{sourceName, {}, QStringLiteral("cannot move the file system in %1 aside").arg(rootPrefix_)};
  }
  if (!QDir().rename(staging, rootPrefix_)) {
    if (hadTree) QDir().rename(retired, rootPrefix_);
    QDir(staging).removeRecursively();
    return ScenarioError{sourceName, {}, QStringLiteral("cannot move the file system into %1").arg(rootPrefix_)};
  }
  QDir(retired).removeRecursively();
  // Serials keep counting across loads, so a handle from an earlier scenario never matches a new process.
  std::uint64_t serial = std::max(core_->state.nextSerial, std::uint64_t{1});
  // Numbering starts at 1 or higher because 0 means not assigned. If the next serial is 8, three
  // processes get 8, 9 and 10, and 11 is kept for the next one.
  for (auto& app : state.applications) app.serial = serial++;
  state.nextSerial = serial;
  core_->state = std::move(state);
  core_->handles.clear();
  if (core_->bundleIcon)
    for (ApplicationState& app : core_->state.applications) core_->applyBundleIcon(app);
  core_->noteChanged();
  return std::nullopt;
}

FileRoots SimDesktop::fileRoots() const {
  std::lock_guard lock(core_->mutex);
  return {rootPrefix_, core_->state.homeDirectory};
}

DesktopState SimDesktop::snapshot() const {
  std::lock_guard lock(core_->mutex);
  return core_->state;
}

std::shared_ptr<SimRunningApplication> SimDesktopCore::handleFor(ApplicationState& app) {
  // Processes added straight to the state may still have serial 0. Without a serial of their own
  // they would all share one entry in the handle map.
  if (app.serial == 0) app.serial = state.nextSerial++;
  auto& handle = handles[app.serial];
  if (!handle) handle = std::make_shared<SimRunningApplication>(weak_from_this(), app);
  return handle;
}

RunningApplicationRef SimDesktop::handleFor(ApplicationState& app) const { return core_->handleFor(app); }

void SimDesktopCore::noteChanged() {
  // With no executor or no observer the flag stays unset, so a change made after both exist can
  // still post a delivery.
  if (changeDeliveryPosted || !mainExecutor || changeObservers.empty()) return;
  changeDeliveryPosted = true;
  // The weak pointer lets a delivery still queued when the desktop is gone end without touching
  // it.
  mainExecutor->post([weakCore = weak_from_this()] {
    std::vector<std::shared_ptr<const std::function<void()>>> observers;
    {
      const auto core = weakCore.lock();
      if (!core) return;
      std::lock_guard lock(core->mutex);
      // Cleared first: a change made from here on, also by an observer, is reported again.
      core->changeDeliveryPosted = false;
      // Copying the shared pointers lets an observer add or remove observers while it runs. One
      // removed after this copy is still called in this round.
      for (const auto& [token, observer] : core->changeObservers) observers.push_back(observer);
    }
    for (const auto& observer : observers) (*observer)();
  });
}

std::uint64_t SimDesktop::addChangeObserver(std::function<void()> fn) {
  std::lock_guard lock(core_->mutex);
  // Tokens only grow and the map is ordered by token, which gives the calls their order of
  // addition.
  const std::uint64_t token = core_->nextChangeObserverToken++;
  core_->changeObservers[token] = std::make_shared<const std::function<void()>>(std::move(fn));
  return token;
}

void SimDesktop::removeChangeObserver(std::uint64_t token) {
  std::lock_guard lock(core_->mutex);
  core_->changeObservers.erase(token);
}

void SimDesktopCore::applyBundleIcon(ApplicationState& app) {
  if (!bundleIcon || !app.bundleIdentifier) return;
  // When the source has no usable image, the process keeps the icon it already had.
  if (std::optional<QImage> icon = bundleIcon(*app.bundleIdentifier); icon && !icon->isNull()) app.icon = *icon;
}

void SimDesktop::setBundleIconSource(std::function<std::optional<QImage>(const QString& bundleIdentifier)> source) {
  std::lock_guard lock(core_->mutex);
  core_->bundleIcon = std::move(source);
  for (ApplicationState& app : core_->state.applications) core_->applyBundleIcon(app);
  core_->noteChanged();
}

void SimDesktop::noteChanged() {
  std::lock_guard lock(core_->mutex);
  core_->noteChanged();
}

namespace {
ApplicationState* frontmostOf(DesktopState& state) {
  for (ApplicationState& app : state.applications)
    if (app.active) return &app;
  return nullptr;
}
}  // namespace

// The lock is built from the core pointer, so core_ must stay declared before lock_ in the class.
FrontmostChangeWatch::FrontmostChangeWatch(std::shared_ptr<SimDesktopCore> core)
    : core_(std::move(core)), lock_(core_->mutex) {
  outermost_ = core_->frontmostWatchDepth++ == 0;
  if (!outermost_) return;
  // Reported before the change is made, which works because the delivery needs the lock held here
  // and so finds the finished change.
  core_->noteChanged();
  // Serials tell process instances apart; one added without a serial gets it now, as the workspace would.
  if (ApplicationState* front = frontmostOf(core_->state)) {
    if (front->serial == 0) front->serial = core_->state.nextSerial++;
    frontBefore_ = front->serial;
  }
}

FrontmostChangeWatch::~FrontmostChangeWatch() {
  // The depth is guarded by the lock, so it is lowered before the unlock below.
  --core_->frontmostWatchDepth;
  if (!outermost_) return;
  std::vector<WorkspaceNotification> notifications;
  ApplicationState* front = frontmostOf(core_->state);
  // A process put in front during the change may still have serial 0, and frontBefore_ is also 0
  // when nothing was in front. The first test keeps that pair from looking like no change.
  if (front && (front->serial == 0 || front->serial != frontBefore_))
    notifications.push_back({WorkspaceNotificationName::didActivateApplication, core_->handleFor(*front)});
  // The handle was made under the lock, but delivery may run handlers at once on this thread, so
  // this hold is given up first.
  lock_.unlock();
  if (!notifications.empty()) core_->deliver(std::move(notifications));
}

std::vector<RunningApplicationRef> SimDesktop::runningApplications() const {
  std::lock_guard lock(core_->mutex);
  auto& apps = core_->state.applications;
  std::vector<RunningApplicationRef> result;
  result.reserve(apps.size());
  for (auto& app : apps) result.push_back(handleFor(app));
  // Each running process has a handle after the loop above, so a larger map must contain ended
  // ones. With three processes and five handles, two entries are erased. Callers that still hold
  // such a handle keep it alive.
  if (core_->handles.size() > apps.size()) {
    std::set<std::uint64_t> live;
    for (const auto& app : apps) live.insert(app.serial);
    std::erase_if(core_->handles, [&](const auto& entry) { return !live.count(entry.first); });
  }
  return result;
}

RunningApplicationRef SimDesktop::frontmostApplication() const {
  std::lock_guard lock(core_->mutex);
  for (auto& app : core_->state.applications)
    if (app.active) return handleFor(app);
  return nullptr;
}

RunningApplicationRef SimDesktop::runningApplicationWithProcessIdentifier(std::int32_t pid) const {
  std::lock_guard lock(core_->mutex);
  // The pid only finds the process; the handle is chosen by serial, so a reused pid does not bring
  // back the handle of an earlier process.
  if (auto* app = core_->state.findApplication(pid)) return handleFor(*app);
  return nullptr;
}

}  // namespace quorvix::sim
