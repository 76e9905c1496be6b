#pragma once
// The second half of CHECK_MURVENDAL: the home sector kept hostile and
// guarded, visitors set down from the home planet, and a requested move of
// the home world carried over to the new sector.

#include <cstdint>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "targets/survey.h"

namespace murvendi {

// PLAND is the home planet as just written as record home_planet; its
// LOCATION is the home sector from now on. home_sector is the one named in
// CONFD, the game configuration record as read at the start; the two differ
// only after a move, which is then recorded in the configuration.
void home_sector_upkeep(Game& game, const Config& cfg, RunLog& log, Rng& rng, const PLANDATA& PLAND,
                        std::uint32_t home_planet, std::uint16_t home_sector, CONFIGFILE CONFD,
                        const SurveyedLocations* surveyed = nullptr);

}  // namespace murvendi
