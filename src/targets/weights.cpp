#include "targets/weights.h"

#include <cmath>

namespace murvendi {

DoubleChance::DoubleChance(double f) : ln_f(std::log(f)) {}

double DoubleChance::operator()(double a, double b) const {
  // exp(ln(a / b) / ln f x LN2). In doubles the result of a whole power
  // falls a hair short now and then (five times the base with a factor of
  // 2 gives 4.999...), and the truncation that follows would take a whole
  // unit of weight off: below 2,000,000,000, where the callers truncate, a
  // value within a few rounding steps of a whole number is that whole
  // number, as the weight doubles exactly at each multiple of the factor.
  // From there on a weight is used as it is, fraction and all.
  static const double LN2 = std::log(2.0);  // as the run computes it
  double q = std::log(a / b);
  double w = std::exp(q / ln_f * LN2);
  if (!(w < WHOLE_WEIGHT_LIMIT)) return w;
  double whole = std::nearbyint(w);
  if (whole != 0.0 && std::fabs(w - whole) <= std::fabs(whole) * 1e-12) return whole;
  return w;
}

double DOUBLE_CHANCE(double a, double b, double f) { return DoubleChance(f)(a, b); }

double whole_weight(double w) { return w < WHOLE_WEIGHT_LIMIT ? std::trunc(w) : w; }

double draw_point(Rng& rng, double* total) {
  if (*total < 1.0) *total = 1.0;
  return draw_point_at(rng.uniform(), *total);
}

double draw_point_at(double u, double total) { return u * total + 1.0; }

WalkChances walk_chances(std::span<const double> weights) {
  double total = 0.0;
  for (double weight : weights) total += weight;
  if (total < 1.0) total = 1.0;
  // The draw point is uniform on [1, total + 1); the walk gives entry i
  // the points above the running sum before it, up to the sum after it.
  const double lo = draw_point_at(0.0, total), hi = lo + total;
  WalkChances chances;
  chances.entry.reserve(weights.size());
  double before = 0.0;
  for (double weight : weights) {
    double after = before + weight;
    double from = before > lo ? before : lo, to = after < hi ? after : hi;
    double share = to > from ? (to - from) / total : 0.0;
    chances.entry.push_back(share);
    before = after;
  }
  double from = before > lo ? before : lo;
  chances.none = hi > from ? (hi - from) / total : 0.0;
  return chances;
}

}  // namespace murvendi
