/*
 * Keeps editable drafts of the launcher slots and custom actions and passes the settings panes'
 * edits to the store. A draft edit runs through replaceDrafts() and commitDrafts(), and the
 * outcome of each write goes to noteWrite(), which maintains the failures behind
 * storeErrorMessage(). Changes from the store, the permission service and the view itself meet in
 * changed(), whose revision counter wakes the subscribers. handleAppear() loads the drafts and
 * starts the permission timer; handleDisappear() commits and stops it.
 */
#include "settings_ui/pro_settings_view.h"

#include "launcher/launcher_slot_loading.h"
#include "launcher/pro_settings_store.h"
#include "platform/workspace.h"
#include "switcher/settings_telemetry_tracking.h"

#include <QStringList>

namespace quorvix {

namespace {

QString infoText(const QVariantMap& info, const QString& key) {
  const QVariant value = info.value(key);
  // A missing key gives an invalid QVariant, whose type is not QString, so it ends in "Unknown"
  // just as a number would.
  return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("Unknown");
}

// The phrases are fitted into the sentence of storeErrorMessage(), hence lower case with an
// article. A new area needs its case here, or its name comes out empty.
QString areaName(SettingsWriteArea area) {
  switch (area) {
    case SettingsWriteArea::themeChoice: return QStringLiteral("the theme");
    case SettingsWriteArea::colorMode: return QStringLiteral("the color mode");
    case SettingsWriteArea::applicationOrdering: return QStringLiteral("the application ordering");
    case SettingsWriteArea::defaultBrowser: return QStringLiteral("the default browser");
    case SettingsWriteArea::defaultTerminal: return QStringLiteral("the default terminal");
    case SettingsWriteArea::reservedShortcuts: return QStringLiteral("the reserved shortcuts");
    case SettingsWriteArea::launcherSlots: return QStringLiteral("the launcher slots");
    case SettingsWriteArea::customActions: return QStringLiteral("the custom actions");
    case SettingsWriteArea::reset: return QStringLiteral("the reset to defaults");
  }
  return {};
}

}  // namespace

// "1.2" and "34" give "Version 1.2 (34)".
QString versionDescription(const QVariantMap& mainBundleInfo) {
  return QStringLiteral("Version ") + infoText(mainBundleInfo, QStringLiteral("CFBundleShortVersionString")) +
         QStringLiteral(" (") + infoText(mainBundleInfo, QStringLiteral("CFBundleVersion")) + QStringLiteral(")");
}

ProSettingsView::ProSettingsView(ProSettingsViewServices services, SettingsSection section)
    : services_(std::move(services)), selectedSection_(section) {
  ProSettingsStore& store = services_.store;
  // Ignores the value because listeners read the state afresh. It captures `this`, which stays
  // valid as the view cannot be copied and subscriptions_, declared last, is destroyed before the
  // other members.
  auto relay = [this](const auto&) { changed(); };
  subscriptions_.push_back(store.subscribeSwitcherThemeChoice(relay));
  subscriptions_.push_back(store.subscribeSwitcherColorMode(relay));
  subscriptions_.push_back(store.subscribeLauncherItems(relay));
  subscriptions_.push_back(store.subscribeCustomActionLibraryItems(relay));
  subscriptions_.push_back(store.subscribeAvailableApplications(relay));
  subscriptions_.push_back(store.subscribeExternalVolumes(relay));
  subscriptions_.push_back(store.subscribePreferredBrowserBundleIdentifier(relay));
  subscriptions_.push_back(store.subscribePreferredTerminalBundleIdentifier(relay));
  subscriptions_.push_back(store.subscribeCustomApplicationShortcuts(relay));
  subscriptions_.push_back(services_.permissionService.subscribeState(relay));
  // The store announces every assignment; only a real change is written and signalled.
  subscriptions_.push_back(store.subscribeApplicationSortMode(changesAfterCurrent<ApplicationSortMode>(
      [this](const ApplicationSortMode& mode) { applicationSortModeDidChange(mode); })));
  // Needed besides the subscription above: that one reaches changed() only when the write's
  // failure status flips, not for the new mode itself.
  subscriptions_.push_back(store.subscribeApplicationSortMode(relay));
}

// Both timers' callbacks capture `this`, so neither may fire after the view is gone.
ProSettingsView::~ProSettingsView() {
  permissionTimer_.cancel();
  savedStatusTimer_.cancel();
}

Subscription ProSettingsView::subscribeChanges(std::function<void()> handler) {
  return revision_.subscribe(skippingCurrent<int>([handler = std::move(handler)](const int&) { handler(); }));
}

// Counting up gives each signal a value different from the one before; the number itself has no
// meaning to listeners.
void ProSettingsView::changed() { revision_.set(revision_.get() + 1); }

void ProSettingsView::selectSection(SettingsSection section) {
  selectedSection_ = section;
  changed();
}

void ProSettingsView::setDraftLaunchers(QList<LauncherItem> drafts) { replaceDrafts(std::move(drafts), std::nullopt); }

void ProSettingsView::setDraftCustomLibraryActions(QList<LauncherAction> drafts) {
  replaceDrafts(std::nullopt, std::move(drafts));
}

// Both drafts are assigned before either change handler runs: committing after only the first would
// write the other, not yet loaded draft over the store's value.
void ProSettingsView::replaceDrafts(std::optional<QList<LauncherItem>> launchers,
                                    std::optional<QList<LauncherAction>> customActions) {
  // An unset optional leaves that draft alone, and an equal list counts as no change. Both
  // comparisons are made before either draft is moved into place.
  const bool launchersChanged = launchers && *launchers != draftLaunchers_;
  const bool actionsChanged = customActions && *customActions != draftCustomLibraryActions_;
  if (launchersChanged) draftLaunchers_ = std::move(*launchers);
  if (actionsChanged) draftCustomLibraryActions_ = std::move(*customActions);
  // Stops here without a write or a signal when a widget hands back the list it was given.
  if (!launchersChanged && !actionsChanged) return;
  const bool saved = commitDrafts();
  // The flash needs both writes to succeed, because commitDrafts() also stores the slots when only
  // the actions changed.
  if (actionsChanged && saved && selectedSection_ == SettingsSection::actionLibrary) showActionLibrarySavedStatus();
  changed();
}

void ProSettingsView::setSelectedSlotID(QString id) {
  selectedSlotID_ = std::move(id);
  changed();
}

void ProSettingsView::setSelectedLibrarySelection(std::optional<LibrarySelection> selection) {
  selectedLibrarySelection_ = std::move(selection);
  changed();
}

void ProSettingsView::handleAppear() {
  // A repeated appearance must not restart the timer or reload anything.
  if (isShown_) return;
  isShown_ = true;
  // Only empty drafts are loaded, so edits kept from an earlier showing survive. A non-empty list
  // that arrives this way counts as a change and is committed back in normalised form.
  replaceDrafts(draftLaunchers_.isEmpty() ? std::optional(store().launcherItems()) : std::nullopt,
                draftCustomLibraryActions_.isEmpty() ? std::optional(store().customActionLibraryItems()) : std::nullopt);
  // The selections come after loading because both defaults are taken from the drafts. One already
  // made is kept.
  if (selectedSlotID_.isEmpty() && !draftLaunchers_.isEmpty()) selectedSlotID_ = draftLaunchers_.first().id;
  if (!selectedLibrarySelection_) selectedLibrarySelection_ = defaultLibrarySelection();
  if (!hasTrackedOpen_) {
    services_.telemetry.trackSettingsOpened();
    hasTrackedOpen_ = true;
  }
  permissionTimer_.cancel();
  permissionTimer_ = services_.executor.repeating(kPermissionRefreshInterval, [this] { refreshPermissions(); });
  changed();
}

void ProSettingsView::handleDisappear() {
  if (!isShown_) return;
  isShown_ = false;
  permissionTimer_.cancel();
  commitDrafts();
  // Lets the next appearance report an opening again.
  hasTrackedOpen_ = false;
  changed();
}

void ProSettingsView::applicationDidBecomeActive() {
  // Permissions may have been changed in the system settings while another application was in
  // front; this avoids waiting for the next timer tick.
  if (isShown_) refreshPermissions();
}

// Both writes are attempted even when the first fails, so each area gets its own status.
// Normalisation applies to what is passed to the store; the drafts keep the form in which they
// were edited.
bool ProSettingsView::commitDrafts() {
  const bool slotsSaved = store().setLauncherItems(normalizeLauncherItems(draftLaunchers_));
  noteWrite(SettingsWriteArea::launcherSlots, slotsSaved);
  const bool actionsSaved = store().setCustomActionLibraryItems(normalizeActionShortcuts(draftCustomLibraryActions_));
  noteWrite(SettingsWriteArea::customActions, actionsSaved);
  return slotsSaved && actionsSaved;
}

std::optional<LibrarySelection> ProSettingsView::defaultLibrarySelection() const {
  return defaultLibrarySelection(draftCustomLibraryActions_);
}

std::optional<LibrarySelection> ProSettingsView::defaultLibrarySelection(const QList<LauncherAction>& customActions) {
  if (!customActions.isEmpty()) return LibrarySelection::makeCustom(customActions.first().id);
  const QList<LauncherAction> templates = actionLibraryItems();
  if (!templates.isEmpty()) return LibrarySelection::makeTemplate(templates.first().id);
  return std::nullopt;
}

void ProSettingsView::refreshPermissions() { services_.permissionService.refresh(false, false); }

void ProSettingsView::addCreatedAction(LauncherAction action) {
  // Copied first, since `action` is moved into the list before the selection needs the id.
  const QString id = action.id;
  QList<LauncherAction> drafts = draftCustomLibraryActions_;
  drafts.push_back(std::move(action));
  // Selected before the drafts are set, so listeners signalled by that call already find the new
  // action selected.
  selectedLibrarySelection_ = LibrarySelection::makeCustom(id);
  setDraftCustomLibraryActions(std::move(drafts));
}

QString ProSettingsView::versionDescription() const { return quorvix::versionDescription(services_.mainBundleInfo); }

void ProSettingsView::resetToDefaults() {
  const bool reset = store().resetToDefaults();
  // A successful reset makes earlier failures moot. After a failed one they stay listed, joined by
  // the reset itself.
  if (reset) failedWrites_.clear();
  noteWrite(SettingsWriteArea::reset, reset);
  // Reloads from the store whether or not the reset succeeded. A draft that differs is committed
  // again, which may record new failures after the clearing above.
  replaceDrafts(store().launcherItems(), store().customActionLibraryItems());
  // Old ids may no longer exist in the reloaded drafts, so both selections are replaced rather
  // than kept.
  selectedSlotID_ = draftLaunchers_.isEmpty() ? QString() : draftLaunchers_.first().id;
  selectedLibrarySelection_ = defaultLibrarySelection();
  selectedCustomShortcut_.clear();
  selectedCustomShortcutApp_.clear();
  changed();
}

void ProSettingsView::showActionLibrarySavedStatus() {
  // A new id per flash makes an earlier hide request stale. With saves at 0 and 1000 ms, the hide
  // due at 1600 ms is cancelled and the status disappears at 2600 ms.
  const QUuid id = QUuid::createUuid();
  actionLibrarySavedStatusID_ = id;
  showsActionLibrarySavedStatus_ = true;
  savedStatusTimer_.cancel();
  savedStatusTimer_ = services_.executor.postAfter(kSavedStatusHold, [this, id] { hideActionLibrarySavedStatusIfCurrent(id); });
  changed();
}

void ProSettingsView::hideActionLibrarySavedStatusIfCurrent(const QUuid& id) {
  // A hide meant for an earlier flash must not cut the current one short.
  if (actionLibrarySavedStatusID_ != id) return;
  showsActionLibrarySavedStatus_ = false;
  changed();
}

void ProSettingsView::noteWrite(SettingsWriteArea area, bool succeeded) {
  const bool had = failedWrites_.contains(area);
  if (succeeded) {
    failedWrites_.erase(area);
  } else {
    failedWrites_.insert(area);
  }
  // Equal flags mean the set changed: a known failure was cured (true, true) or a new one appeared
  // (false, false). A repeated success or failure gives no signal.
  if (had == succeeded) changed();
}

QString ProSettingsView::storeErrorMessage() const {
  if (failedWrites_.empty()) return {};
  QStringList names;
  // The set iterates in enum order, so the message lists areas in a fixed order, whatever order
  // they failed in.
  for (SettingsWriteArea area : failedWrites_) names.push_back(areaName(area));
  QString list = names.takeLast();
  // Three failures read "the theme, the color mode and the launcher slots"; a single one stands
  // alone without "and".
  if (!names.isEmpty()) list = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
  return QStringLiteral("Could not save ") + list + QStringLiteral(". Changes apply until Quorvix quits.");
}

// noteWrite() signals only a flipped failure status; the new theme itself is announced through the
// store subscription.
void ProSettingsView::setSwitcherThemeChoice(SwitcherThemeChoice choice) {
  noteWrite(SettingsWriteArea::themeChoice, store().setSwitcherThemeChoice(choice));
}

void ProSettingsView::setSwitcherColorMode(SwitcherColorMode mode) {
  noteWrite(SettingsWriteArea::colorMode, store().setSwitcherColorMode(mode));
}

// Only assigns. Saving and telemetry follow from the constructor's subscription, so a mode changed
// elsewhere in the store is handled the same way.
void ProSettingsView::setApplicationSortMode(ApplicationSortMode mode) { store().setApplicationSortMode(mode); }

void ProSettingsView::applicationSortModeDidChange(ApplicationSortMode mode) {
  noteWrite(SettingsWriteArea::applicationOrdering, store().saveApplicationSortMode());
  services_.telemetry.trackOrderingChanged(mode);
}

QList<PickerOption> ProSettingsView::browserOptions() const {
  return defaultApplicationPicker(QStringLiteral("System Default"), store().availableBrowserApplications());
}

QList<PickerOption> ProSettingsView::terminalOptions() const {
  return defaultApplicationPicker(QStringLiteral("Terminal"), store().availableTerminalApplications());
}

void ProSettingsView::setPreferredBrowserBundleIdentifier(const QString& bundleIdentifier) {
  // The picker's first row carries an empty identifier, which is passed on like any other choice.
  noteWrite(SettingsWriteArea::defaultBrowser, store().setPreferredBrowserBundleIdentifier(bundleIdentifier));
}

void ProSettingsView::setPreferredTerminalBundleIdentifier(const QString& bundleIdentifier) {
  noteWrite(SettingsWriteArea::defaultTerminal, store().setPreferredTerminalBundleIdentifier(bundleIdentifier));
}

void ProSettingsView::setSelectedCustomShortcut(QString letter) {
  selectedCustomShortcut_ = std::move(letter);
  changed();
}

void ProSettingsView::setSelectedCustomShortcutApp(QString bundleIdentifier) {
  selectedCustomShortcutApp_ = std::move(bundleIdentifier);
  changed();
}

QList<PickerOption> ProSettingsView::shortcutLetterOptions() const {
  QList<PickerOption> options{{QString(), QStringLiteral("Select Letter")}};
  // The letter is both identifier and title, so the selected identifier can go straight to the
  // store.
  for (const QString& letter : store().availableShortcutLetters()) options.push_back({letter, letter});
  return options;
}

QList<PickerOption> ProSettingsView::shortcutApplicationOptions() const {
  return defaultApplicationPicker(QStringLiteral("Select Application"), store().applicationsWithoutCustomShortcut());
}

bool ProSettingsView::canAssignReservedShortcut() const {
  return !selectedCustomShortcut_.isEmpty() && !selectedCustomShortcutApp_.isEmpty();
}

void ProSettingsView::assignReservedShortcut() {
  // Guards against a half-made choice: setCustomApplicationShortcut() with an empty letter is how
  // removeReservedShortcut() removes a shortcut.
  if (!canAssignReservedShortcut()) return;
  noteWrite(SettingsWriteArea::reservedShortcuts,
            store().setCustomApplicationShortcut(selectedCustomShortcut_, selectedCustomShortcutApp_));
  // Both choices are cleared even after a failed write; the failure remains visible through
  // storeErrorMessage().
  selectedCustomShortcut_.clear();
  selectedCustomShortcutApp_.clear();
  changed();
}

void ProSettingsView::removeReservedShortcut(const QString& bundleIdentifier) {
  noteWrite(SettingsWriteArea::reservedShortcuts, store().setCustomApplicationShortcut(QString(), bundleIdentifier));
}

const SwitcherTheme& ProSettingsView::reservedShortcutPalette() const {
  // Both values are read on each call, so drawing again after a change signal uses the current
  // palette.
  return theme(store().switcherThemeChoice(), store().switcherColorMode());
}

void ProSettingsView::openPrivacySettings(const QStringList& urls) { services_.permissionService.openSystemSettings(urls); }

void ProSettingsView::requestScreenRecordingAccess() { services_.permissionService.requestScreenRecordingPermission(); }

void ProSettingsView::setShowingScreenRecordingRevokeAlert(bool showing) {
  // Without this check, setting the same value again would signal a change that did not happen.
  if (isShowingScreenRecordingRevokeAlert_ == showing) return;
  isShowingScreenRecordingRevokeAlert_ = showing;
  changed();
}

void ProSettingsView::openScreenRecordingSettings() {
  setShowingScreenRecordingRevokeAlert(false);
  services_.permissionService.openSystemSettings(screenRecordingSettingsURLs());
}

void ProSettingsView::openPrivacyPolicy() {
  // A default-constructed QUrl is invalid, so without a configured page this does nothing.
  if (services_.privacyPolicyURL.isValid()) services_.workspace.openURL(services_.privacyPolicyURL);
}

void ProSettingsView::dismiss() {
  // The action is optional: until the host sets one, dismissing has no effect.
  if (dismiss_) dismiss_();
}

}  // namespace quorvix
