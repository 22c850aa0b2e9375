// The right panel: the selected application's header, its current page of windows with their context badges,
// the Screen Recording notice and the pager; an empty state without an application or without windows.
#pragma once

#include "switcher/displayed_rows.h"
#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <functional>
#include <vector>

namespace quorvix {

enum class WindowContextBadgeKind { display, space, fullScreen };

struct WindowContextBadge {
  QString label;
  WindowContextBadgeKind kind;
  QString helpText;
  bool operator==(const WindowContextBadge&) const = default;
};

// The display badge, then the full-screen badge or else the Space badge; none without the values.
std::vector<WindowContextBadge> windowContextBadges(const SwitcherWindow& window);

// "1 open window"; any other count "N open windows".
QString windowCountText(int count);

// The orange of the Screen Recording notice.
ViewColor windowTitlePermissionNoticeAccent();

struct WindowsPanelView {
  SwitcherApplicationRef application;  // none when no application is selected
  std::vector<DisplayedWindow> windows;
  bool showsWindowTitlePermissionNotice = false;
  int currentPage = 0;
  int pageCount = 0;
  bool isFocused = false;
  std::function<void(int)> onPageChange;
  std::function<void(const SwitcherWindow&)> onWindowTap;
  std::function<void()> onEnableWindowTitlePermission;

  View body(const SwitcherViewEnvironment& env) const;
};

}  // namespace quorvix
