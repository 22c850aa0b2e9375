// One entry of an application's "AXWindows" list, and the matching of those entries against the
// windows collected from the window server.
#pragma once

#include "platform/accessibility.h"
#include "platform/ax_element.h"
#include "platform/window_server.h"
#include "windows/collected_window.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace quorvix {

struct AccessibilityWindowSnapshot {
  AXUIElement element;
  std::optional<CGWindowID> windowID;  // from the private window-number function
  std::optional<QString> title;        // "AXTitle", trimmed; absent when unreadable or empty
  std::optional<QRectF> bounds;        // accessibilityFrame
};

using AccessibilityWindowSnapshots = std::vector<AccessibilityWindowSnapshot>;

// Trust checked without ever prompting.
bool isAccessibilityTrusted(Accessibility& accessibility);
// "AXPosition" + "AXSize" as AX point and size values; absent when either cannot be read.
std::optional<QRectF> accessibilityFrame(Accessibility& accessibility, const AXUIElement& element);
// "AXTitle" trimmed; absent when unreadable, not a text or empty.
std::optional<QString> accessibilityTitle(Accessibility& accessibility, const AXUIElement& element);
// The application's "AXWindows" elements; empty on an error or anything but a list of elements.
std::vector<AXUIElement> accessibilityWindowElements(Accessibility& accessibility, std::int32_t processIdentifier);
std::vector<AXUIElement> accessibilityWindowElements(Accessibility& accessibility, const AXUIElement& application);
// Empty when not trusted.
AccessibilityWindowSnapshots accessibilitySnapshots(Accessibility& accessibility, SymbolResolver& symbols,
                                                    std::int32_t processIdentifier);

// Keeps the collected windows the snapshots claim, and every window on a Space where nothing was claimed.
CollectedWindows mergeWithAccessibility(const CollectedWindows& windows,
                                        const AccessibilityWindowSnapshots& snapshots);
// How well a window's title and frame match what is known of it: 100 for an equal title, 40 when
// `candidate` contains `wanted` ignoring case (titles trimmed; an absent or empty one scores 0), and 80
// when all four frame values are within 4 points.
int titleMatchScore(const std::optional<QString>& wanted, const std::optional<QString>& candidate);
bool framesMatch(const QRectF& a, const QRectF& b);
inline constexpr int kFrameMatchScore = 80;
// Title score of the window's title against the snapshot's plus the frame score.
int windowMatchScore(const AccessibilityWindowSnapshot& snapshot, const CollectedWindow& window);
// The best-scoring candidate by title (100 equal, 40 contained) and frame (80 within 4 points); none when
// every candidate scores 0. Candidates are pointers into the collected list, in list order.
std::optional<CGWindowID> bestMatchingWindowID(const AccessibilityWindowSnapshot& snapshot,
                                               const std::vector<const CollectedWindow*>& candidates);
// Without Accessibility windows: per Space, drop untitled windows and full-width strips at the top edge.
CollectedWindows selectWindowsPerSpace(const CollectedWindows& windows);
CollectedWindows selectSpaceGroup(const CollectedWindows& group);

}  // namespace quorvix
