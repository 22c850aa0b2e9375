// What the switcher model asks of the window query for one application.
#pragma once

#include "platform/workspace.h"

#include <QString>

namespace quorvix {

struct WindowQueryRequest {
  RunningApplicationRef application;
  QString appShortcutCode;  // prefix of each window's fullShortcutCode
  bool allowsScreenCaptureMetadata = false;  // Screen Recording is granted
};

}  // namespace quorvix
