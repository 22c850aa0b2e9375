// The selection animation: 0.2 s ease-in-out keyed by identity, on a test clock.
#include "view/animation_driver.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

class AnimationDriverTest : public ::testing::Test {
 protected:
  double now = 100;
  AnimationDriver driver{[this] { return now; }};
};

TEST_F(AnimationDriverTest, EasesInAndOutOverTwoTenthsOfASecond) {
  EXPECT_EQ(driver.progress("row-1", false), 0);  // first sight: settled, no animation
  EXPECT_FALSE(driver.isAnimating());

  EXPECT_EQ(driver.progress("row-1", true), 0);  // the change starts now
  EXPECT_TRUE(driver.isAnimating());
  now += 0.02;
  const double early = driver.progress("row-1", true);
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 0.1 * 0.5);  // slow start: well behind linear
  now += 0.08;
  EXPECT_NEAR(driver.progress("row-1", true), 0.5, 1e-6);  // symmetric curve: half way at half time
  now += 0.08;
  EXPECT_GT(driver.progress("row-1", true), 0.95);  // slow end
  now += 0.02;
  EXPECT_EQ(driver.progress("row-1", true), 1);
  EXPECT_FALSE(driver.isAnimating());
}

TEST_F(AnimationDriverTest, ReversingMidwayStartsFromTheCurrentValueAndKeysAreIndependent) {
  driver.progress("a", false);
  driver.progress("b", true);
  driver.progress("a", true);
  now += 0.1;
  const double middle = driver.progress("a", true);
  EXPECT_EQ(driver.progress("a", false), middle);  // no jump when the target flips
  now += 0.1;
  EXPECT_LT(driver.progress("a", false), middle);
  now += 0.2;
  EXPECT_EQ(driver.progress("a", false), 0);
  EXPECT_EQ(driver.progress("b", true), 1);  // untouched by the other key

  // A key not asked for since the last sweep is forgotten and starts settled again.
  driver.sweep();
  driver.progress("a", true);
  driver.sweep();
  EXPECT_EQ(driver.progress("b", false), 0);
}

}  // namespace
}  // namespace quorvix
