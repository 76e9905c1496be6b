#pragma once

#include "hostdata/game.h"
#include "log/logs.h"

namespace murvendi {

// The one-time announcement in the daily news, for a run started with "+".
void INSTMESSAGE(Game& game, RunLog& log);

}  // namespace murvendi
