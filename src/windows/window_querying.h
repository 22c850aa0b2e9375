// Role interface: the windows of a list of applications.
#pragma once

#include "windows/switcher_window.h"
#include "windows/window_query_request.h"

#include <cstdint>
#include <map>
#include <vector>

namespace quorvix {

using WindowsByProcess = std::map<std::int32_t, std::vector<SwitcherWindow>>;

// Called on a background queue; synchronous and blocking.
class WindowQuerying {
 public:
  virtual ~WindowQuerying() = default;
  virtual WindowsByProcess windows(const std::vector<WindowQueryRequest>& requests) const = 0;
};

}  // namespace quorvix
