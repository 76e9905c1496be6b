#pragma once

#include <cstdint>
#include <vector>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "targets/survey.h"
#include "targets/weights.h"

namespace murvendi {

// What deserted: the sector (0: none) and its fighters.
struct Desertion {
  std::uint16_t sector = 0;
  std::int32_t fighters = 0;
};

// One group of players' deployed fighters may desert to the race.
// Given the raid's survey (nullptr where there was none), the guarding
// planets are taken from it, and from the file only those rewritten since.
Desertion DESERT(Game& game, const Config& cfg, RunLog& log, Rng& rng, const SurveyedLocations* surveyed = nullptr);

// The steps of DESERT's survey, also used by the operator's odds tool.

// Bits of DESRREC.FLAGS.
constexpr std::uint8_t GUARDED = 1;     // a guarding planet stands in the sector
constexpr std::uint8_t NEXT_GUARD = 2;  // a warp links it with a guarded sector
constexpr std::uint8_t QUALIFIES = 4;   // its fighters belong to a player or corporation

// One sector of the survey. The warps are needed only until the shielding
// is worked out and the weights only after it; they are kept apart, which
// costs a few bytes and keeps each pass plain.
struct DESRREC {
  std::uint8_t FLAGS = 0;
  std::uint16_t WARP[6] = {0, 0, 0, 0, 0, 0};
  std::int32_t FIGHTERS = 0;
  double HIT = 0.0;
};

// Entry 0 is unused, so that entry n is sector n.
using DESRARR = std::vector<DESRREC>;

// Do a sector's fighters count as a desertion target, given its shielding
// flags, its fighter count and whether their owner qualifies
// (owner_qualifies)? A damaged negative count does: it is in the total.
bool counts_for_desertion(std::uint8_t flags, std::int32_t fighters, bool qualifies);

// A target's weight in the draw, by DESERTDOUBCHANC: 0 for a negative count.
double desertion_weight(const DoubleChance& chance, std::int32_t fighters);

// Fills list (MAX_SECTOR + 1 entries, zeroed) from the planet and sector
// files, read only: flags, warps, target fighters and weights.
void survey_desertion(const Game& game, const Config& cfg, DESRARR& list, const SurveyedLocations* surveyed = nullptr);

// TOTAL: the target fighters of the whole list, summed wide.
std::int64_t desertion_total(const DESRARR& list);

// Too few target fighters: nothing is drawn.
bool below_desertion_minimum(const Config& cfg, std::int64_t total);

// The dynamic rate for TOTAL target fighters, from DESERTMINRATE / 100 at
// DESERTMINRATFIG up to 1.0 at DESERTMAXRATFIG.
double desertion_rate(const Config& cfg, std::int64_t total);

}  // namespace murvendi
