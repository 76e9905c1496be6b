#pragma once

#include "run/context.h"

namespace murvendi {

// One group of players' deployed fighters may desert to the race.
void DESERT(Run& run);

}  // namespace murvendi
