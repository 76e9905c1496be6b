#pragma once

#include <cstdint>

#include "base/config.h"
#include "hostdata/game.h"
#include "log/logs.h"

namespace murvendi {

// A raided sector becomes harder to navigate: its NAVHAZ rises by
// INCRNAVHAZ, capped at 100; the record is rewritten and the line logged
// even when the hazard does not change.
void NAV_HAZARDS(Game& game, const Config& cfg, RunLog& log, std::uint16_t sector);

}  // namespace murvendi
