#include "targets/weights.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace murvendi {

double DOUBLE_CHANCE(double a, double b, double f) {
  // exp(ln(a / b) / ln f x LN2). In doubles the result of a whole power
  // falls a hair short now and then (five times the base with a factor of
  // 2 gives 4.999...), and the truncation that follows would take a whole
  // unit of weight off: below 2,000,000,000, where the callers truncate, a
  // value within a few rounding steps of a whole number is that whole
  // number, as the weight doubles exactly at each multiple of the factor.
  // From there on a weight is used as it is, fraction and all.
  static const double LN2 = std::log(2.0);  // as the run computes it
  // The factor is a setting, the same for every sector a survey weighs:
  // its logarithm is taken once for each value it has.
  thread_local bool have_d = false;
  thread_local std::uint64_t last_f = 0;
  thread_local double last_d = 0.0;
  if (!have_d || std::bit_cast<std::uint64_t>(f) != last_f) {
    have_d = true;
    last_f = std::bit_cast<std::uint64_t>(f);
    last_d = std::log(f);
  }
  double q = std::log(a / b);
  double d = last_d;
  double w = std::exp(q / d * LN2);
  if (!(w < WHOLE_WEIGHT_LIMIT)) return w;
  double whole = std::nearbyint(w);
  if (whole != 0.0 && std::fabs(w - whole) <= std::fabs(whole) * 1e-12) return whole;
  return w;
}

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
