#pragma once

#include <cstdint>

#include "base/context.h"

namespace murvendi {

// A raided sector becomes harder to navigate: its NAVHAZ rises by
// INCRNAVHAZ, capped at 100; the record is rewritten and the line logged
// even when the hazard does not change.
void NAV_HAZARDS(Run& run, std::uint16_t S);

}  // namespace murvendi
