#pragma once

#include <cstdint>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/survey.h"
#include "targets/target_kinds.h"

namespace murvendi {

// The raid: picks a sector, a target and a thief, steals, and returns the
// loot that it hands to the home-world upkeep (T_NONE where it took
// nothing). sector_drawn is set as soon as the sector is drawn (0: none),
// so that it is known even of a raid that stops later. Where surveyed is
// given, it gets where the raid's survey found the records, for the
// night's later passes over the same files.
Loot STEAL(Game& game, const Config& cfg, RunLog& log, Rng& rng, std::uint16_t& sector_drawn,
           SurveyedLocations* surveyed = nullptr);

}  // namespace murvendi
