#pragma once
// How much a raid takes from one target, given the share the modifier drew.

#include <cstdint>

namespace murvendi {

// trunc(share * F), at least 1, at most the F fighters held.
double fighter_amount(double share, std::int32_t F);

// share * V, at most 2,000,000,000, truncated, at least 1, and at most the
// whole credits that V holds.
double credit_amount(double share, double V);

}  // namespace murvendi
