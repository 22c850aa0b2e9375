// Role interface of the application's single permission object: the published state and its refreshes.
#pragma once

#include "platform/dispatch/published.h"

#include <QStringList>

#include <functional>

namespace quorvix {

struct PermissionState {
  bool hasAccessibilityPermission = false;    // the process is trusted for Accessibility
  bool hasScreenRecordingPermission = false;  // screen capture access is granted

  bool operator==(const PermissionState&) const = default;
};

// System Settings deep links to the privacy panes, tried in order: the pane itself (current and older
// identifiers), then only the Privacy & Security area.
inline const QStringList& accessibilitySettingsURLs() {
  static const QStringList urls{
      QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Accessibility"),
      QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"),
      QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension"),
      QStringLiteral("x-apple.systempreferences:com.apple.preference.security")};
  return urls;
}
inline const QStringList& screenRecordingSettingsURLs() {
  static const QStringList urls{
      QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_ScreenCapture"),
      QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"),
      QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension"),
      QStringLiteral("x-apple.systempreferences:com.apple.preference.security")};
  return urls;
}

// Main thread only. A new state is published at the end of every refresh and request, with both fields,
// also when neither changed; a subscriber gets the current state at once.
class PermissionService {
 public:
  virtual ~PermissionService() = default;

  virtual const PermissionState& state() const = 0;
  [[nodiscard]] virtual Subscription subscribeState(std::function<void(const PermissionState&)> handler) = 0;

  // Returns at once; the new state is published later. Prompts or asks only when told to.
  virtual void refresh(bool promptForAccessibility, bool requestScreenRecording) = 0;
  // The Screen Recording notice's button: runs the hook, then asks for access and, when it is still
  // missing, opens the privacy pane. Returns at once.
  virtual void requestScreenRecordingPermission() = 0;
  // Runs the hook, then opens the first of `urls` that opens; when none does, launches System Settings.
  virtual void openSystemSettings(const QStringList& urls) = 0;
  // Runs before System Settings is opened (the delegate clears the selection and hides the panel).
  virtual void setPrepareToOpenExternalSettings(std::function<void()> hook) = 0;
};

}  // namespace quorvix
