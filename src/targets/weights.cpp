#include "targets/weights.h"

#include <cmath>
#include <numbers>

namespace murvendi {

double DOUBLE_CHANCE(double a, double b, double f) {
  double q = std::log(a / b);
  double d = std::log(f);
  return std::exp(q / d * std::numbers::ln2);
}

double whole_weight(double w) { return w < 2000000000.0 ? std::trunc(w) : w; }

double draw_point(Rng& rng, double* total) {
  if (*total < 1.0) *total = 1.0;
  return rng.uniform() * *total + 1.0;
}

}  // namespace murvendi
