#include "targets/weights.h"

#include <cmath>
#include <numbers>

namespace murvendi {

double DOUBLE_CHANCE(double a, double b, double f) {
  // (a / b) to the power ln 2 / ln f rather than exp(ln(a / b) / ln f * ln 2):
  // the same weight, but the exponent is exactly 1 for f = 2 and 0.5 for
  // f = 4, so whole ratios give whole weights instead of falling a hair
  // short of them (5 x LOWERLIMIT would otherwise weigh 4.999..., truncated 4).
  return std::pow(a / b, std::numbers::ln2 / std::log(f));
}

double whole_weight(double w) { return w < 2000000000.0 ? std::trunc(w) : w; }

double draw_point(Rng& rng, double* total) {
  if (*total < 1.0) *total = 1.0;
  return rng.uniform() * *total + 1.0;
}

}  // namespace murvendi
