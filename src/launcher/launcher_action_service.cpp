/*
 * Carries out a launcher action by routing its command to a private method, which returns success
 * or failure with a message. The opening and ejecting methods share one order: resolve the path,
 * URL, application or volume, return a failure if that does not work, then hide the switcher and
 * hand the request to the workspace. existingPath and parsedURL turn stored text into a checked
 * path or URL. A system shortcut goes another way: it reports success at once and its key events
 * are posted later through the executor.
 */
#include "launcher/launcher_action_service.h"

#include "launcher/external_volume_filter.h"
#include "platform/bundle.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

namespace quorvix {

namespace {

using CommandType = LauncherAction::Command::CommandType;
using TargetType = LauncherAction::OpenTarget::TargetType;
using DestinationType = LauncherAction::OpenTargetDestination::DestinationType;

const QString kFinderBundleIdentifier = QStringLiteral("com.apple.finder");
const QString kDefaultTerminalBundleIdentifier = QStringLiteral("com.apple.Terminal");
const QString kSafariBundleIdentifier = QStringLiteral("com.apple.Safari");
// Any https address: only its scheme decides which application opens it.
const QString kDefaultBrowserProbeAddress = QStringLiteral("https://example.com");

// These codes name physical keys rather than characters, so the keyboard layout does not change
// them.
constexpr VirtualKeyCode kControlKeyCode = 59;
constexpr VirtualKeyCode kUpArrowKeyCode = 126;
constexpr VirtualKeyCode kDownArrowKeyCode = 125;
constexpr VirtualKeyCode kF11KeyCode = 103;

// Goes with each openApplication and openURLs call to ask for activation; the openURL calls do
// without it.
const WorkspaceOpenConfiguration kActivating{.activates = true};

LauncherActionResult failure(QString message) { return {false, std::move(message)}; }
// Says that the request was handed over: callers build it after the workspace call without reading
// an outcome from that call. The title "Notes" gives "Opened Notes."
LauncherActionResult opened(const QString& title) {
  return {true, QStringLiteral("Opened ") + title + QLatin1Char('.')};
}
LauncherActionResult notFound(const QString& title) { return failure(title + QStringLiteral(" could not be found.")); }
LauncherActionResult invalidURL(const QString& title) { return failure(title + QStringLiteral(" has an invalid URL.")); }
LauncherActionResult selectedAppNotInstalled() { return failure(QStringLiteral("Selected app is not installed.")); }

// A URL needs a scheme; text that does not parse strictly is no URL.
std::optional<QUrl> parsedURL(const QString& text) {
  // StrictMode keeps Qt from repairing malformed text, so a typo is refused rather than opened as
  // something else. The scheme needs its own test because QUrl accepts relative references:
  // "notes/today" is valid, has no scheme and yields nothing.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  return url;
}

QString shortcutDisplayName(SystemShortcut shortcut) {
  switch (shortcut) {
    case SystemShortcut::missionControl: return QStringLiteral("Mission Control");
    case SystemShortcut::appExpose: return QStringLiteral("App Expose");
    case SystemShortcut::showDesktop: return QStringLiteral("Show Desktop");
  }
  // With no default label the compiler can warn about a shortcut that has no name; a value outside
  // the enumeration ends here with an empty one.
  return {};
}

}  // namespace

std::shared_ptr<LauncherActionService> LauncherActionService::create(
    Platform platform, std::weak_ptr<SwitcherWindowControlling> windowManager,
    std::weak_ptr<const LauncherPreferencesProviding> preferencesProvider) {
  // make_shared needs a public constructor, so the private Passkey type is what steers callers
  // here. Shared ownership is required: performSystemShortcut calls shared_from_this, which throws
  // std::bad_weak_ptr on a service that no shared_ptr holds.
  return std::make_shared<LauncherActionService>(Passkey{}, std::move(platform), std::move(windowManager),
                                                 std::move(preferencesProvider));
}

LauncherActionService::LauncherActionService(Passkey, Platform platform,
                                             std::weak_ptr<SwitcherWindowControlling> windowManager,
                                             std::weak_ptr<const LauncherPreferencesProviding> preferencesProvider)
    : platform_(std::move(platform)),
      windowManager_(std::move(windowManager)),
      preferencesProvider_(std::move(preferencesProvider)) {}

LauncherActionResult LauncherActionService::perform(const LauncherAction& action) {
  const auto& command = action.command;
  const QString& title = action.title;
  // A case reads only the payload that belongs to its type, such as path() for openFolder and
  // volumePath() for ejectExternalDisk. The title is passed on just for the message.
  switch (command.type()) {
    case CommandType::openApplication: return openApplication(command.bundleIdentifier(), title);
    case CommandType::openTarget: return openTarget(command.target(), command.destination(), title);
    case CommandType::openCalculatorBasicMode: return openApplication(QStringLiteral("com.apple.calculator"), title);
    case CommandType::openCalculatorScientificMode: return openApplication(QStringLiteral("com.apple.grapher"), title);
    case CommandType::openAboutThisMac: return openApplication(QStringLiteral("com.apple.systempreferences"), title);
    case CommandType::openNonSafariDefaultBrowser: return openNonSafariDefaultBrowser(title);
    case CommandType::openFolder: return openFolder(command.path(), title);
    case CommandType::openURLInPreferredBrowser: return openURLInPreferredBrowser(command.url(), title);
    case CommandType::openPathInPreferredTerminal: return openPathInPreferredTerminal(command.path(), title);
    case CommandType::ejectExternalDisk: return ejectExternalDisk(command.volumePath(), title);
    // The title is fixed, so the message reads "Opened Finder." whatever the action is called.
    case CommandType::finderNewWindow: return openApplication(kFinderBundleIdentifier, QStringLiteral("Finder"));
    case CommandType::systemShortcut: return performSystemShortcut(command.systemShortcut());
  }
  return notFound(title);
}

void LauncherActionService::hideSwitcher() {
  // The lock keeps the manager alive for the length of the call. If the manager is gone, the
  // action still goes ahead.
  if (auto manager = windowManager_.lock()) manager->hide();
}

// Two forms of the path are in play: the host form is used only to ask the file system, while
// callers get the expanded model form and build their URLs from it. Cleaning turns "/a//b/" into
// "/a/b".
std::optional<QString> LauncherActionService::existingPath(const QString& path) const {
  const QString expanded = platform_.fileRoots.expandTilde(path);
  // hostPath is empty for a relative path, so nothing is looked up against the working directory.
  const QString host = platform_.fileRoots.hostPath(expanded);
  if (host.isEmpty() || !QFileInfo::exists(host)) return std::nullopt;
  return QDir::cleanPath(expanded);
}

std::optional<QUrl> LauncherActionService::resolveTargetURL(const OpenTarget& target) const {
  // A URL is checked for form only, while a file or folder must exist at this moment. Both
  // failures come back as the same empty result, so callers can report no more than "could not be
  // found".
  if (target.type() == TargetType::url) return parsedURL(target.url());
  const auto path = existingPath(target.path());
  if (!path) return std::nullopt;
  // The path is absolute by now, since existingPath refuses relative ones, so the file URL is
  // complete.
  return QUrl::fromLocalFile(*path);
}

LauncherActionResult LauncherActionService::openApplication(const QString& bundleIdentifier, const QString& title) {
  // The lookup doubles as the installation check: without a URL for the application there is
  // nothing to launch.
  const auto application = platform_.workspace.urlForApplicationWithBundleIdentifier(bundleIdentifier);
  if (!application) return failure(title + QStringLiteral(" is not installed."));
  hideSwitcher();
  platform_.workspace.openApplication(*application, kActivating);
  return opened(title);
}

LauncherActionResult LauncherActionService::openTarget(const OpenTarget& target,
                                                       const OpenTargetDestination& destination,
                                                       const QString& title) {
  // The kind of target must suit the destination: the preferred browser takes only URLs and the
  // preferred terminal only paths. A folder sent to the browser fails with "requires a URL."
  // before its path is looked up.
  const bool isURL = target.type() == TargetType::url;
  switch (destination.type()) {
    case DestinationType::systemDefault: return openTargetWithSystemDefault(target, title);
    case DestinationType::preferredBrowser:
      if (!isURL) return failure(title + QStringLiteral(" requires a URL."));
      return openURLInPreferredBrowser(target.url(), title);
    case DestinationType::preferredTerminal:
      if (isURL) return failure(title + QStringLiteral(" requires a file or folder."));
      return openPathInPreferredTerminal(target.path(), title);
    case DestinationType::specificApplication:
      // URLs take their own route so that bad text is reported as an invalid URL;
      // openTargetWithApplication would report it as not found.
      if (isURL) return openURLWithApplication(target.url(), destination.bundleIdentifier(), title);
      return openTargetWithApplication(target, destination.bundleIdentifier(), title);
  }
  return notFound(title);
}

LauncherActionResult LauncherActionService::openTargetWithSystemDefault(const OpenTarget& target,
                                                                        const QString& title) {
  const auto url = resolveTargetURL(target);
  if (!url) return notFound(title);
  hideSwitcher();
  // No application is named, so the choice of handler is left to the system.
  platform_.workspace.openURL(*url);
  return opened(title);
}

LauncherActionResult LauncherActionService::openTargetWithApplication(const OpenTarget& target,
                                                                      const QString& bundleIdentifier,
                                                                      const QString& title) {
  // The target is resolved before the application, so when both are missing the message is about
  // the target.
  const auto url = resolveTargetURL(target);
  if (!url) return notFound(title);
  const auto application = platform_.workspace.urlForApplicationWithBundleIdentifier(bundleIdentifier);
  if (!application) return selectedAppNotInstalled();
  hideSwitcher();
  platform_.workspace.openURLs({*url}, *application, kActivating);
  return opened(title);
}

LauncherActionResult LauncherActionService::openURLWithApplication(const QString& urlText,
                                                                   const QString& bundleIdentifier,
                                                                   const QString& title) {
  const auto url = parsedURL(urlText);
  if (!url) return invalidURL(title);
  const auto application = platform_.workspace.urlForApplicationWithBundleIdentifier(bundleIdentifier);
  if (!application) return selectedAppNotInstalled();
  hideSwitcher();
  platform_.workspace.openURLs({*url}, *application, kActivating);
  return opened(title);
}

LauncherActionResult LauncherActionService::openNonSafariDefaultBrowser(const QString& title) {
  // This only asks which application would open an https URL; the probe address itself is never
  // opened.
  const auto browser = platform_.workspace.urlForApplicationToOpenURL(QUrl(kDefaultBrowserProbeAddress));
  std::optional<QString> identifier;
  // No handler, a handler that is not a local file, an empty host path and a bundle that does not
  // open all leave identifier empty, and they share one failure message.
  if (browser && browser->isLocalFile()) {
    const QString host = platform_.fileRoots.hostPath(browser->toLocalFile());
    if (!host.isEmpty())
      if (const auto bundle = Bundle::open(host)) identifier = bundle->bundleIdentifier();
  }
  if (!identifier) return failure(QStringLiteral("Default browser could not be determined."));
  if (*identifier == kSafariBundleIdentifier) return failure(QStringLiteral("Safari is already the default browser."));
  hideSwitcher();
  // browser surely holds a value here, because identifier is set only inside the branch that
  // tested it.
  platform_.workspace.openApplication(*browser, kActivating);
  return opened(title);
}

LauncherActionResult LauncherActionService::openFolder(const QString& path, const QString& title) {
  const auto existing = existingPath(path);
  if (!existing) return notFound(title);
  hideSwitcher();
  platform_.workspace.openURL(QUrl::fromLocalFile(*existing));
  return opened(title);
}

LauncherActionResult LauncherActionService::openURLInPreferredBrowser(const QString& urlText, const QString& title) {
  const auto url = parsedURL(urlText);
  if (!url) return invalidURL(title);
  std::optional<QUrl> browser;
  // browser stays empty when the provider is gone, its identifier is empty or no application
  // matches it. None of these is a failure here.
  if (const auto provider = preferencesProvider_.lock()) {
    const QString identifier = provider->preferredBrowserBundleIdentifier();
    if (!identifier.isEmpty()) browser = platform_.workspace.urlForApplicationWithBundleIdentifier(identifier);
  }
  hideSwitcher();
  // A preferred browser that is not chosen or not installed falls back to the system's default.
  if (browser) platform_.workspace.openURLs({*url}, *browser, kActivating);
  else platform_.workspace.openURL(*url);
  return opened(title);
}

LauncherActionResult LauncherActionService::openPathInPreferredTerminal(const QString& path, const QString& title) {
  const auto existing = existingPath(path);
  if (!existing) return notFound(title);
  QString identifier;
  if (const auto provider = preferencesProvider_.lock()) identifier = provider->preferredTerminalBundleIdentifier();
  // The default stands in only when no terminal is chosen. A chosen terminal that is not installed
  // fails below instead of falling back, unlike the preferred browser.
  if (identifier.isEmpty()) identifier = kDefaultTerminalBundleIdentifier;
  const auto terminal = platform_.workspace.urlForApplicationWithBundleIdentifier(identifier);
  if (!terminal) return failure(title + QStringLiteral(" could not open in the selected terminal."));
  // A terminal handed a file would run it: a file opens its containing folder instead.
  const bool isFolder = QFileInfo(platform_.fileRoots.hostPath(*existing)).isDir();
  // path() drops the last component of the text, so "/a/notes.txt" gives "/a". It relies on the
  // cleaning in existingPath, as a trailing slash would be all that is dropped from "/a/b/".
  const QString folder = isFolder ? *existing : QFileInfo(*existing).path();
  hideSwitcher();
  platform_.workspace.openURLs({QUrl::fromLocalFile(folder)}, *terminal, kActivating);
  return opened(title);
}

LauncherActionResult LauncherActionService::ejectExternalDisk(const QString& volumePath, const QString& title) {
  // An empty path gets its own message: nothing was chosen, as opposed to a volume that is no
  // longer there.
  if (volumePath.isEmpty()) return failure(QStringLiteral("No external disk selected."));
  // Only a mounted external volume is ejected, named by its mount path exactly ("~" is not expanded).
  const auto volume = mountedExternalVolume(platform_.volumes, volumePath);
  if (!volume) return notFound(title);
  hideSwitcher();
  // The outcome of this call is read, unlike that of the open calls. It comes after hideSwitcher,
  // so a refused eject reports its failure with the panel already hidden.
  if (!platform_.workspace.unmountAndEjectDevice(volume->path))
    return failure(title + QStringLiteral(" could not be ejected."));
  return {true, QStringLiteral("Ejected ") + title + QLatin1Char('.')};
}

LauncherActionResult LauncherActionService::performSystemShortcut(SystemShortcut shortcut) {
  const QString name = shortcutDisplayName(shortcut);
  hideSwitcher();
  // The 150 ms delay puts time between the hide request and the keys. The lambda owns a
  // shared_ptr, so the service lives until the keys are posted even if its owner lets go; a bare
  // this could dangle by then.
  platform_.executor.postAfter(systemShortcutDispatchDelay,
                               [self = shared_from_this(), shortcut] { self->postSystemShortcutKeys(shortcut); });
  // Returned before the keys are posted, so it tells only that the sequence was scheduled.
  return {true, QStringLiteral("Triggered ") + name + QLatin1Char('.')};
}

void LauncherActionService::postSystemShortcutKeys(SystemShortcut shortcut) {
  struct Key {
    VirtualKeyCode code;
    bool down;
    EventFlags flags;
  };
  const auto source = platform_.eventPoster.createEventSource(EventSourceStateID::hidSystemState);
  // performSystemShortcut has already returned its result, so without an event source the method
  // just ends and no key is sent.
  if (!source) return;

  // Four slots fit the longest sequence. count marks the used ones, so the two spare slots of
  // showDesktop are not posted.
  std::array<Key, 4> keys{};
  std::size_t count = 0;
  if (shortcut == SystemShortcut::showDesktop) {
    keys[count++] = {kF11KeyCode, true, 0};
    keys[count++] = {kF11KeyCode, false, 0};
  } else {
    const VirtualKeyCode arrow = shortcut == SystemShortcut::missionControl ? kUpArrowKeyCode : kDownArrowKeyCode;
    // Control goes down first and comes up last, and the arrow events between carry the Control
    // flag themselves because flags are set per event. missionControl gives 59 down, 126 down, 126
    // up, 59 up; appExpose has 125 in place of 126.
    keys[count++] = {kControlKeyCode, true, 0};
    keys[count++] = {arrow, true, kEventFlagMaskControl};
    keys[count++] = {arrow, false, kEventFlagMaskControl};
    keys[count++] = {kControlKeyCode, false, 0};
  }
  for (std::size_t i = 0; i < count; ++i) {
    auto event = platform_.eventPoster.createKeyboardEvent(*source, keys[i].code, keys[i].down);
    if (!event) continue;  // the others are still posted
    event->setFlags(keys[i].flags);
    platform_.eventPoster.post(EventTapLocation::hidEventTap, *event);
  }
}

}  // namespace quorvix
