// The simulated workspace's opening, ejecting and notifications: recorded, and applied to the model only.
#include "platform/sim/sim_workspace_actions.h"

#include "platform/dispatch/executor.h"
#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace quorvix::sim {

namespace {

// Applies workspace requests to the desktop model: opening or launching finds an installed bundle,
// reuses or adds its process and may activate it, while ejecting drops a volume and its files.
// Open and eject requests are recorded first, so a refused one still appears among the calls.
// Methods that cause notifications change the state under the core's mutex, collect them in a
// local vector and deliver them after the lock is released. Delivery notes the matching observer
// tokens at posting time and looks each one up again just before its handler runs.
const QString kFileManagerBundleIdentifier = QStringLiteral("com.apple.finder");
const QString kSystemSettingsBundleIdentifier = QStringLiteral("com.apple.systempreferences");
const QString kSystemSettingsScheme = QStringLiteral("x-apple.systempreferences");

QString operationName(SimWorkspaceCall::Operation operation) {
  switch (operation) {
    case SimWorkspaceCall::Operation::openApplication: return QStringLiteral("openApplication");
    case SimWorkspaceCall::Operation::openURLs: return QStringLiteral("openURLs");
    case SimWorkspaceCall::Operation::openURL: return QStringLiteral("openURL");
    case SimWorkspaceCall::Operation::unmountAndEjectDevice: return QStringLiteral("unmountAndEjectDevice");
  }
  // Reached only by a value outside the enumerators; with no default above, a compiler can warn
  // when a new operation lacks a case.
  return {};
}

// Only a value stored as a string counts, so a number or a missing key gives nullopt. An empty
// string is still a result, and callers that try a second key on nullopt stop at it.
std::optional<QString> infoText(const QVariantMap& info, const QString& key) {
  const QVariant value = info.value(key);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

// Model path of a file URL, cleaned; empty for any other URL or a relative path.
QString modelPathOf(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  const QString path = QDir::cleanPath(url.toLocalFile());
  return path.startsWith(QLatin1Char('/')) ? path : QString();
}

// `modelPath` must already be cleaned; only the stored side is cleaned here. The first match wins,
// and the pointer reaches into `installedBundles`, so it is good only under the lock and while
// that list is unchanged.
const InstalledBundleState* bundleAt(const DesktopState& state, const QString& modelPath) {
  // An empty path means the URL was unusable; without this check it would match a bundle whose own
  // path is empty.
  if (modelPath.isEmpty()) return nullptr;
  for (const auto& bundle : state.installedBundles)
    if (QDir::cleanPath(bundle.path) == modelPath) return &bundle;
  return nullptr;
}

// Only a bundle whose Info.plist reads as the dictionary has an identifier, as for the workspace's look-up.
std::optional<QString> bundleIdentifierOf(const InstalledBundleState& bundle) {
  if (bundle.rawInfoPlist) return std::nullopt;
  return infoText(bundle.info, QStringLiteral("CFBundleIdentifier"));
}

// Takes the null of a failed look-up, and copies the path into a URL so no pointer into the model
// leaves the lock.
std::optional<QUrl> locationOf(const InstalledBundleState* bundle) {
  if (!bundle) return std::nullopt;
  return QUrl::fromLocalFile(bundle->path);
}

ApplicationState newProcess(const DesktopState& state, const InstalledBundleState& bundle) {
  ApplicationState app;
  // One above the highest pid in use, without filling gaps: 120 and 340 running give 341, and an
  // empty list gives 1.
  ProcessID highest = 0;
  for (const auto& running : state.applications) highest = std::max(highest, running.pid);
  app.pid = highest == std::numeric_limits<ProcessID>::max() ? 0 : highest + 1;  // 0: none left
  app.bundleIdentifier = bundleIdentifierOf(bundle);
  // An unreadable Info.plist acts as an empty one: the name then comes from the path and the
  // activation policy keeps its default.
  const QVariantMap info = bundle.rawInfoPlist ? QVariantMap() : bundle.info;
  app.localizedName = infoText(info, QStringLiteral("CFBundleDisplayName"));
  if (!app.localizedName) app.localizedName = infoText(info, QStringLiteral("CFBundleName"));
  if (!app.localizedName) {
    QString name = QFileInfo(bundle.path).fileName();
    // Removes the four characters of ".app" in any case: "Notes.APP" is named "Notes".
    if (name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive)) name.chop(4);
    app.localizedName = name;
  }
  // Background-only is tested first, so it wins when a bundle sets both keys.
  if (info.value(QStringLiteral("LSBackgroundOnly")).toBool()) app.activationPolicy = ActivationPolicy::prohibited;
  else if (info.value(QStringLiteral("LSUIElement")).toBool()) app.activationPolicy = ActivationPolicy::accessory;
  app.bundlePath = bundle.path;
  return app;
}

// Both paths must be cleaned. The added slash keeps "/Volumes/Disk2/a" from counting as inside
// "/Volumes/Disk".
bool isInside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

// Parts that are empty or false are left out, so one sequence serves all operations; an eject
// reads "unmountAndEjectDevice /Volumes/Disk".
QString SimWorkspaceCall::description() const {
  QString text = operationName(operation);
  if (!urls.isEmpty()) {
    QStringList shown;
    for (const QUrl& url : urls) shown << url.toString();
    text += QStringLiteral(" [%1]").arg(shown.join(QStringLiteral(", ")));
  }
  if (!applicationURL.isEmpty()) text += QStringLiteral(" with ") + applicationURL.toString();
  if (activates) text += QStringLiteral(" activates");
  if (!devicePath.isEmpty()) text += QLatin1Char(' ') + devicePath;
  return text;
}

std::optional<QUrl> SimDesktop::urlForApplicationWithBundleIdentifier(const QString& bundleIdentifier) const {
  std::lock_guard lock(core_->mutex);
  return locationOf(core_->state.findBundle(bundleIdentifier));
}

std::optional<QUrl> SimDesktop::urlForApplicationToOpenURL(const QUrl& url) const {
  std::lock_guard lock(core_->mutex);
  // The key is lower-cased before the look-up, so handlers must be stored under lower-case schemes
  // to be found.
  const auto handler = core_->state.urlSchemeHandlers.find(url.scheme().toLower());
  if (url.scheme().isEmpty() || handler == core_->state.urlSchemeHandlers.end()) return std::nullopt;
  return locationOf(core_->state.findBundle(handler->second));
}

// Caller holds the mutex. The notification is added only when the application goes from inactive
// to active, so activating the active one again reports nothing.
void SimDesktop::activateLocked(ApplicationState& app, std::vector<WorkspaceNotification>& out) {
  const bool wasActive = app.active;
  if (activateOrdinarily(core_->state, app) && !wasActive)
    out.push_back({WorkspaceNotificationName::didActivateApplication, handleFor(app)});
}

// Caller holds the mutex and passes a cleaned path, or an empty one, which does nothing.
// Notifications are appended to `out` for the caller to deliver after unlocking.
void SimDesktop::launchOrReuseLocked(const QString& bundlePath, bool activates,
                                     std::vector<WorkspaceNotification>& out) {
  DesktopState& state = core_->state;
  const InstalledBundleState* bundle = bundleAt(state, bundlePath);
  if (!bundle) return;  // nothing there to launch; the request is still recorded
  const std::optional<QString> identifier = bundleIdentifierOf(*bundle);
  // With an identifier, a process started from another copy of the bundle is reused; only bundles
  // without one are matched by path.
  auto running = std::find_if(state.applications.begin(), state.applications.end(), [&](const ApplicationState& a) {
    return identifier ? a.bundleIdentifier == identifier
                      : a.bundlePath && QDir::cleanPath(*a.bundlePath) == bundlePath;
  });
  if (running == state.applications.end()) {
    ApplicationState app = newProcess(state, *bundle);
    if (app.pid <= 0) return;  // no pid left
    core_->applyBundleIcon(app);
    state.applications.push_back(std::move(app));
    // Adding to the list may invalidate iterators, so the new process is taken from the end again.
    running = std::prev(state.applications.end());
    // Queued before the activation below, so observers hear of the launch first.
    out.push_back({WorkspaceNotificationName::didLaunchApplication, handleFor(*running)});
  }
  if (activates) activateLocked(*running, out);
}

void SimDesktop::openApplication(const QUrl& applicationURL, const WorkspaceOpenConfiguration& configuration) {
  std::vector<WorkspaceNotification> notifications;
  {
    std::lock_guard lock(core_->mutex);
    core_->workspaceCalls.push_back(SimWorkspaceCall::openApplication(applicationURL, configuration.activates));
    launchOrReuseLocked(modelPathOf(applicationURL), configuration.activates, notifications);
    core_->noteChanged();
  }
  // Called after the lock's block ends, since handlers may run on this thread and call back into
  // the desktop.
  deliver(std::move(notifications));
}

// The URLs are only recorded; the model changes just as when the application is opened without
// them, even for an empty list.
void SimDesktop::openURLs(const QList<QUrl>& urls, const QUrl& applicationURL,
                          const WorkspaceOpenConfiguration& configuration) {
  std::vector<WorkspaceNotification> notifications;
  {
    std::lock_guard lock(core_->mutex);
    core_->workspaceCalls.push_back(SimWorkspaceCall::openURLs(urls, applicationURL, configuration.activates));
    launchOrReuseLocked(modelPathOf(applicationURL), configuration.activates, notifications);
    core_->noteChanged();
  }
  deliver(std::move(notifications));
}

// The result says whether something takes the URL, not whether a process was launched: an existing
// plain file gives true and starts nothing.
bool SimDesktop::openURL(const QUrl& url) {
  std::vector<WorkspaceNotification> notifications;
  bool taken = false;
  {
    std::lock_guard lock(core_->mutex);
    core_->workspaceCalls.push_back(SimWorkspaceCall::openURL(url));
    DesktopState& state = core_->state;
    // Tested before the handler table, so an entry there for this scheme is not consulted, and the
    // link is taken even when no settings bundle is installed.
    if (url.scheme().compare(kSystemSettingsScheme, Qt::CaseInsensitive) == 0) {
      // A privacy pane deep link: System Settings comes forward on that pane, in the model only.
      taken = true;
      state.systemSettingsLink = url.toString();
      if (const auto* settings = state.findBundle(kSystemSettingsBundleIdentifier))
        launchOrReuseLocked(QDir::cleanPath(settings->path), true, notifications);
    } else if (url.isLocalFile()) {
      const QString path = modelPathOf(url);
      // Existence is checked on the host, under the desktop's root folder, while bundles are
      // matched by their model path.
      const QString host = FileRoots{rootPrefix_, state.homeDirectory}.hostPath(path);
      const QFileInfo item(host);
      taken = !host.isEmpty() && item.exists();
      // A bundle is usually a folder too, so it must be tested before the folder case, which would
      // open the file manager instead.
      if (taken && bundleAt(state, path)) {
        launchOrReuseLocked(path, true, notifications);
      } else if (taken && item.isDir()) {
        if (const auto* fileManager = state.findBundle(kFileManagerBundleIdentifier))
          launchOrReuseLocked(QDir::cleanPath(fileManager->path), true, notifications);
      }
    } else if (!url.scheme().isEmpty()) {
      const auto handler = state.urlSchemeHandlers.find(url.scheme().toLower());
      const InstalledBundleState* bundle =
          handler == state.urlSchemeHandlers.end() ? nullptr : state.findBundle(handler->second);
      // False both for an unregistered scheme and for a handler whose bundle is not installed.
      taken = bundle != nullptr;
      if (bundle) launchOrReuseLocked(QDir::cleanPath(bundle->path), true, notifications);
    }
    core_->noteChanged();
  }
  deliver(std::move(notifications));
  return taken;
}

bool SimDesktop::unmountAndEjectDevice(const QString& path) {
  std::lock_guard lock(core_->mutex);
  core_->workspaceCalls.push_back(SimWorkspaceCall::unmountAndEjectDevice(path));
  core_->noteChanged();
  // Volumes are matched by absolute mount path, so a bare device name such as "disk2" is refused.
  if (!path.startsWith(QLatin1Char('/'))) return false;
  const QString wanted = QDir::cleanPath(path);
  DesktopState& state = core_->state;
  auto volume = std::find_if(state.volumes.begin(), state.volumes.end(),
                             [&](const VolumeState& v) { return QDir::cleanPath(v.mountPath) == wanted; });
  // A volume in use, the root volume and an unknown path leave the model as it was.
  if (volume == state.volumes.end() || volume->inUse || wanted == QLatin1String("/")) return false;
  state.volumes.erase(volume);
  std::erase_if(state.files, [&](const FileEntryState& f) { return isInside(QDir::cleanPath(f.path), wanted); });
  // The mount point lives inside the desktop's own root folder, never elsewhere on the host.
  const QString host = FileRoots{rootPrefix_, state.homeDirectory}.hostPath(wanted);
  // The removal is recursive on the real disk, so it is skipped when there is no root folder or
  // when the path maps to the root folder itself.
  if (!host.isEmpty() && !rootPrefix_.isEmpty() && host != QDir::cleanPath(rootPrefix_))
    QDir(host).removeRecursively();
  return true;
}

WorkspaceObserverToken SimDesktop::addObserver(WorkspaceNotificationName name, WorkspaceNotificationHandler handler) {
  std::lock_guard lock(core_->mutex);
  const WorkspaceObserverToken token = core_->nextObserverToken++;
  core_->observers[token] = {name, std::make_shared<const WorkspaceNotificationHandler>(std::move(handler))};
  return token;
}

// An unknown token is ignored. A delivery already posted skips the removed observer, but a handler
// it has already fetched still runs.
void SimDesktop::removeObserver(WorkspaceObserverToken token) {
  std::lock_guard lock(core_->mutex);
  core_->observers.erase(token);
}

// The executor is not owned, and `deliver` uses the pointer after unlocking, so it must outlive
// any delivery that may have picked it up.
void SimDesktop::setMainExecutor(Executor* executor) {
  std::lock_guard lock(core_->mutex);
  core_->mainExecutor = executor;
}

// Call without the mutex. Tokens are gathered per notification: with no executor, an observer
// added by a handler of the first notification also receives a matching second one.
void SimDesktopCore::deliver(std::vector<WorkspaceNotification> notifications) {
  for (auto& notification : notifications) {
    // Observers registered when the notification is posted receive it, unless removed before delivery.
    std::vector<WorkspaceObserverToken> tokens;
    Executor* executor = nullptr;
    {
      std::lock_guard lock(mutex);
      executor = mainExecutor;
      for (const auto& [token, observer] : observers)
        if (observer.name == notification.name && observer.handler && *observer.handler) tokens.push_back(token);
    }
    if (tokens.empty()) continue;
    // The weak reference lets a posted task outlive the core; once the core is gone, the remaining
    // handlers are not run.
    auto run = [weakCore = weak_from_this(), tokens = std::move(tokens),
                notification = std::move(notification)] {
      for (const WorkspaceObserverToken token : tokens) {
        // The lock covers only the look-up. This shared pointer keeps the handler alive while it
        // runs, even if it removes its own observer.
        std::shared_ptr<const WorkspaceNotificationHandler> handler;
        if (auto core = weakCore.lock()) {
          std::lock_guard lock(core->mutex);
          if (auto it = core->observers.find(token); it != core->observers.end()) handler = it->second.handler;
        }
        if (handler) (*handler)(notification);
      }
    };
    if (executor) executor->post(std::move(run));
    else run();
  }
}

// A pid of 0 asks for the next one above the highest. A negative pid or one already in use returns
// null, with nothing added or notified.
RunningApplicationRef SimDesktop::launchApplication(ApplicationState app) {
  std::vector<WorkspaceNotification> notifications;
  RunningApplicationRef handle;
  {
    std::lock_guard lock(core_->mutex);
    DesktopState& state = core_->state;
    if (app.pid == 0) {
      ProcessID highest = 0;
      for (const auto& running : state.applications) highest = std::max(highest, running.pid);
      if (highest == std::numeric_limits<ProcessID>::max()) return nullptr;
      app.pid = highest + 1;
    }
    if (app.pid < 0 || state.findApplication(app.pid)) return nullptr;
    const bool activates = app.active;
    // Cleared so that `activateLocked` sees a real change and reports it; left set, the launch
    // would produce no activation notification.
    app.active = false;
    // An icon supplied by the caller is kept.
    if (app.icon.isNull()) core_->applyBundleIcon(app);
    app.serial = 0;  // a new process instance
    state.applications.push_back(std::move(app));
    ApplicationState& launched = state.applications.back();
    core_->noteChanged();
    handle = handleFor(launched);
    notifications.push_back({WorkspaceNotificationName::didLaunchApplication, handle});
    if (activates) activateLocked(launched, notifications);
  }
  deliver(std::move(notifications));
  return handle;
}

bool SimDesktop::terminateApplication(ProcessID pid) {
  std::vector<WorkspaceNotification> notifications;
  {
    std::lock_guard lock(core_->mutex);
    DesktopState& state = core_->state;
    ApplicationState* app = state.findApplication(pid);
    if (!app) return false;
    // The handle must be made before the erasure below, which leaves `app` dangling.
    notifications.push_back({WorkspaceNotificationName::didTerminateApplication, handleFor(*app)});
    std::erase_if(state.windows, [pid](const WindowState& w) { return w.ownerPID == pid; });
    std::erase_if(state.applications, [pid](const ApplicationState& a) { return a.pid == pid; });
    core_->noteChanged();
  }
  deliver(std::move(notifications));
  return true;
}

// False means the pid is unknown or its policy prohibits activation. An application that is
// already active gives true, without a notification.
bool SimDesktop::activateApplication(ProcessID pid) {
  std::vector<WorkspaceNotification> notifications;
  {
    std::lock_guard lock(core_->mutex);
    ApplicationState* app = core_->state.findApplication(pid);
    if (!app || app->activationPolicy == ActivationPolicy::prohibited) return false;
    activateLocked(*app, notifications);
    core_->noteChanged();
  }
  deliver(std::move(notifications));
  return true;
}

// Delivers the notification as given, without changing the model to match it.
void SimDesktop::postWorkspaceNotification(const WorkspaceNotification& notification) { deliver({notification}); }

// Returns a copy, so the caller can read it without the lock while new calls are recorded.
std::vector<SimWorkspaceCall> SimDesktop::workspaceCalls() const {
  std::lock_guard lock(core_->mutex);
  return core_->workspaceCalls;
}

void SimDesktop::clearWorkspaceCalls() {
  std::lock_guard lock(core_->mutex);
  core_->workspaceCalls.clear();
  core_->noteChanged();
}

}  // namespace quorvix::sim
