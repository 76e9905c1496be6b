#pragma once

#include <cstdint>
#include <string>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/survey.h"
#include "targets/target_kinds.h"

namespace murvendi {

// Keeps the race's home world in order every night: the home planet, its
// defences and the raid's loot, the home sector, visitors, and a move to
// MURVSEK where the command line asked for one (0: none). Given the raid's
// survey (nullptr where there was none), visitors are looked for among the
// records it located in the home sector and those rewritten since.
void CHECK_MURVENDAL(Game& game, const Config& cfg, RunLog& log, Rng& rng, const Loot& loot, std::uint16_t MURVSEK,
                     const SurveyedLocations* surveyed = nullptr);

}  // namespace murvendi
