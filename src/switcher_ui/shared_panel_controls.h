// Controls both switcher panels share: the pagination bar, the letter-code badge and the empty state.
#pragma once

#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <functional>
#include <optional>

namespace quorvix {

struct PaginationArrowButton {
  QString systemName;  // "arrow.left" or "arrow.right"
  bool isEnabled = false;
  bool isFocused = false;
  std::function<void()> action;

  View body(const SwitcherViewEnvironment& env) const;
};

// Asks for currentPage - 1, currentPage + 1 or a page's own index; never clamps (the arrows are disabled at
// the ends). Below two pages it is invisible and lets clicks through, but keeps its size.
struct PaginationBarView {
  int currentPage = 0;
  int pageCount = 0;
  bool isFocused = false;
  std::function<void(int)> onPageChange;

  View body(const SwitcherViewEnvironment& env) const;
};

enum class ShortcutBadgeStyle { standard, windowPrimary };

struct ShortcutBadgeView {
  QString shortcut;
  bool isAssigned = false;
  ShortcutBadgeStyle style = ShortcutBadgeStyle::standard;
  std::optional<QString> helpText;

  View body(const SwitcherViewEnvironment& env) const;
};

struct EmptyStateView {
  QString title;
  QString subtitle;
  QString icon;  // a system symbol name, or an image asset of the bundle
  bool isSystemIcon = true;

  View body(const SwitcherViewEnvironment& env) const;
};

}  // namespace quorvix
