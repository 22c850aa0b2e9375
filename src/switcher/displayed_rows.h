// The rows of the current applications and windows pages, as the switcher model builds them.
#pragma once

#include "windows/switcher_application.h"
#include "windows/switcher_window.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvix {

using SwitcherApplicationRef = std::shared_ptr<SwitcherApplication>;

inline constexpr int kApplicationsPerPage = 30;
inline constexpr int kWindowsPerPage = 10;

struct DisplayedApplication {
  SwitcherApplicationRef application;
  QString shortcutCode;
  // The record's bundle identifier holds a reserved letter and that letter is its code.
  bool isAssignedShortcut = false;
};

struct DisplayedWindow {
  SwitcherWindow window;     // as the window query made it; its own code fields are left alone
  QString shortcutCode;      // position within the page: "a" to "j"
  QString fullShortcutCode;  // the application's displayed code followed by shortcutCode
};

// The elements of page `page` (zero-based); empty for a page size below 1 or a page past the end.
template <class T>
std::vector<T> windowPageSlice(int page, int pageSize, const std::vector<T>& list) {
  if (pageSize < 1 || list.empty()) return {};
  const long long n = static_cast<long long>(list.size());
  const long long start = std::max(0LL, std::min(n, static_cast<long long>(page) * pageSize));
  const long long end = std::min(n, start + pageSize);
  return std::vector<T>(list.begin() + start, list.begin() + end);
}

}  // namespace quorvix
