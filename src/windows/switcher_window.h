// One window as the switcher lists it: an immutable value made by the window query or from fixture data.
#pragma once

#include "platform/ax_element.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace quorvix {

// The title shown for a window without a usable title.
inline const QString kWindowTitleUnavailable = QStringLiteral("Window title unavailable");

struct SwitcherWindow {
  QUuid id = QUuid::createUuid();  // new for every record made; copies keep it
  AXUIElement accessibilityElement;  // null when the query could attach none
  std::optional<std::int32_t> processIdentifier;
  std::optional<std::uint32_t> windowServerID;
  std::optional<int> displayIndex;  // 1-based
  std::optional<std::uint64_t> spaceID;
  std::optional<int> spaceIndex;  // 1-based among the display's ordinary Spaces
  bool isFullScreen = false;
  bool isCurrentSpace = false;
  std::optional<QRectF> bounds;  // global, origin at the top left of the main display
  QString title = kWindowTitleUnavailable;
  QString subtitle;
  QString shortcutCode;
  QString fullShortcutCode;
  std::optional<QImage> appIcon;
  bool isMock = false;
  bool isTitleUnavailable = false;
  std::optional<QString> activationMessage;
};

}  // namespace quorvix
