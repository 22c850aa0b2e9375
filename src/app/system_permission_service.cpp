/*
 * Reads the Accessibility and screen capture permissions, publishes them as one state, and leads
 * the user to the system's settings when access is missing. refresh() and
 * requestScreenRecordingPermission() post their work to the executor, and both use
 * checkScreenRecordingPermission() for the screen part. Its callback then sets the published
 * state. The posted tasks and callbacks hold the service strongly, so it lives until they have
 * finished.
 */
#include "app/system_permission_service.h"

#include <QUrl>

namespace quorvix {

std::shared_ptr<SystemPermissionService> SystemPermissionService::create(Platform platform) {
  return std::make_shared<SystemPermissionService>(Passkey{}, platform);
}

SystemPermissionService::SystemPermissionService(Passkey, Platform platform) : platform_(platform) {}

void SystemPermissionService::runPrepareHook() {
  if (prepareToOpenExternalSettings_) prepareToOpenExternalSettings_();
}

// `done` runs before this returns when access is requested or the preflight fails. Only the
// shareable-content path answers later, so callers must cope with both.
void SystemPermissionService::checkScreenRecordingPermission(bool request, std::function<void(bool)> done) {
  ScreenCaptureAccess& capture = platform_.screenCapture;
  const bool preflight = capture.preflightScreenCaptureAccess();
  if (request && !preflight) {
    done(capture.requestScreenCaptureAccess());
    return;
  }
  if (!preflight) {
    done(false);
    return;
  }
  // The completion may come on any thread; the answer is handed back on the main thread.
  Executor& executor = platform_.executor;
  capture.getShareableContent(false, true, [&executor, done = std::move(done)](bool delivered) {
    executor.post([done, delivered] { done(delivered); });
  });
}

void SystemPermissionService::refresh(bool promptForAccessibility, bool requestScreenRecording) {
  platform_.executor.post([self = shared_from_this(), promptForAccessibility, requestScreenRecording] {
    Accessibility& accessibility = self->platform_.accessibility;
    const bool trusted = promptForAccessibility ? accessibility.isProcessTrustedWithOptions(true)
                                                : accessibility.isProcessTrusted();
    self->checkScreenRecordingPermission(requestScreenRecording, [self, trusted](bool screenRecording) {
      // Both answers are set together, so subscribers never see a new Accessibility value beside
      // an old screen recording one.
      self->state_.set(PermissionState{trusted, screenRecording});
    });
  });
}

void SystemPermissionService::requestOnboardingPermissions() {
  if (!hasRequestedOnboardingPermissions_) {
    // Set before the refresh, so every later call takes the path without a prompt. Even the first
    // call prompts only if the last known state lacks Accessibility.
    hasRequestedOnboardingPermissions_ = true;
    refresh(!state().hasAccessibilityPermission, false);
    return;
  }
  refresh(false, false);
}

void SystemPermissionService::requestScreenRecordingPermission() {
  // The hook runs in the caller's turn, ahead of the request. It runs again in
  // openSystemSettings() if access is refused, so it must bear repeated calls.
  runPrepareHook();
  platform_.executor.post([self = shared_from_this()] { self->requestScreenRecordingAccess(); });
}

void SystemPermissionService::requestScreenRecordingAccess() {
  checkScreenRecordingPermission(true, [self = shared_from_this()](bool granted) {
    // Starts from the state at the time of the answer, so only the screen recording field changes.
    PermissionState next = self->state();
    next.hasScreenRecordingPermission = granted;
    self->state_.set(next);
    if (!granted) self->openSystemSettings(screenRecordingSettingsURLs());
  });
}

void SystemPermissionService::openSystemSettings(const QStringList& urls) {
  runPrepareHook();
  Workspace& workspace = platform_.workspace;
  for (const QString& text : urls) {
    const QUrl url(text, QUrl::StrictMode);
    // A text without a scheme can still parse as a relative URL, so it is skipped as well.
    if (!url.isValid() || url.scheme().isEmpty()) continue;
    if (workspace.openURL(url)) return;
  }
  // Reached only when no link could be opened.
  if (const auto application =
          workspace.urlForApplicationWithBundleIdentifier(QString::fromLatin1(kSystemSettingsBundleIdentifier)))
    workspace.openApplication(*application, WorkspaceOpenConfiguration{true});
}

}  // namespace quorvix
