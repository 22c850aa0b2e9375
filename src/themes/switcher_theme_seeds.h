// The twenty built-in seeds, indexed by 2 × choice position + mode position.
#pragma once

#include <cstddef>

#include "themes/switcher_theme.h"

namespace quorvix {

inline constexpr std::size_t switcherThemeSeedCount = 20;

constexpr std::size_t switcherThemeIndex(SwitcherThemeChoice choice, SwitcherColorMode mode) {
  return 2 * static_cast<std::size_t>(choice) + static_cast<std::size_t>(mode);
}

// index below switcherThemeSeedCount.
const SwitcherThemeSeed& builtInSwitcherThemeSeed(std::size_t index);

}  // namespace quorvix
