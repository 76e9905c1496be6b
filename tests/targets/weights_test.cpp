#include "targets/weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace murvendi {
namespace {

TEST(WeightedWalk, FindsTheFirstRunningSumThatReachesTheDrawPoint) {
  std::vector<double> w(5000, 0.0);
  w[10 - 1] = 3;
  w[20 - 1] = 5;
  struct Case {
    double r;
    std::size_t sector;
  };
  for (Case c : {Case{1.0, 10}, Case{3.0, 10}, Case{3.5, 20}, Case{8.0, 20}, Case{8.5, 0}}) {
    EXPECT_EQ(weighted_walk(w, c.r), c.sector) << "draw point " << c.r;
  }
}

TEST(WeightedWalk, OverListEntriesAndAnEmptyList) {
  std::vector<double> w{20, 5};
  EXPECT_EQ(weighted_walk(w, 20.0), 1u);
  EXPECT_EQ(weighted_walk(w, 20.5), 2u);
  EXPECT_EQ(weighted_walk(w, 25.0), 2u);
  EXPECT_EQ(weighted_walk(w, 25.5), 0u);
  EXPECT_EQ(weighted_walk(std::vector<double>{}, 1.0), 0u);
  // An entry of weight 0 is never drawn, even at the lowest draw point.
  EXPECT_EQ(weighted_walk(std::vector<double>{0, 1}, 1.0), 2u);
}

TEST(DoubleChance, DoublesEachTimeTheAmountGrowsByTheFactor) {
  EXPECT_EQ(DOUBLE_CHANCE(31e6, 31e6, 2), 1.0);
  EXPECT_EQ(DOUBLE_CHANCE(7, 7, 4), 1.0);
  // f = 2: the ratio itself; f = 4: its square root.
  EXPECT_DOUBLE_EQ(DOUBLE_CHANCE(70e6, 31e6, 2), 70.0 / 31.0);
  EXPECT_DOUBLE_EQ(DOUBLE_CHANCE(20, 1, 4), std::sqrt(20.0));
  EXPECT_DOUBLE_EQ(DOUBLE_CHANCE(80, 10, 8), 2.0);
  EXPECT_DOUBLE_EQ(DOUBLE_CHANCE(1000, 1, 10), 8.0);  // three factors of 10
}

TEST(DoubleChance, FollowsTheFormulaAwayFromWholeNumbers) {
  struct Case {
    double a, b, f;
    double weight;  // 2 to the power log base f of a / b, to 40 digits
  };
  // The weights in decimal arithmetic, apart from the program:
  //   from decimal import Decimal as D, getcontext; getcontext().prec = 40
  //   ((D(a) / D(b)).ln() / D(f).ln() * D(2).ln()).exp()
  // The program computes in doubles, a few rounding steps away at most.
  // From 2,000,000,000 on a result is used as it is: 2,000,000,000.5 by a
  // factor of 2 keeps its half.
  for (Case c : {Case{70e6, 31e6, 2, 2.258064516129032258}, Case{20 * 31e6, 31e6, 4, 4.472135954999579393},
                 Case{255000, 1, 10, 42.41610320271504840}, Case{7e9, 31e6, 1.1, 131112421728226159.1},
                 Case{12345, 1, 1.7, 221115.1011616664171}, Case{101, 1, 1.1, 377145701517987.4598},
                 Case{2000000000.5, 1, 2, 2000000000.5}}) {
    EXPECT_NEAR(DOUBLE_CHANCE(c.a, c.b, c.f), c.weight, c.weight * 1e-13) << c.a << " / " << c.b << " by " << c.f;
  }
}

TEST(DoubleChance, WholeRatiosGiveWholeWeightsAfterTruncation) {
  EXPECT_EQ(whole_weight(DOUBLE_CHANCE(20 * 31e6, 31e6, 4)), 4.0);
  EXPECT_EQ(whole_weight(DOUBLE_CHANCE(70e6, 31e6, 2)), 2.0);
  // Exact multiples must not fall a hair short of their weight: the plain
  // formula in doubles gives 4 for five times the base, 7 for eight.
  for (int r = 1; r <= 1000; ++r) {
    EXPECT_EQ(whole_weight(DOUBLE_CHANCE(r * 1000.0, 1000.0, 2)), r) << r;
    EXPECT_EQ(whole_weight(DOUBLE_CHANCE(double(r) * r, 1.0, 4)), r) << r;
  }
  // The desertion's default factor 10: 10 fighters weigh 2, 100 weigh 4.
  double w = 1;
  for (double fighters = 1; fighters <= 1e9; fighters *= 10, w *= 2) {
    EXPECT_EQ(whole_weight(DOUBLE_CHANCE(fighters, 1, 10)), w) << fighters;
  }
  EXPECT_EQ(whole_weight(DOUBLE_CHANCE(40e6, 1000, 2)), 40000.0);
}

TEST(WholeWeight, TruncatesBelowTwoBillionOnly) {
  EXPECT_EQ(whole_weight(4.47), 4.0);
  EXPECT_EQ(whole_weight(1999999999.9), 1999999999.0);
  EXPECT_EQ(whole_weight(2000000000.5), 2000000000.5);
  EXPECT_EQ(whole_weight(5e20), 5e20);
}

TEST(DrawPoint, LiesInOneToTotalPlusOneAndRaisesASmallTotal) {
  // Seed 77 draws 0.857552, 0.727918, 0.546481 first (support/seeds.h):
  // points u x 8 + 1.
  Rng rng{77};
  for (double point : {7.860417433083057, 6.823341276496649, 5.371851259842515}) {
    double total = 8;
    EXPECT_DOUBLE_EQ(draw_point(rng, &total), point);
  }
  for (int i = 0; i < 200; ++i) {
    Rng copy = rng;
    copy.uniform();
    double total = 8;
    double r = draw_point(rng, &total);
    EXPECT_EQ(rng.state, copy.state);  // one draw per point
    EXPECT_GE(r, 1.0);
    EXPECT_LT(r, 9.0);
  }
  double total = 0.0;
  double r = draw_point(rng, &total);
  EXPECT_EQ(total, 1.0);
  EXPECT_GE(r, 1.0);
  EXPECT_LT(r, 2.0);
}

}  // namespace
}  // namespace murvendi
