#include "raids/amounts.h"

#include <cmath>

#include "text/format.h"

namespace murvendi {

namespace {

// At least one unit, but never more than the target holds: shares above 1,
// which the rate settings allow, must not drive a count below zero. The
// target list only offers targets of at least one unit.
double bounded(double a, double held) {
  if (a < 1.0) a = 1.0;
  double most = held < 0.0 ? 0.0 : std::trunc(held);
  return a > most ? most : a;
}

}  // namespace

double fighter_amount(double share, std::int32_t F) {
  double held = F;
  return bounded(trunc_i32(share * held), held);
}

double credit_amount(double share, double V) {
  double a = share * V;
  if (a > 2000000000.0) a = 2000000000.0;
  return bounded(trunc_i32(a), V);
}

}  // namespace murvendi
