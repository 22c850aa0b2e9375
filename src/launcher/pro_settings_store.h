// The one observable settings object: every setting a user can change, read once and written when set.
#pragma once

#include "launcher/application_sort_mode.h"
#include "launcher/assigned_application_shortcut.h"
#include "launcher/available_applications.h"
#include "launcher/custom_application_shortcuts.h"
#include "launcher/external_volume_choice.h"
#include "launcher/launcher_item.h"
#include "launcher/launcher_preferences_providing.h"
#include "platform/defaults/user_defaults.h"
#include "platform/dispatch/executor.h"
#include "platform/dispatch/published.h"
#include "platform/file_roots.h"
#include "platform/volumes.h"
#include "themes/switcher_theme.h"
#include "windows/installed_application_providing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvix {

inline constexpr char kSwitcherThemeChoiceKey[] = "pro.switcherThemeChoice";
inline constexpr char kSwitcherColorModeKey[] = "pro.switcherColorMode";
inline constexpr char kApplicationSortModeKey[] = "pro.applicationSortMode";
inline constexpr char kPreferredBrowserBundleIdentifierKey[] = "pro.preferredBrowserBundleIdentifier";
inline constexpr char kPreferredTerminalBundleIdentifierKey[] = "pro.preferredTerminalBundleIdentifier";

// What the store asks of the system besides the user defaults; a part left empty answers nothing.
struct ProSettingsStoreEnvironment {
  ApplicationBundleLocator locateApplication;       // the workspace's application look-up
  const Volumes* volumes = nullptr;                 // read once, during creation
  FileRoots fileRoots = FileRoots::system();        // where located bundles are opened and scanned
  std::function<void(const QString& message)> log;  // diagnostics; the text is data
};

// Main thread only: created, read, changed and notified there. Creation reads every stored setting once
// and writes nothing but the one-time copy of undecodable slot or library data. Each setter of a stored setting (all but the sort mode) stores the value, publishes
// it and then writes it at once; setters and saves answer whether the write succeeded, and a failed write
// keeps the new value in memory. Subscribers get the current value at once, then every assignment.
class ProSettingsStore final : public LauncherPreferencesProviding {
 public:
  template <class T>
  using Handler = std::function<void(const T&)>;

  // Null `installedApplicationService` gives a new InstalledApplicationService over `fileRoots`.
  // `defaults` and `executor` must outlive the store.
  ProSettingsStore(UserDefaults& defaults,
                   std::shared_ptr<const InstalledApplicationProviding> installedApplicationService, Executor& executor,
                   ProSettingsStoreEnvironment environment = {});
  ~ProSettingsStore() override;
  ProSettingsStore(const ProSettingsStore&) = delete;
  ProSettingsStore& operator=(const ProSettingsStore&) = delete;

  const SwitcherThemeChoice& switcherThemeChoice() const { return switcherThemeChoice_.get(); }
  bool setSwitcherThemeChoice(SwitcherThemeChoice value);
  [[nodiscard]] Subscription subscribeSwitcherThemeChoice(Handler<SwitcherThemeChoice> h);

  const SwitcherColorMode& switcherColorMode() const { return switcherColorMode_.get(); }
  bool setSwitcherColorMode(SwitcherColorMode value);
  [[nodiscard]] Subscription subscribeSwitcherColorMode(Handler<SwitcherColorMode> h);

  // Publishes only; `saveApplicationSortMode` writes it.
  const ApplicationSortMode& applicationSortMode() const { return applicationSortMode_.get(); }
  void setApplicationSortMode(ApplicationSortMode value);
  [[nodiscard]] Subscription subscribeApplicationSortMode(Handler<ApplicationSortMode> h);

  const QList<LauncherItem>& launcherItems() const { return launcherItems_.get(); }
  bool setLauncherItems(QList<LauncherItem> value);
  [[nodiscard]] Subscription subscribeLauncherItems(Handler<QList<LauncherItem>> h);

  const QList<LauncherAction>& customActionLibraryItems() const { return customActionLibraryItems_.get(); }
  bool setCustomActionLibraryItems(QList<LauncherAction> value);
  [[nodiscard]] Subscription subscribeCustomActionLibraryItems(Handler<QList<LauncherAction>> h);

  // Not stored: empty until the one scan has landed.
  const QList<InstalledApplicationChoice>& availableApplications() const { return availableApplications_.get(); }
  void setAvailableApplications(QList<InstalledApplicationChoice> value);
  [[nodiscard]] Subscription subscribeAvailableApplications(Handler<QList<InstalledApplicationChoice>> h);

