#include "targets/modifiers.h"

namespace murvendi {

namespace {

// The terms are added in this order; a different order could change the
// last bit, and with it a truncated amount.
double share(double low, double high, double spread, double u, double x, double max) {
  return (low - spread / 2 + u * spread + (high - low) * (x / max)) / 100;
}

}  // namespace

double FIGHTER_MODIFIER(const Config& cfg, const Survey& survey, Rng& rng, double x) {
  double u = rng.uniform();
  return share(cfg.FIGHTERRATELOW, cfg.FIGHTERRATEHIGH, cfg.FIGHTERRATERAND, u, x, survey.MAXFIGH);
}

double CREDIT_MODIFIER(const Config& cfg, const Survey& survey, Rng& rng, double x) {
  double u = rng.uniform();
  return share(cfg.CREDITRATELOW, cfg.CREDITRATEHIGH, cfg.CREDITRATERAND, u, x, survey.MAXCRED);
}

}  // namespace murvendi
