#pragma once
// How much a raid takes from one target, given the share the modifier drew.

#include <cstdint>

namespace murvendi {

// trunc(share * fighters), at least 1, at most the fighters held.
double fighter_amount(double share, std::int32_t fighters);

// share * credits, at most 2,000,000,000, truncated, at least 1, and at most
// the whole credits held.
double credit_amount(double share, double credits);

}  // namespace murvendi
