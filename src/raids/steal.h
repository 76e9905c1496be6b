#pragma once

#include <cstdint>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/target_kinds.h"

namespace murvendi {

// What a raid did: the sector drawn (0: none) and the loot it hands to the
// home-world upkeep (T_NONE where it took nothing).
struct Raid {
  std::uint16_t sector = 0;
  Loot loot;
};

// The raid: picks a sector, a target and a thief, and steals.
Raid STEAL(Game& game, const Config& cfg, RunLog& log, Rng& rng);

}  // namespace murvendi
