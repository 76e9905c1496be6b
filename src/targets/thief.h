#pragma once

#include <string>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"

namespace murvendi {

constexpr const char* FALLBACK_THIEF = "Zeckach Shaudchuath";

// Picks an active race captain at random (the fallback name when none is
// found) and, with reward, raises his ship's corbomite.
std::string SELECT_MURVENDI(Game& game, const Config& cfg, RunLog& log, Rng& rng, bool reward);

}  // namespace murvendi
