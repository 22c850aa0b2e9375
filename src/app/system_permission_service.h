// The permission service over the system: Accessibility trust, screen capture access, the privacy panes.
#pragma once

#include "platform/accessibility.h"
#include "platform/dispatch/executor.h"
#include "platform/dispatch/published.h"
#include "platform/screen_capture.h"
#include "platform/workspace.h"
#include "switcher/permission_service.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace quorvix {

inline bool needsOnboarding(const PermissionState& state) { return !state.hasAccessibilityPermission; }

// Main thread only; held in a shared_ptr (pending checks hold it). Checks run on later main turns and
// may overlap; the one that finishes last decides `state`. The platform outlives the service.
class SystemPermissionService final : public PermissionService,
                                      public std::enable_shared_from_this<SystemPermissionService> {
  struct Passkey {};

 public:
  struct Platform {
    Executor& executor;
    Accessibility& accessibility;
    ScreenCaptureAccess& screenCapture;
    Workspace& workspace;
  };

  // The role's deep links, under the names the shell's callers use.
  static const QStringList& accessibilitySettingsURLs() { return quorvix::accessibilitySettingsURLs(); }
  static const QStringList& screenRecordingSettingsURLs() { return quorvix::screenRecordingSettingsURLs(); }
  static constexpr char kSystemSettingsBundleIdentifier[] = "com.apple.systempreferences";

  static std::shared_ptr<SystemPermissionService> create(Platform platform);
  SystemPermissionService(Passkey, Platform platform);

  const PermissionState& state() const override { return state_.get(); }
  [[nodiscard]] Subscription subscribeState(std::function<void(const PermissionState&)> handler) override {
    return state_.subscribe(std::move(handler));
  }
  void refresh(bool promptForAccessibility, bool requestScreenRecording) override;
  void requestScreenRecordingPermission() override;
  void setPrepareToOpenExternalSettings(std::function<void()> hook) override { prepareToOpenExternalSettings_ = std::move(hook); }

  // The onboarding view's appearance: the first one may prompt for Accessibility, later ones only check.
  void requestOnboardingPermissions();
  // Asks for screen capture; when still not granted, opens the Screen Recording pane.
  void requestScreenRecordingAccess();
  // Runs the hook, then opens the first link that parses and opens, else the System Settings application.
  void openSystemSettings(const QStringList& urls) override;
  // With `request` and no access yet, the system's request answers; otherwise a granted preflight is
  // confirmed by a shareable-content query. `done` runs on the main thread.
  void checkScreenRecordingPermission(bool request, std::function<void(bool granted)> done);

  bool hasRequestedOnboardingPermissions() const { return hasRequestedOnboardingPermissions_; }

 private:
  void runPrepareHook();

  Platform platform_;
  Published<PermissionState> state_;
  std::function<void()> prepareToOpenExternalSettings_;
  bool hasRequestedOnboardingPermissions_ = false;
};

}  // namespace quorvix
