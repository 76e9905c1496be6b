#pragma once

#include <cstdint>

namespace murvendi {

struct Run;

// A raided sector becomes harder to navigate: its NAVHAZ rises by
// INCRNAVHAZ, capped at 100; the record is rewritten and the line logged
// even when the hazard does not change.
void NAV_HAZARDS(Run& run, std::uint16_t sector);

}  // namespace murvendi
