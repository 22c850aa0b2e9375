// The settings window's state and operations: sections, drafts and their commits, selections, the
// permission refresh, the saved-status flash and the General pane's actions. Widgets only bind to it.
#pragma once

#include "launcher/application_sort_mode.h"
#include "launcher/launcher_item.h"
#include "platform/file_roots.h"
#include "platform/dispatch/executor.h"
#include "platform/dispatch/published.h"
#include "settings_ui/picker_option.h"
#include "settings_ui/settings_section.h"
#include "switcher/permission_service.h"
#include "themes/switcher_theme.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <set>

namespace quorvix {

class IconProviding;
class ProSettingsStore;
class SettingsTelemetryTracking;
class Workspace;

// What the window works with. Every reference must outlive the view.
struct ProSettingsViewServices {
  ProSettingsStore& store;
  PermissionService& permissionService;
  SettingsTelemetryTracking& telemetry;
  Workspace& workspace;  // opens the privacy page
  Executor& executor;    // the permission timer and the saved-status hold
  QUrl privacyPolicyURL;
  QVariantMap mainBundleInfo;  // for the version line
  QImage applicationIcon;      // the header's icon; a null image draws the generic one
  const IconProviding* icons = nullptr;       // application and file icons of the glyphs; none: symbols
  FileRoots fileRoots = FileRoots::system();  // where "~" of a path leads
};

// "Open " + the title-worthy part of a path: "~" expanded, the last path component.
QString lastPathComponent(const QString& path, const FileRoots& roots);
// The text form of a new random UUID: 36 upper-case characters.
QString newUUIDText();
// The actions whose title or subtitle contains the trimmed query, ignoring case; all for an empty query.
QList<LauncherAction> filterLibraryActions(const QList<LauncherAction>& actions, const QString& query);

// What the Action Library's detail column shows.
enum class LibraryDetail { customEditor, templatePreview, placeholder };

// Settings whose write can fail; a failure is shown in the window until that setting saves again.
enum class SettingsWriteArea {
  themeChoice,
  colorMode,
  applicationOrdering,
  defaultBrowser,
  defaultTerminal,
  reservedShortcuts,
  launcherSlots,
  customActions,
  reset,
};

inline constexpr Duration kPermissionRefreshInterval = std::chrono::milliseconds(1500);
inline constexpr Duration kSavedStatusHold = std::chrono::milliseconds(1600);

// "Version " + short version + " (" + build + ")", "Unknown" for a missing or non-text value.
QString versionDescription(const QVariantMap& mainBundleInfo);

// Main thread only. Any change of its state, of the store or of the permission state is announced
// through `subscribeChanges`.
class ProSettingsView {
 public:
  static constexpr int proSettingsMinWidth = 1160;
  static constexpr int settingsMinHeight = 790;

  ProSettingsView(ProSettingsViewServices services, SettingsSection section);
  ~ProSettingsView();
  ProSettingsView(const ProSettingsView&) = delete;
  ProSettingsView& operator=(const ProSettingsView&) = delete;

  // Called after every change; not at subscription.
  [[nodiscard]] Subscription subscribeChanges(std::function<void()> handler);

  ProSettingsStore& store() const { return services_.store; }
  const PermissionState& permissionState() const { return services_.permissionService.state(); }

  SettingsSection selectedSection() const { return selectedSection_; }
  void selectSection(SettingsSection section);

  const QList<LauncherItem>& draftLaunchers() const { return draftLaunchers_; }
  // A change commits both drafts.
  void setDraftLaunchers(QList<LauncherItem> drafts);
  const QList<LauncherAction>& draftCustomLibraryActions() const { return draftCustomLibraryActions_; }
  // A change commits both drafts and, in the Action Library, flashes "Saved" when the write succeeded.
  void setDraftCustomLibraryActions(QList<LauncherAction> drafts);

  const QString& selectedSlotID() const { return selectedSlotID_; }
  void setSelectedSlotID(QString id);
  const std::optional<LibrarySelection>& selectedLibrarySelection() const { return selectedLibrarySelection_; }
  void setSelectedLibrarySelection(std::optional<LibrarySelection> selection);

  bool hasTrackedOpen() const { return hasTrackedOpen_; }
  bool isShown() const { return isShown_; }

  // Appearance: loads empty drafts, picks unset selections, sends "settings.opened" once, starts the
  // permission timer. Disappearance: a final commit, the timer stops, the next appearance signals again.
  void handleAppear();
  void handleDisappear();
  // The application became active: refreshes the permissions while shown.
  void applicationDidBecomeActive();

  // Both drafts, normalised, into the store; true when both writes succeeded.
  bool commitDrafts();
  std::optional<LibrarySelection> defaultLibrarySelection() const;
  // The first of these custom actions, else the first template, else none.
  static std::optional<LibrarySelection> defaultLibrarySelection(const QList<LauncherAction>& customActions);
  void refreshPermissions();
  // The new-action wizard's result: appended to the custom actions and selected.
  void addCreatedAction(LauncherAction action);

  // Header
  QString versionDescription() const;
  const QImage& applicationIconImage() const { return services_.applicationIcon; }
  // Every setting back to its default, the drafts reloaded, the selections reset; no confirmation.
  void resetToDefaults();
  bool showsActionLibrarySavedStatus() const { return showsActionLibrarySavedStatus_; }
  const QUuid& actionLibrarySavedStatusID() const { return actionLibrarySavedStatusID_; }
  void showActionLibrarySavedStatus();
  void hideActionLibrarySavedStatusIfCurrent(const QUuid& id);

  // Failed writes, in area order; empty when everything written so far is stored.
  QList<SettingsWriteArea> failedWrites() const { return {failedWrites_.begin(), failedWrites_.end()}; }
  QString storeErrorMessage() const;

