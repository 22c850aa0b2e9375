// The left panel: the current page of running applications in up to three columns, a header and the pager.
#pragma once

#include "switcher/displayed_rows.h"
#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace quorvix {

struct ApplicationsPanelView {
  std::vector<DisplayedApplication> applications;
  std::optional<QUuid> selectedApplicationID;
  int totalApplications = 0;
  int currentPage = 0;
  int pageCount = 0;
  bool isFocused = false;
  std::function<void(const SwitcherApplication&)> onTap;
  std::function<void(int)> onPageChange;
  int defaultRowSize = 10;
  qreal itemHeight = 46;

  View body(const SwitcherViewEnvironment& env) const;
};

// "Press c to switch to app" below two windows, "Press c to see the windows" from two on.
QString applicationBadgeHelpText(const QString& shortcutCode, size_t windowCount);
// "99+" above 99, otherwise the count.
QString windowCountBadgeText(int count);

}  // namespace quorvix
