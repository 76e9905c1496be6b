#include "base/context.h"
#include "targets/modifiers.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/scratch_env.h"

namespace murvendi {
namespace {

struct Rates {
  double low, high, spread;
};

// Lowest and highest share over many calls with the same x.
std::pair<double, double> spread_of(murvendi::Run& run, double (*modifier)(murvendi::Run&, double), double x) {
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 2000; ++i) {
    double s = modifier(run, x);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  return {lo, hi};
}

TEST(Modifiers, ShareRunsFromTheLowRateToTheHighRateWithItsSpread) {
  struct Case {
    Rates r;
    double x_over_max;
  };
  for (Case c : {Case{{15, 30, 5}, 0}, Case{{15, 30, 5}, 1}, Case{{15, 30, 5}, 0.5}, Case{{0.1, 0.1, 10}, 0},
                 Case{{100, 100, 100}, 1}, Case{{40, 10, 2}, 1}, Case{{20, 20, 0.1}, 0.3}}) {
    for (bool fighters : {true, false}) {
      ScratchEnv env;
      murvendi::Run run(env);
      run.rng.state = 99;
      run.MAXFIGH = fighters ? 10000 : 3;
      run.MAXCRED = fighters ? 7 : 1e9;
      double max = fighters ? run.MAXFIGH : run.MAXCRED;
      // The other family's settings must not matter.
      (fighters ? run.cfg.FIGHTERRATELOW : run.cfg.CREDITRATELOW) = c.r.low;
      (fighters ? run.cfg.FIGHTERRATEHIGH : run.cfg.CREDITRATEHIGH) = c.r.high;
      (fighters ? run.cfg.FIGHTERRATERAND : run.cfg.CREDITRATERAND) = c.r.spread;
      (fighters ? run.cfg.CREDITRATELOW : run.cfg.FIGHTERRATELOW) = 77;
      (fighters ? run.cfg.CREDITRATERAND : run.cfg.FIGHTERRATERAND) = 50;
      auto [lo, hi] = spread_of(run, fighters ? FIGHTER_MODIFIER : CREDIT_MODIFIER, c.x_over_max * max);
      double centre = c.r.low + (c.r.high - c.r.low) * c.x_over_max;
      double bottom = (centre - c.r.spread / 2) / 100, top = (centre + c.r.spread / 2) / 100;
      double slack = c.r.spread / 100 * 0.01;  // 2000 draws reach within 1% of both ends
      EXPECT_GE(lo, bottom - 1e-12) << c.r.low << " " << c.r.high << " " << c.x_over_max;
      EXPECT_LT(hi, top + 1e-12);
      EXPECT_LT(lo, bottom + slack);
      EXPECT_GT(hi, top - slack);
    }
  }
}

TEST(Modifiers, DefaultExamples) {
  ScratchEnv env;
  murvendi::Run run(env);
  run.rng.state = 5;
  run.MAXFIGH = 10000;
  auto [lo, hi] = spread_of(run, FIGHTER_MODIFIER, 5000);
  EXPECT_GE(lo, 0.20 - 1e-12);
  EXPECT_LT(hi, 0.25);
  std::tie(lo, hi) = spread_of(run, FIGHTER_MODIFIER, 10000);
  EXPECT_GE(lo, 0.275 - 1e-12);
  EXPECT_LT(hi, 0.325);
}

TEST(Modifiers, EachCallDrawsOneFreshNumberAndAddsTheTermsInOrder) {
  ScratchEnv env;
  murvendi::Run run(env);
  run.rng.state = 2024;
  run.MAXFIGH = 3000;
  run.MAXCRED = 7e6;
  run.cfg.CREDITRATELOW = 12.5;
  for (int i = 0; i < 5; ++i) {
    Rng copy = run.rng;
    double u = copy.uniform();
    double f = FIGHTER_MODIFIER(run, 1234);
    EXPECT_EQ(run.rng.state, copy.state);
    EXPECT_EQ(f, (15.0 - 5.0 / 2 + u * 5.0 + (30.0 - 15.0) * (1234 / 3000.0)) / 100);
    u = copy.uniform();
    double c = CREDIT_MODIFIER(run, 5e6);
    EXPECT_EQ(run.rng.state, copy.state);
    EXPECT_EQ(c, (12.5 - 5.0 / 2 + u * 5.0 + (30.0 - 12.5) * (5e6 / 7e6)) / 100);
  }
}

}  // namespace
}  // namespace murvendi
