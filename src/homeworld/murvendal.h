#pragma once

#include <cstdint>
#include <string>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/target_kinds.h"

namespace murvendi {

// Keeps the race's home world in order every night: the home planet, its
// defences and the raid's loot, the home sector, visitors, and a move to
// MURVSEK where the command line asked for one (0: none).
void CHECK_MURVENDAL(Game& game, const Config& cfg, RunLog& log, Rng& rng, const Loot& loot, std::uint16_t MURVSEK);

}  // namespace murvendi
