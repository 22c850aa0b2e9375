// Screen capture access on the simulated desktop: granted as the scenario's permissions say.
#pragma once

#include "platform/screen_capture.h"

#include <QStringList>

#include <mutex>

namespace quorvix::sim {

class SimDesktop;

// The request answers the current grant (the user decides later, in the System Settings pane). The
// shareable-content query completes at once, on the calling thread.
class SimScreenCapture final : public ScreenCaptureAccess {
 public:
  explicit SimScreenCapture(SimDesktop& desktop) : desktop_(desktop) {}

  bool preflightScreenCaptureAccess() override;
  bool requestScreenCaptureAccess() override;
  void getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                           std::function<void(bool delivered)> completion) override;

  // While set, the content query fails even with access granted.
  void setShareableContentFails(bool fails);
  int requests() const;
  // "preflight", "request", "shareableContent(excludingDesktop: false, onScreenOnly: true)", in order.
  QStringList calls() const;

 private:
  bool granted() const;

  SimDesktop& desktop_;
  mutable std::mutex mutex_;
  bool contentFails_ = false;
  int requests_ = 0;
  QStringList calls_;
};

}  // namespace quorvix::sim
