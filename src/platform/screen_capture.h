// Screen capture access: the preflight, the system's request to the user and the shareable-content query.
#pragma once

#include <functional>

namespace quorvix {

class ScreenCaptureAccess {
 public:
  virtual ~ScreenCaptureAccess() = default;

  // Whether access is granted; never asks the user. Main thread.
  virtual bool preflightScreenCaptureAccess() = 0;
  // Asks the user (the first time) and answers whether access is granted now. Main thread.
  virtual bool requestScreenCaptureAccess() = 0;
  // Queries the shareable content; `completion` gets true when content was delivered and false on an
  // error. It is called exactly once, on any thread, possibly before this returns.
  virtual void getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                                   std::function<void(bool delivered)> completion) = 0;
};

}  // namespace quorvix
