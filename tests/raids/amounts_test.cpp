/*
 * Pins the rounding and the limits that turn a raid's share into a whole amount of fighters or
 * credits.
 */
#include "raids/amounts.h"

#include <gtest/gtest.h>

namespace murvendi {
namespace {

TEST(Amounts, FightersAreTruncatedAtLeastOneAndAtMostWhatIsHeld) {
  struct Case {
    double share;
    std::int32_t held;
    double taken;
  };
  // -0.04 of 50 is -2 and is raised to 1; 0.28 of 6 is 1.68 and drops to 1; 1.5 of 100 stops at
  // the 100 held.
  for (Case c : {Case{0.3, 100, 30}, Case{0.2999, 100, 29}, Case{0.28, 6, 1}, Case{0.001, 6, 1},
                 Case{-0.04, 50, 1}, Case{1.5, 100, 100}, Case{1.0, 100, 100}, Case{1.2, 2147483647, 2147483647},
                 Case{0.3, 1, 1}}) {
    EXPECT_EQ(fighter_amount(c.share, c.held), c.taken) << c.share << " of " << c.held;
  }
}

TEST(Amounts, CreditsAreCappedAtTwoBillionThenTruncated) {
  struct Case {
    double share;
    double held;
    double taken;
  };
  // 0.125 of 20e9 is 2.5e9, over the cap. 1.3 of 1000.7 stops at the 1000.7 held, then truncates
  // to 1000.
  for (Case c : {Case{0.125, 20e9, 2e9}, Case{0.3, 3000, 900}, Case{0.2, 1000.7, 200}, Case{1.3, 1000.7, 1000},
                 Case{-1.0, 5000, 1}, Case{0.5, 1e300, 2e9}, Case{0.5, 4000000001.0, 2000000000},
                 Case{0.49999, 4000000001.0, 1999960000}}) {
    EXPECT_EQ(credit_amount(c.share, c.held), c.taken) << c.share << " of " << c.held;
  }
}

}  // namespace
}  // namespace murvendi
