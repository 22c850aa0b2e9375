// One window taken from the window server's list, as the window query filters, matches and orders it.
#pragma once

#include "platform/window_server.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvix {

struct CollectedWindow {
  CGWindowID windowID = 0;
  std::int32_t ownerPID = 0;
  QString ownerName;             // trimmed, never empty
  std::optional<QString> title;  // trimmed, never empty when present
  QRectF bounds;                 // as listed (top-left global coordinates); zero when unreadable
  CGSSpaceID spaceID = 0;
  std::optional<int> displayIndex;
  std::optional<int> spaceIndex;
  bool isFullScreen = false;
  bool isCurrentSpace = false;
};

// Trimmed of white space and line breaks at both ends; an empty result is absent.
inline std::optional<QString> normalizedTitle(const std::optional<QString>& title) {
  if (!title) return std::nullopt;
  QString trimmed = title->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

inline bool isTitled(const std::optional<QString>& title) { return normalizedTitle(title).has_value(); }
inline bool isTitled(const CollectedWindow& window) { return isTitled(window.title); }

using CollectedWindows = std::vector<CollectedWindow>;

// "Comes before" tests. Neither is a strict weak order (the area tolerance, names that collate equal
// without being equal): sort with stableMergeSort only.
// Titled first, then the larger area (beyond a tolerance of 1.0), then the higher window number.
bool windowPriorityOrder(const CollectedWindow& a, const CollectedWindow& b);
// Owner name, then title, each in a localized case-insensitive comparison.
bool ownerAndTitleOrder(const CollectedWindow& a, const CollectedWindow& b);

// On a full-screen Space (type 4) one window per owner: the best by titled bonus + area + window number.
CollectedWindows reduceFullScreenSpaceWindows(CollectedWindows windows, std::int64_t spaceType);
// Drops the windows titled "WindowTitleList" unless that would leave nothing.
CollectedWindows removeWindowTitleListWindows(CollectedWindows windows);
// Keeps only the titled windows when there are any.
CollectedWindows preferTitledWindows(CollectedWindows windows);

}  // namespace quorvix
