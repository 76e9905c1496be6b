#include "raids/amounts.h"

#include <cmath>

#include "text/format.h"

namespace murvendi {

namespace {

// At least one unit, but never more than the target holds: shares above 1,
// which the rate settings allow, must not drive a count below zero. The
// target list only offers targets of at least one unit.
double bounded(double amount, double held) {
  if (amount < 1.0) amount = 1.0;
  double most = held < 0.0 ? 0.0 : std::trunc(held);
  return amount > most ? most : amount;
}

}  // namespace

double fighter_amount(double share, std::int32_t fighters) {
  double held = fighters;
  return bounded(trunc_i32(share * held), held);
}

double credit_amount(double share, double credits) {
  double amount = share * credits;
  if (amount > 2000000000.0) amount = 2000000000.0;
  return bounded(trunc_i32(amount), credits);
}

}  // namespace murvendi
