/*
 * Keeps the launcher and switcher settings in memory as values that can be subscribed to, backed
 * by the user defaults. Construction loads them; after that most setters change the value first
 * and then call a write step that reads it back, so a failed write answers false while memory
 * keeps the new value. The sort mode is saved by a separate call, and the applications and volumes
 * are not saved at all. Applications are scanned through the executor, and the names and filtered
 * choices offered to the user are worked out from the latest result.
 */
#include "launcher/pro_settings_store.h"

#include "launcher/default_launcher_items.h"
#include "launcher/external_volume_filter.h"
#include "launcher/known_bundle_identifiers.h"
#include "launcher/launcher_item_codec.h"
#include "launcher/launcher_slot_loading.h"
#include "launcher/localized_name_order.h"
#include "windows/installed_application_service.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quorvix {
namespace {

// A missing key and a stored empty text both read as "", which for the preferred browser and
// terminal means none is chosen.
QString storedText(const UserDefaults& defaults, const char* key) {
  return defaults.string(QLatin1String(key)).value_or(QString());
}

SwitcherThemeChoice loadThemeChoice(const UserDefaults& defaults) {
  const auto stored = defaults.string(QLatin1String(kSwitcherThemeChoiceKey));
  if (!stored) return SwitcherThemeChoice::original;
  // A stored name that matches no theme falls back to the original, just as a missing one does.
  return switcherThemeChoiceFromRawValue(*stored).value_or(SwitcherThemeChoice::original);
}

// Only the exact text "light" selects light mode; a missing value or "Light" gives dark.
SwitcherColorMode loadColorMode(const UserDefaults& defaults) {
  return storedText(defaults, kSwitcherColorModeKey) == QLatin1String("light") ? SwitcherColorMode::light
                                                                               : SwitcherColorMode::dark;
}

ApplicationSortMode loadSortMode(const UserDefaults& defaults) {
  return storedText(defaults, kApplicationSortModeKey) == QLatin1String("recent") ? ApplicationSortMode::recent
                                                                                  : ApplicationSortMode::alphabetical;
}

// Keeps the order of the input, so filtered lists appear in the same order as the full one.
QList<InstalledApplicationChoice> keepingIdentifiers(const QList<InstalledApplicationChoice>& choices,
                                                     const QSet<QString>& identifiers) {
  QList<InstalledApplicationChoice> out;
  for (const InstalledApplicationChoice& choice : choices) {
    if (identifiers.contains(choice.bundleIdentifier)) out.push_back(choice);
  }
  return out;
}

std::shared_ptr<const InstalledApplicationProviding> serviceOrDefault(
    std::shared_ptr<const InstalledApplicationProviding> service, const FileRoots& roots) {
  if (service) return service;
  return std::make_shared<InstalledApplicationService>(roots);
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. The
// service must come before environment_, because it reads the file roots from the parameter that
// environment_ then moves from, and environment_ must come before the launcher lists, whose
// loaders use its log.
ProSettingsStore::ProSettingsStore(UserDefaults& defaults,
                                   std::shared_ptr<const InstalledApplicationProviding> installedApplicationService,
                                   Executor& executor, ProSettingsStoreEnvironment environment)
    : defaults_(defaults),
      installedApplicationService_(serviceOrDefault(std::move(installedApplicationService), environment.fileRoots)),
      executor_(executor),
      environment_(std::move(environment)),
      // Initial values are set without their write steps: creation writes nothing back.
      switcherThemeChoice_(loadThemeChoice(defaults)),
      switcherColorMode_(loadColorMode(defaults)),
      applicationSortMode_(loadSortMode(defaults)),
      launcherItems_(loadLauncherItems(defaults, environment_.log)),
      customActionLibraryItems_(loadCustomActionLibraryItems(defaults, environment_.log)),
      preferredBrowserBundleIdentifier_(storedText(defaults, kPreferredBrowserBundleIdentifierKey)),
      preferredTerminalBundleIdentifier_(storedText(defaults, kPreferredTerminalBundleIdentifierKey)),
      customApplicationShortcuts_(loadCustomApplicationShortcuts(defaults)) {
  refreshAvailableApplications();
  // Without a volume source the list is simply empty.
  setExternalVolumes(environment_.volumes ? loadExternalVolumes(*environment_.volumes) : QList<ExternalVolumeChoice>());
}

ProSettingsStore::~ProSettingsStore() = default;

void ProSettingsStore::refreshAvailableApplications() {
  // The weak pointer tells the posted callback whether the store still exists, and it must be
  // tested before `this` is used. That holds only if the callback and the destructor run on the
  // same thread. The scan itself captures just the shared service, so it may outlast the store.
  std::weak_ptr<int> alive = lifetime_;
  executor_.submitThenPost(
      QueueQoS::userInitiated, [service = installedApplicationService_] { return service->installedApplications(); },
      [this, alive](std::vector<InstalledApplicationChoice> scanned) {
        if (alive.expired()) return;
        setAvailableApplications(buildAvailableApplications(scanned));
      });
}

QList<InstalledApplicationChoice> ProSettingsStore::buildAvailableApplications(
    const std::vector<InstalledApplicationChoice>& scanned) const {
  // Runs when a scan comes back, so it uses the slots and custom actions of that moment, not those
  // at the start of the scan. The setters for either list do not rebuild the result; that takes
  // another refresh. The namespace is spelled out because the member of the same name would
  // otherwise hide the free function.
  return quorvix::buildAvailableApplications(
      scanned, referencedApplicationBundleIdentifiers(launcherItems(), customActionLibraryItems()),
      environment_.locateApplication, environment_.fileRoots);
}

void ProSettingsStore::log(const QString& message) const {
  if (environment_.log) environment_.log(message);
}

bool ProSettingsStore::write(const char* key, const QVariant& value) {
  // The defaults can refuse a write; the log then names the key, and the caller gets false without
  // the value in memory being rolled back.
  if (defaults_.setValue(QLatin1String(key), value)) return true;
  log(QStringLiteral("Could not write the setting \"") + QLatin1String(key) + QStringLiteral("\"."));
  return false;
}

// Setters: store, publish, then write.

bool ProSettingsStore::setSwitcherThemeChoice(SwitcherThemeChoice value) {
  // The value has to be set before saving, since the write step takes no argument and reads the
  // current value. The other saving setters follow the same order.
  switcherThemeChoice_.set(value);
  return saveSwitcherThemeChoice();
}

bool ProSettingsStore::setSwitcherColorMode(SwitcherColorMode value) {
  switcherColorMode_.set(value);
  return saveSwitcherColorMode();
}

// Changes memory only. The stored sort mode changes when saveApplicationSortMode() is called,
// which is why this setter has no result.
void ProSettingsStore::setApplicationSortMode(ApplicationSortMode value) { applicationSortMode_.set(value); }

bool ProSettingsStore::setLauncherItems(QList<LauncherItem> value) {
  launcherItems_.set(std::move(value));
  return saveLauncherItems();
}

bool ProSettingsStore::setCustomActionLibraryItems(QList<LauncherAction> value) {
  customActionLibraryItems_.set(std::move(value));
  return saveCustomActionLibraryItems();
}

void ProSettingsStore::setAvailableApplications(QList<InstalledApplicationChoice> value) {
  availableApplications_.set(std::move(value));
}

void ProSettingsStore::setExternalVolumes(QList<ExternalVolumeChoice> value) { externalVolumes_.set(std::move(value)); }

bool ProSettingsStore::setPreferredBrowserBundleIdentifier(QString value) {
  preferredBrowserBundleIdentifier_.set(std::move(value));
  return savePreferredBrowserBundleIdentifier();
}

bool ProSettingsStore::setPreferredTerminalBundleIdentifier(QString value) {
  preferredTerminalBundleIdentifier_.set(std::move(value));
  return savePreferredTerminalBundleIdentifier();
}

bool ProSettingsStore::setCustomApplicationShortcuts(CustomApplicationShortcuts value) {
  customApplicationShortcuts_.set(std::move(value));
  return saveCustomApplicationShortcuts();
}

Subscription ProSettingsStore::subscribeSwitcherThemeChoice(Handler<SwitcherThemeChoice> h) {
  return switcherThemeChoice_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeSwitcherColorMode(Handler<SwitcherColorMode> h) {
  return switcherColorMode_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeApplicationSortMode(Handler<ApplicationSortMode> h) {
  return applicationSortMode_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeLauncherItems(Handler<QList<LauncherItem>> h) {
  return launcherItems_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeCustomActionLibraryItems(Handler<QList<LauncherAction>> h) {
  return customActionLibraryItems_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeAvailableApplications(Handler<QList<InstalledApplicationChoice>> h) {
  return availableApplications_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeExternalVolumes(Handler<QList<ExternalVolumeChoice>> h) {
  return externalVolumes_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribePreferredBrowserBundleIdentifier(Handler<QString> h) {
  return preferredBrowserBundleIdentifier_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribePreferredTerminalBundleIdentifier(Handler<QString> h) {
  return preferredTerminalBundleIdentifier_.subscribe(std::move(h));
}
Subscription ProSettingsStore::subscribeCustomApplicationShortcuts(Handler<CustomApplicationShortcuts> h) {
  return customApplicationShortcuts_.subscribe(std::move(h));
}

// Write steps.

bool ProSettingsStore::saveSwitcherThemeChoice() {
  return write(kSwitcherThemeChoiceKey, rawValue(switcherThemeChoice()));
}

bool ProSettingsStore::saveSwitcherColorMode() { return write(kSwitcherColorModeKey, rawValue(switcherColorMode())); }

bool ProSettingsStore::saveApplicationSortMode() {
  return write(kApplicationSortModeKey, rawValue(applicationSortMode()));
}

bool ProSettingsStore::saveLauncherItems() {
  // Bypasses write() because the slots and their format marker must be stored together, while
  // write() handles a single key. The failure message is therefore repeated here.
  if (quorvix::saveLauncherItems(defaults_, launcherItems())) return true;
  log(QStringLiteral("Could not write the setting \"") + QLatin1String(kLauncherItemsKey) + QStringLiteral("\"."));
  return false;
}

bool ProSettingsStore::saveCustomActionLibraryItems() {
  // Stored as encoded JSON bytes, the form loadCustomActionLibraryItems() decodes. There is no
  // format marker for this list.
  return write(kCustomActionLibraryItemsKey, encodeLauncherActions(customActionLibraryItems()));
}

bool ProSettingsStore::savePreferredBrowserBundleIdentifier() {
  return write(kPreferredBrowserBundleIdentifierKey, preferredBrowserBundleIdentifier());
}

bool ProSettingsStore::savePreferredTerminalBundleIdentifier() {
  return write(kPreferredTerminalBundleIdentifierKey, preferredTerminalBundleIdentifier());
}

bool ProSettingsStore::saveCustomApplicationShortcuts() {
  return write(kCustomApplicationShortcutsKey, toVariantMap(customApplicationShortcuts()));
}

bool ProSettingsStore::resetToDefaults() {
  // Every step runs even after a failed write, so memory always holds the defaults.
  bool ok = setSwitcherThemeChoice(SwitcherThemeChoice::original);
  // The setter stands to the left of && so that it is always called; with `ok` first, one failed
  // write would skip all later steps. The result is true only if every write succeeded.
  ok = setSwitcherColorMode(SwitcherColorMode::dark) && ok;
  // Resets the value in memory without writing it, so this step adds nothing to the result.
  setApplicationSortMode(ApplicationSortMode::alphabetical);
  ok = setPreferredBrowserBundleIdentifier(QString()) && ok;
  ok = setPreferredTerminalBundleIdentifier(QString()) && ok;
  ok = setCustomApplicationShortcuts({}) && ok;
  // The built-in slots are migrated and lettered first, so older command kinds among the defaults
  // are not written to the stored slots.
  ok = setLauncherItems(normalizeLauncherItems(migrateLegacyCommands(defaultLauncherItems()))) && ok;
  ok = setCustomActionLibraryItems({}) && ok;
  return ok;
}

// Reserved letters and offered choices.

bool ProSettingsStore::setCustomApplicationShortcut(const QString& letter, const QString& bundleIdentifier) {
  // The whole map is replaced and written even though one letter changes, so subscribers receive a
  // complete new map.
  return setCustomApplicationShortcuts(reservingShortcutLetter(customApplicationShortcuts(), letter, bundleIdentifier));
}

QStringList ProSettingsStore::availableShortcutLetters() const {
  return quorvix::availableShortcutLetters(customApplicationShortcuts());
}

QList<InstalledApplicationChoice> ProSettingsStore::applicationsWithoutCustomShortcut() const {
  QList<InstalledApplicationChoice> out;
  // The map is keyed by bundle identifier with the letter as its value, so the test is by
  // application, not by letter.
  const CustomApplicationShortcuts& map = customApplicationShortcuts();
  for (const InstalledApplicationChoice& choice : availableApplications()) {
    if (!map.contains(choice.bundleIdentifier)) out.push_back(choice);
  }
  return out;
}

// The scanned list is asked first, and the locator only for applications it lacks. Nothing is
// returned when there is no locator or it gives no path, and callers choose their own fallback.
std::optional<QString> ProSettingsStore::displayNameForBundleIdentifier(const QString& bundleIdentifier) const {
  for (const InstalledApplicationChoice& choice : availableApplications()) {
    if (choice.bundleIdentifier == bundleIdentifier) return choice.displayName;
  }
  if (!environment_.locateApplication) return std::nullopt;
  const std::optional<QString> path = environment_.locateApplication(bundleIdentifier);
  if (!path || path->isEmpty()) return std::nullopt;
  // cleanPath() drops a trailing slash, which would otherwise leave an empty file name.
  // completeBaseName() removes only the last extension, so "/Applications/Example 2.1.app/" gives
  // "Example 2.1" and not "Example 2".
  return QFileInfo(QDir::cleanPath(*path)).completeBaseName();
}

QList<AssignedApplicationShortcut> ProSettingsStore::assignedApplicationShortcuts() const {
  QList<AssignedApplicationShortcut> rows;
  const CustomApplicationShortcuts& map = customApplicationShortcuts();
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    // An application that cannot be named is listed under its bundle identifier, so its reserved
    // letter stays visible.
    rows.push_back({it.key(), displayNameForBundleIdentifier(it.key()).value_or(it.key()), it.value()});
  }
  // Sorts by letter, then by name: "b" Notes, "a" Mail, "b" Maps becomes "a" Mail, "b" Maps, "b"
  // Notes. Rows equal in both keep the order of the map.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (a.shortcut != b.shortcut) return a.shortcut < b.shortcut;
    return localizedCaseInsensitiveLess(a.displayName, b.displayName);
  });
  return rows;
}

// Offers only applications that are both in the current list and among the known browsers, so a
// browser with an unlisted identifier does not appear.
QList<InstalledApplicationChoice> ProSettingsStore::availableBrowserApplications() const {
  return keepingIdentifiers(availableApplications(), knownBrowserBundleIdentifiers());
}

// Follows the current application list in the same way, so a refresh can change what is offered
// without any setting changing.
QList<InstalledApplicationChoice> ProSettingsStore::availableTerminalApplications() const {
  return keepingIdentifiers(availableApplications(), knownTerminalBundleIdentifiers());
}

}  // namespace quorvix
