#pragma once
// The share of a target that a raid takes: low for small targets, high for
// the biggest of the last survey, with a random spread. Each call draws one
// random number. The result is not bounded here; the raid bounds the amount.

namespace murvendi {

struct Run;

// Share of x fighters, scaled by MAXFIGH.
double FIGHTER_MODIFIER(Run& run, double x);
// Share of x credits, scaled by MAXCRED.
double CREDIT_MODIFIER(Run& run, double x);

}  // namespace murvendi
