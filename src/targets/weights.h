#pragma once
// The weighted draw shared by the raid and the desertion: weights that
// double each time an amount grows by a factor, a draw point in
// [1, total + 1), and the walk to the first running sum that reaches it.

#include <cstddef>
#include <span>
#include <vector>

#include "base/rng.h"

namespace murvendi {

// Weights below this are made whole numbers; from it on they stay as they are.
constexpr double WHOLE_WEIGHT_LIMIT = 2000000000.0;

// 2 to the power log base f of (a / b), computed as exp(ln(a / b) / ln f x LN2);
// below WHOLE_WEIGHT_LIMIT a power that is mathematically whole comes back
// whole, from it on the result is the formula's.
double DOUBLE_CHANCE(double a, double b, double f);

// DOUBLE_CHANCE for one factor: a survey weighs every sector by the same
// setting, so it takes the factor's logarithm once, before its loop.
struct DoubleChance {
  explicit DoubleChance(double f);
  double operator()(double a, double b) const;  // DOUBLE_CHANCE(a, b, f), bit for bit
  double ln_f;
};

// A weight becomes a whole number below WHOLE_WEIGHT_LIMIT; larger ones stay
// as they are.
double whole_weight(double w);

// The draw point for a weight total: totals below 1 count as 1; one uniform
// draw u gives u * total + 1. *total is raised to 1 where it was below.
double draw_point(Rng& rng, double* total);

// The draw point for one uniform value u in [0, 1) and a total of 1 or more.
double draw_point_at(double u, double total);

// 1-based index of the first entry after whose weight the draw point is
// used up (0 or less), or 0 when it outlasts every entry.
template <class WeightOf>
std::size_t weighted_walk(std::size_t entries, WeightOf weight_of, double r) {
  for (std::size_t i = 1; i <= entries; ++i) {
    r -= weight_of(i);
    if (r <= 0.0) return i;
  }
  return 0;
}

inline std::size_t weighted_walk(std::span<const double> weights, double r) {
  return weighted_walk(weights.size(), [&](std::size_t i) { return weights[i - 1]; }, r);
}

// The odds of a draw by draw_point and weighted_walk over these weights:
// each entry's share of the uniform values u in [0, 1), and the share for
// which the walk finds none. The draw point runs from 1 to total + 1, so the
// first unit of the running sum is never drawn and one unit past the total
// finds none: with weights 3 and 5 the chances are 2/8, 5/8 and 1/8.
struct WalkChances {
  std::vector<double> entry;  // entry[i] belongs to weights[i]
  double none = 1.0;
};
WalkChances walk_chances(std::span<const double> weights);

}  // namespace murvendi