  // Not stored: read once during creation.
  const QList<ExternalVolumeChoice>& externalVolumes() const { return externalVolumes_.get(); }
  void setExternalVolumes(QList<ExternalVolumeChoice> value);
  [[nodiscard]] Subscription subscribeExternalVolumes(Handler<QList<ExternalVolumeChoice>> h);

  // "" means none. Also the LauncherPreferencesProviding answers.
  QString preferredBrowserBundleIdentifier() const override { return preferredBrowserBundleIdentifier_.get(); }
  bool setPreferredBrowserBundleIdentifier(QString value);
  [[nodiscard]] Subscription subscribePreferredBrowserBundleIdentifier(Handler<QString> h);

  QString preferredTerminalBundleIdentifier() const override { return preferredTerminalBundleIdentifier_.get(); }
  bool setPreferredTerminalBundleIdentifier(QString value);
  [[nodiscard]] Subscription subscribePreferredTerminalBundleIdentifier(Handler<QString> h);

  // Assigning the map writes it as given; `setCustomApplicationShortcut` keeps one letter per application
  // and one application per letter.
  const CustomApplicationShortcuts& customApplicationShortcuts() const { return customApplicationShortcuts_.get(); }
  bool setCustomApplicationShortcuts(CustomApplicationShortcuts value);
  [[nodiscard]] Subscription subscribeCustomApplicationShortcuts(Handler<CustomApplicationShortcuts> h);

  // Write steps: each writes the current value under its key, replacing what was there.
  bool saveSwitcherThemeChoice();
  bool saveSwitcherColorMode();
  bool saveApplicationSortMode();
  bool saveLauncherItems();
  bool saveCustomActionLibraryItems();
  bool savePreferredBrowserBundleIdentifier();
  bool savePreferredTerminalBundleIdentifier();
  bool saveCustomApplicationShortcuts();

  // Every stored setting back to its default, each through its setter (the sort mode is published, not
  // written). The older slot keys, the offered applications and the volumes stay. True when every write
  // succeeded.
  bool resetToDefaults();

  // Reserves the letter (normalised) for the application, taking it from any other; a letter that
  // normalises to "" removes the reservation. Publishes and writes the map.
  bool setCustomApplicationShortcut(const QString& letter, const QString& bundleIdentifier);
  QStringList availableShortcutLetters() const;
  QList<InstalledApplicationChoice> applicationsWithoutCustomShortcut() const;
  // Sorted by letter, equal letters by name. An application nobody can name is listed under its bundle
  // identifier, so its letter can still be freed.
  QList<AssignedApplicationShortcut> assignedApplicationShortcuts() const;
  QList<InstalledApplicationChoice> availableBrowserApplications() const;
  QList<InstalledApplicationChoice> availableTerminalApplications() const;
  // The name `assignedApplicationShortcuts` shows: the offered list's, else the located bundle's file
  // name, else nothing.
  std::optional<QString> displayNameForBundleIdentifier(const QString& bundleIdentifier) const;

  // The offered list from a scan, the current slots and the custom library.
  QList<InstalledApplicationChoice> buildAvailableApplications(
      const std::vector<InstalledApplicationChoice>& scanned) const;

  UserDefaults& defaults() const { return defaults_; }
  const std::shared_ptr<const InstalledApplicationProviding>& installedApplicationService() const {
    return installedApplicationService_;
  }

 private:
  // Starts the one background scan; its result lands on the main queue.
  void refreshAvailableApplications();
  bool write(const char* key, const QVariant& value);
  void log(const QString& message) const;

  UserDefaults& defaults_;
  const std::shared_ptr<const InstalledApplicationProviding> installedApplicationService_;
  Executor& executor_;
  const ProSettingsStoreEnvironment environment_;
  // Queued work holds this weakly, so a result that lands after the store is gone is dropped.
  const std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

  Published<SwitcherThemeChoice> switcherThemeChoice_{SwitcherThemeChoice::original};
  Published<SwitcherColorMode> switcherColorMode_{SwitcherColorMode::dark};
  Published<ApplicationSortMode> applicationSortMode_{ApplicationSortMode::alphabetical};
  Published<QList<LauncherItem>> launcherItems_;
  Published<QList<LauncherAction>> customActionLibraryItems_;
  Published<QList<InstalledApplicationChoice>> availableApplications_;
  Published<QList<ExternalVolumeChoice>> externalVolumes_;
  Published<QString> preferredBrowserBundleIdentifier_;
  Published<QString> preferredTerminalBundleIdentifier_;
  Published<CustomApplicationShortcuts> customApplicationShortcuts_;
};

}  // namespace quorvix
