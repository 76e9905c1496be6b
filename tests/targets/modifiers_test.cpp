#include "targets/modifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace murvendi {
namespace {

// What the modifiers read and draw from.
struct Parts {
  Config cfg;
  Survey survey;
  Rng rng;
};

struct Rates {
  double low, high, spread;
};

// Lowest and highest share over many calls with the same x.
std::pair<double, double> spread_of(Parts& run, double (*modifier)(const Config&, const Survey&, Rng&, double),
                                    double x) {
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 2000; ++i) {
    double s = modifier(run.cfg, run.survey, run.rng, x);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  return {lo, hi};
}

TEST(Modifiers, ShareRunsFromTheLowRateToTheHighRateWithItsSpread) {
  struct Case {
    Rates r;
    double x_over_max;
    double bottom, top;  // the share's range: its centre on the line from low to high, spread around it
  };
  for (Case c : {Case{{15, 30, 5}, 0, 0.125, 0.175}, Case{{15, 30, 5}, 1, 0.275, 0.325},
                 Case{{15, 30, 5}, 0.5, 0.20, 0.25}, Case{{0.1, 0.1, 10}, 0, -0.049, 0.051},
                 Case{{100, 100, 100}, 1, 0.5, 1.5}, Case{{40, 10, 2}, 1, 0.09, 0.11},
                 Case{{20, 20, 0.1}, 0.3, 0.1995, 0.2005}}) {
    for (bool fighters : {true, false}) {
      Parts run;
      run.rng.state = 99;
      run.survey.MAXFIGH = fighters ? 10000 : 3;
      run.survey.MAXCRED = fighters ? 7 : 1e9;
      double max = fighters ? run.survey.MAXFIGH : run.survey.MAXCRED;
      // The other family's settings must not matter.
      (fighters ? run.cfg.FIGHTERRATELOW : run.cfg.CREDITRATELOW) = c.r.low;
      (fighters ? run.cfg.FIGHTERRATEHIGH : run.cfg.CREDITRATEHIGH) = c.r.high;
      (fighters ? run.cfg.FIGHTERRATERAND : run.cfg.CREDITRATERAND) = c.r.spread;
      (fighters ? run.cfg.CREDITRATELOW : run.cfg.FIGHTERRATELOW) = 77;
      (fighters ? run.cfg.CREDITRATERAND : run.cfg.FIGHTERRATERAND) = 50;
      auto [lo, hi] = spread_of(run, fighters ? FIGHTER_MODIFIER : CREDIT_MODIFIER, c.x_over_max * max);
      double slack = c.r.spread / 100 * 0.01;  // 2000 draws reach within 1% of both ends
      EXPECT_GE(lo, c.bottom - 1e-12) << c.r.low << " " << c.r.high << " " << c.x_over_max;
      EXPECT_LT(hi, c.top + 1e-12);
      EXPECT_LT(lo, c.bottom + slack);
      EXPECT_GT(hi, c.top - slack);
    }
  }
}

TEST(Modifiers, DefaultExamples) {
  Parts run;
  run.rng.state = 5;
  run.survey.MAXFIGH = 10000;
  auto [lo, hi] = spread_of(run, FIGHTER_MODIFIER, 5000);
  EXPECT_GE(lo, 0.20 - 1e-12);
  EXPECT_LT(hi, 0.25);
  std::tie(lo, hi) = spread_of(run, FIGHTER_MODIFIER, 10000);
  EXPECT_GE(lo, 0.275 - 1e-12);
  EXPECT_LT(hi, 0.325);
}

TEST(Modifiers, EachCallDrawsOneFreshNumberAndAddsTheTermsInOrder) {
  Parts run;
  run.rng.state = 2024;
  run.survey.MAXFIGH = 3000;
  run.survey.MAXCRED = 7e6;
  run.cfg.CREDITRATELOW = 12.5;
  // Seed 2024 draws these in turn (support/seeds.h); the fighter share of
  // 1234 out of 3000 is (12.5 + 5u + 15 x 0.41133) / 100, the credit share
  // of 5,000,000 out of 7,000,000 (10 + 5u + 17.5 x 0.71429) / 100, worked
  // out in Python in the order of the terms.
  struct Pair {
    double u_fighters, fighter_share, u_credits, credit_share;
  };
  for (Pair p : {Pair{0.66206347, 0.21980317338909955, 0.09900712, 0.22995035585481674},
                 Pair{0.78802023, 0.2261010115764104, 0.88831666, 0.2694158331840299},
                 Pair{0.52707128, 0.21305356405517087, 0.74833725, 0.26241686248686164},
                 Pair{0.70773349, 0.22208667450193317, 0.77575714, 0.2637878571986221},
                 Pair{0.49349925, 0.21137496262397618, 0.40929703, 0.24546485140454025}}) {
    Rng copy = run.rng;
    copy.uniform();
    EXPECT_EQ(FIGHTER_MODIFIER(run.cfg, run.survey, run.rng, 1234), p.fighter_share) << "u " << p.u_fighters;
    EXPECT_EQ(run.rng.state, copy.state);  // one draw
    copy.uniform();
    EXPECT_EQ(CREDIT_MODIFIER(run.cfg, run.survey, run.rng, 5e6), p.credit_share) << "u " << p.u_credits;
    EXPECT_EQ(run.rng.state, copy.state);
  }
}

}  // namespace
}  // namespace murvendi
