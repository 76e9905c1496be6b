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
  return draw_point_at(rng.uniform(), *total);
}

double draw_point_at(double u, double total) { return u * total + 1.0; }

WalkChances walk_chances(std::span<const double> weights) {
  double total = 0.0;
  for (double w : weights) total += w;
  if (total < 1.0) total = 1.0;
  // The draw point is uniform on [1, total + 1); the walk gives entry i
  // the points above the running sum before it, up to the sum after it.
  const double lo = draw_point_at(0.0, total), hi = lo + total;
  WalkChances c;
  c.entry.reserve(weights.size());
  double before = 0.0;
  for (double w : weights) {
    double after = before + w;
    double from = before > lo ? before : lo, to = after < hi ? after : hi;
    double share = to > from ? (to - from) / total : 0.0;
    c.entry.push_back(share);
    before = after;
  }
  double from = before > lo ? before : lo;
  c.none = hi > from ? (hi - from) / total : 0.0;
  return c;
}

}  // namespace murvendi
