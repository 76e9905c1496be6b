#pragma once
// The share of a target that a raid takes: low for small targets, high for
// the biggest of the last survey, with a random spread. Each call draws one
// random number. The result is not bounded here; the raid bounds the amount.

#include "base/config.h"
#include "base/rng.h"
#include "targets/survey.h"

namespace murvendi {

// Share of x fighters, scaled by MAXFIGH.
double FIGHTER_MODIFIER(const Config& cfg, const Survey& survey, Rng& rng, double x);
// Share of x credits, scaled by MAXCRED.
double CREDIT_MODIFIER(const Config& cfg, const Survey& survey, Rng& rng, double x);

}  // namespace murvendi
