#pragma once
// The weighted draw shared by the raid and the desertion: weights that
// double each time an amount grows by a factor, a draw point in
// [1, total + 1), and the walk to the first running sum that reaches it.

#include <cstddef>
#include <span>

#include "run/rng.h"

namespace murvendi {

// 2 to the power log base f of (a / b).
double DOUBLE_CHANCE(double a, double b, double f);

// A weight becomes a whole number below 2,000,000,000; larger ones stay as
// they are.
double whole_weight(double w);

// The draw point for a weight total: totals below 1 count as 1; one uniform
// draw u gives u * total + 1. *total is raised to 1 where it was below.
double draw_point(Rng& rng, double* total);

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

}  // namespace murvendi
