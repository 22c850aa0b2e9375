// Truncation toward zero that stays defined outside the integer's range.
#include "platform/saturating_truncate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quorvix {
namespace {

// Runs one table of doubles through the conversion to three integer types. Fractions are dropped
// toward zero, finite values beyond a type's range stop at its nearest limit, and infinities and
// NaN give 0.
TEST(SaturatingTruncateTest, TruncatesTowardZeroAndSaturatesAtTheLimits) {
  constexpr auto min64 = std::numeric_limits<std::int64_t>::min();
  constexpr auto max64 = std::numeric_limits<std::int64_t>::max();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // One value can fit one type and saturate another: 1e19 is above the signed 64-bit maximum,
  // about 9.22e18, but below the unsigned one, about 1.84e19, so only the unsigned column keeps
  // it. For unsigned results -1.9 gives 0.
  const struct {
    double value;
    std::int64_t signed64;
    std::uint64_t unsigned64;
    std::int32_t signed32;
  } cases[] = {
      {1.9, 1, 1, 1},
      {-1.9, -1, 0, -1},
      {-0.0, 0, 0, 0},
      {3e9, 3000000000, 3000000000u, std::numeric_limits<std::int32_t>::max()},
      {-3e9, -3000000000, 0, std::numeric_limits<std::int32_t>::min()},
      {1e19, max64, 10000000000000000000u, std::numeric_limits<std::int32_t>::max()},
      {1e300, max64, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int32_t>::max()},
      {-1e300, min64, 0, std::numeric_limits<std::int32_t>::min()},
      {inf, 0, 0, 0},
      {-inf, 0, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(saturatingTruncate<std::int64_t>(c.value), c.signed64);
    EXPECT_EQ(saturatingTruncate<std::uint64_t>(c.value), c.unsigned64);
    EXPECT_EQ(saturatingTruncate<std::int32_t>(c.value), c.signed32);
  }
}

}  // namespace
}  // namespace quorvix
