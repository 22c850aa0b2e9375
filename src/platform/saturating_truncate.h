// Truncation toward zero of a floating-point value into an integer type, defined for every input.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace quorvix {

// Values beyond the type's range give its nearest limit; non-finite values give 0.
template <std::integral Integer>
Integer saturatingTruncate(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr Integer low = std::numeric_limits<Integer>::min();
  constexpr Integer high = std::numeric_limits<Integer>::max();
  if (value <= static_cast<double>(low)) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<Integer>(value);
}

}  // namespace quorvix
