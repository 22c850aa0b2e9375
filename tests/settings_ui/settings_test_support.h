// A settings window over a real store: recording defaults, a fixed list of installed applications, a
// fake permission service, recorded usage signals and the simulated workspace, all on virtual time.
#pragma once

#include "launcher/pro_settings_store.h"
#include "launcher/store/store_test_support.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_desktop.h"
#include "settings_ui/pro_settings_view.h"
#include "support/fakes/fake_permission_service.h"
#include "switcher/settings_telemetry_tracking.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace quorvix::test {

// Gives settings tests a ProSettingsView over a real ProSettingsStore whose surroundings are
// recorded or simulated. SettingsHarness owns those surroundings, creates the store on the first
// call to store() or makeView(), and passes the same objects to each view. Defaults therefore have
// to be seeded before that first call, and the harness has to outlive its views. Usage signals
// become plain strings, so a test can compare their order and number in one list.
class RecordingSettingsTelemetry final : public SettingsTelemetryTracking {
 public:
  void trackSettingsOpened() override { sent_.push_back(QStringLiteral("settings.opened")); }
  void trackOrderingChanged(ApplicationSortMode mode) override {
    sent_.push_back(QStringLiteral("ordering.changed ") + rawValue(mode));
  }
  const QStringList& sent() const { return sent_; }

 private:
  QStringList sent_;
};

// The two empty strings stay unset, which lets a test see what normalising fills in.
inline LauncherAction openApplicationAction(const QString& id, const QString& shortcut, const QString& bundleIdentifier,
                                            const QString& title = QStringLiteral("App")) {
  return {id, shortcut, title, QString(), QString(), LauncherAction::Command::openApplication(bundleIdentifier)};
}

// Mixes browsers, a terminal and two other applications, so tests can tell what the pickers filter
// out.
inline const std::vector<InstalledApplicationChoice>& defaultInstalledApplications() {
  static const std::vector<InstalledApplicationChoice> apps = {
      {"com.google.Chrome", "Google Chrome"}, {"org.mozilla.firefox", "Firefox"},
      {"com.apple.Safari", "Safari"},         {"com.apple.Terminal", "Terminal"},
      {"com.apple.Notes", "Notes"},           {"com.apple.mail", "Mail"},
  };
  return apps;
}

class SettingsHarness {
 public:
  explicit SettingsHarness(std::vector<InstalledApplicationChoice> installed = defaultInstalledApplications())
      : installed_(std::make_shared<FixedInstalledApplications>(std::move(installed))) {}

  // The store is made on first use, after a test had the chance to seed the defaults.
  ProSettingsStore& store() {
    if (!store_) {
      // Runs the executor until idle before handing out the store, so work queued during
      // construction is finished when a test reads it.
      store_ = std::make_unique<ProSettingsStore>(defaults, installed_, executor);
      executor.runAllJobs();
      executor.runUntilIdle();
    }
    return *store_;
  }

  // Each call builds a separate view over the same store, as when the window is opened again.
  std::unique_ptr<ProSettingsView> makeView(SettingsSection section = SettingsSection::general,
                                            QVariantMap bundleInfo = {}) {
    return std::make_unique<ProSettingsView>(
        ProSettingsViewServices{store(), permissions, telemetry, desktop, executor,
                                QUrl(QStringLiteral("https://quorvix.example/privacy")), std::move(bundleInfo),
                                QImage()},
        section);
  }

  // Reads behind the recorder, so it shows what was really kept and not what the store believes.
  std::optional<QString> storedString(const char* key) const { return defaults.inner.string(QLatin1String(key)); }

  RecordingUserDefaults defaults;
  ManualExecutor executor;
  sim::SimDesktop desktop;
  FakePermissionService permissions;
  RecordingSettingsTelemetry telemetry;

 private:
  std::shared_ptr<FixedInstalledApplications> installed_;
  // Declared last and so destroyed first, while the defaults and the executor it was built on
  // still exist.
  std::unique_ptr<ProSettingsStore> store_;
};

}  // namespace quorvix::test
