/*
 * Answers access questions from the desktop's current permission and keeps a log of the calls. The
 * mutex guards the log, the request count and the content fault, while the permission is read from
 * the desktop after the mutex is released.
 */
#include "platform/sim/sim_screen_capture.h"

#include "platform/sim/sim_desktop.h"

namespace quorvix::sim {

bool SimScreenCapture::granted() const {
  return desktop_.withState([](const DesktopState& s) { return s.permissions.screenRecordingGranted; });
}

bool SimScreenCapture::preflightScreenCaptureAccess() {
  {
    std::lock_guard lock(mutex_);
    calls_.append(QStringLiteral("preflight"));
  }
  return granted();
}

// Asking does not change the permission; it only adds to the count and the log.
bool SimScreenCapture::requestScreenCaptureAccess() {
  {
    std::lock_guard lock(mutex_);
    ++requests_;
    calls_.append(QStringLiteral("request"));
  }
  return granted();
}

void SimScreenCapture::getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                                           std::function<void(bool)> completion) {
  bool fails = false;
  {
    std::lock_guard lock(mutex_);
    calls_.append(QStringLiteral("shareableContent(excludingDesktop: %1, onScreenOnly: %2)")
                      .arg(excludingDesktopWindows ? "true" : "false", onScreenWindowsOnly ? "true" : "false"));
    fails = contentFails_;
  }
  // Called without the mutex held, so the completion may itself call calls() or requests(). The
  // fault is the value copied when the call was logged.
  completion(granted() && !fails);
}

void SimScreenCapture::setShareableContentFails(bool fails) {
  std::lock_guard lock(mutex_);
  contentFails_ = fails;
}

int SimScreenCapture::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

QStringList SimScreenCapture::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace quorvix::sim
