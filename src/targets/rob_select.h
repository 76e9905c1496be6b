#pragma once
// The choice of what to steal in the raided sector: every target there is
// listed, valued in credits and drawn by its value in thousands.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/survey.h"
#include "targets/target_kinds.h"

namespace murvendi {

// One target. NUMBER holds the amount (fighters or credits) while the list
// is filled, then the value in credits, and at the end the weight.
struct TARGENTR {
  std::uint8_t TYP;
  std::uint16_t ID;  // planet or player record; 0 for the sector's and the ships' fighters
  double NUMBER;
};

constexpr std::size_t TARGET_CAPACITY = 2000;

// Fills TRGLST (entries 1..TRGFIL are TRGLST[0..size-1]) from the four game
// files, logs three lines and returns the 1-based index of the drawn entry,
// or 0. The list stays with the caller, who releases it. Given where the
// survey counted each record, only the records counted in the sector and
// those rewritten since are read; the list is the same.
std::uint16_t ROB_SELECT(const Game& game, const Config& cfg, RunLog& log, Rng& rng, std::uint16_t sector,
                         std::vector<TARGENTR>& TRGLST, const SurveyedLocations* located = nullptr);

// The collecting step alone: the list as it stands before valuing, each
// NUMBER still the amount.
void collect_targets(const Game& game, std::uint16_t sector, std::vector<TARGENTR>& TRGLST,
                     const SurveyedLocations* located = nullptr);

}  // namespace murvendi
