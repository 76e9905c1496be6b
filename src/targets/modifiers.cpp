#include "targets/modifiers.h"

#include "base/context.h"

namespace murvendi {

namespace {

// The terms are added in this order; a different order could change the
// last bit, and with it a truncated amount.
double share(double low, double high, double spread, double u, double x, double max) {
  return (low - spread / 2 + u * spread + (high - low) * (x / max)) / 100;
}

}  // namespace

double FIGHTER_MODIFIER(Run& run, double x) {
  double u = run.rng.uniform();
  return share(run.cfg.FIGHTERRATELOW, run.cfg.FIGHTERRATEHIGH, run.cfg.FIGHTERRATERAND, u, x, run.MAXFIGH);
}

double CREDIT_MODIFIER(Run& run, double x) {
  double u = run.rng.uniform();
  return share(run.cfg.CREDITRATELOW, run.cfg.CREDITRATEHIGH, run.cfg.CREDITRATERAND, u, x, run.MAXCRED);
}

}  // namespace murvendi