  // Theme and Switching cards
  void setSwitcherThemeChoice(SwitcherThemeChoice choice);
  void setSwitcherColorMode(SwitcherColorMode mode);
  void setApplicationSortMode(ApplicationSortMode mode);

  // Default Apps card
  QList<PickerOption> browserOptions() const;
  QList<PickerOption> terminalOptions() const;
  void setPreferredBrowserBundleIdentifier(const QString& bundleIdentifier);
  void setPreferredTerminalBundleIdentifier(const QString& bundleIdentifier);

  // Reserved Shortcuts card
  const QString& selectedCustomShortcut() const { return selectedCustomShortcut_; }
  void setSelectedCustomShortcut(QString letter);
  const QString& selectedCustomShortcutApp() const { return selectedCustomShortcutApp_; }
  void setSelectedCustomShortcutApp(QString bundleIdentifier);
  QList<PickerOption> shortcutLetterOptions() const;       // "Select Letter", then the free letters
  QList<PickerOption> shortcutApplicationOptions() const;  // "Select Application", then the free apps
  bool canAssignReservedShortcut() const;
  void assignReservedShortcut();
  void removeReservedShortcut(const QString& bundleIdentifier);
  // The palette the assignment rows draw with: the store's choice in its colour mode.
  const SwitcherTheme& reservedShortcutPalette() const;

  // Permissions card and the review alert
  void openPrivacySettings(const QStringList& urls);
  void requestScreenRecordingAccess();
  bool isShowingScreenRecordingRevokeAlert() const { return isShowingScreenRecordingRevokeAlert_; }
  void setShowingScreenRecordingRevokeAlert(bool showing);
  // The alert's "Open Screen Recording Settings"; the alert closes.
  void openScreenRecordingSettings();
  void openPrivacyPolicy();

  // Launcher pane
  std::optional<qsizetype> selectedSlotIndex() const;
  void renameSelectedSlot(const QString& title);
  bool isShowingAddActionPopover() const { return isShowingAddActionPopover_; }
  void setShowingAddActionPopover(bool showing);
  const QString& addActionSearchText() const { return addActionSearchText_; }
  void setAddActionSearchText(QString text);
  QList<LauncherAction> addActionSearchResults(const QList<LauncherAction>& actions) const {
    return filterLibraryActions(actions, addActionSearchText_);
  }
  // A copy with the slot's id, "-" and a new UUID, appended and lettered; the popover closes.
  void addLibraryActionToSelectedSlot(const LauncherAction& source);
  void removeSlotAction(const QString& actionID);
  void normalizeSlotActionShortcuts(qsizetype slotPosition);
  // Drag and drop of the selected slot's actions: the order changes as the drag enters rows.
  const std::optional<QString>& draggedSlotActionID() const { return draggedSlotActionID_; }
  void beginSlotActionDrag(const QString& actionID);
  void slotActionDropEntered(const QString& targetActionID);
  void slotActionPerformDrop();
  // The drag ended anywhere: the dragged id is cleared.
  void endSlotActionDrag();

  // Action Library
  const QString& librarySearchText() const { return librarySearchText_; }
  void setLibrarySearchText(QString text);
  QList<LauncherAction> filteredLibraryActions(const QList<LauncherAction>& actions) const {
    return filterLibraryActions(actions, librarySearchText_);
  }
  bool isShowingNewActionWizard() const { return isShowingNewActionWizard_; }
  void setShowingNewActionWizard(bool showing);
  LibraryDetail libraryDetail() const;
  // The custom action the editor shows, or the template the preview shows.
  std::optional<qsizetype> selectedCustomActionIndex() const;
  std::optional<LauncherAction> selectedTemplate() const;
  // The editor form's write of the selected custom action.
  void setCustomLibraryAction(qsizetype index, LauncherAction action);
  void duplicateTemplateToMyActions();
  // Commits, then flashes "Saved" when the write succeeded.
  void saveCustomLibraryActions();
  void deleteSelectedCustomLibraryAction();

  const IconProviding* icons() const { return services_.icons; }
  const FileRoots& fileRoots() const { return services_.fileRoots; }

  // Escape: closes the window through the action its host sets.
  void setDismissAction(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }
  void dismiss();

 private:
  void changed();
  void replaceDrafts(std::optional<QList<LauncherItem>> launchers, std::optional<QList<LauncherAction>> customActions);
  void noteWrite(SettingsWriteArea area, bool succeeded);
  void applicationSortModeDidChange(ApplicationSortMode mode);

  ProSettingsViewServices services_;
  Published<int> revision_{0};

  SettingsSection selectedSection_;
  QList<LauncherItem> draftLaunchers_;
  QList<LauncherAction> draftCustomLibraryActions_;
  QString selectedSlotID_;
  std::optional<LibrarySelection> selectedLibrarySelection_;
  QString selectedCustomShortcut_;
  QString selectedCustomShortcutApp_;
  bool hasTrackedOpen_ = false;
  bool isShowingScreenRecordingRevokeAlert_ = false;
  bool showsActionLibrarySavedStatus_ = false;
  QUuid actionLibrarySavedStatusID_ = QUuid::createUuid();
  bool isShown_ = false;
  QString librarySearchText_;
  std::optional<QString> draggedSlotActionID_;
  bool isShowingNewActionWizard_ = false;
  bool isShowingAddActionPopover_ = false;
  QString addActionSearchText_;
  std::set<SettingsWriteArea> failedWrites_;
  std::function<void()> dismiss_;

  TimerHandle permissionTimer_;
  TimerHandle savedStatusTimer_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quorvix
