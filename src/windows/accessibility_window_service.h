// The window query: each application's windows from the window server (placed on displays and Spaces,
// matched against its Accessibility windows) when Screen Recording allows, else from Accessibility alone.
#pragma once

#include "platform/accessibility.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/accessibility_window_snapshot.h"
#include "windows/collected_window.h"
#include "windows/window_querying.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvix {

// The OS the query talks to. Not owned; each must outlive the service and be callable from any thread.
struct WindowQueryPlatform {
  WindowServer* windowServer = nullptr;
  Accessibility* accessibility = nullptr;
  SymbolResolver* symbols = nullptr;  // SkyLight and HIServices
};

using CollectedWindowsByProcess = std::unordered_map<std::int32_t, CollectedWindows>;
using CollectedWindowsBySpace = std::unordered_map<CGSSpaceID, CollectedWindows>;
using WindowQueryRequestsByProcess = std::unordered_map<std::int32_t, const WindowQueryRequest*>;

struct WindowTitleAndSubtitle {
  QString title;
  QString subtitle;
};

struct CollectedWindowTitle {
  QString title;
  QString subtitle;
  bool isTitleUnavailable = false;
};

// Holds only the platform it talks to; nothing is kept between queries, so concurrent queries are safe.
class AccessibilityWindowService final : public WindowQuerying {
 public:
  explicit AccessibilityWindowService(WindowQueryPlatform platform) : platform_(platform) {}

  WindowsByProcess windows(const std::vector<WindowQueryRequest>& requests) const override;

  // The window-server half: every requested process's collected windows in final order.
  CollectedWindowsByProcess collectWindows(const WindowQueryRequestsByProcess& requests) const;
  CollectedWindowsBySpace readWindowList(CGSConnectionID connection,
                                         const std::unordered_set<std::int32_t>& processIdentifiers) const;

  std::vector<SwitcherWindow> makeSwitcherWindows(const CollectedWindows& windows,
                                                  const RunningApplication& application,
                                                  const QString& appShortcutCode) const;
  std::vector<SwitcherWindow> makeAccessibilityOnlyWindows(const RunningApplication& application,
                                                           const QString& appShortcutCode) const;

 private:
  WindowQueryPlatform platform_;
};

CollectedWindowTitle titleForCollectedWindow(const CollectedWindow& window, const RunningApplication& application);
WindowTitleAndSubtitle titleAndSubtitle(const QString& title, const std::optional<QString>& bundleIdentifier,
                                        const QString& fallbackSubtitle);
// 1-based position, among the screens ordered by minimum x then minimum y, of the screen the frame overlaps
// most (the first such screen on a tie); frames are compared as given, without converting coordinates.
std::optional<int> displayIndexForFrame(const std::optional<QRectF>& frame, const QList<QRectF>& screenFrames);

}  // namespace quorvix
