#pragma once
// The second half of CHECK_MURVENDAL: the home sector kept hostile and
// guarded, visitors set down from the home planet, and a requested move of
// the home world carried over to the new sector.

#include <cstdint>

#include "hostdata/records.h"

namespace murvendi {

struct Run;

// PLAND is the home planet as just written as record home_planet; its
// LOCATION is the home sector from now on. home_sector is the one named in
// CONFD, the game configuration record as read at the start; the two differ
// only after a move, which is then recorded in the configuration.
void home_sector_upkeep(Run& run, const PLANDATA& PLAND, std::uint32_t home_planet, std::uint16_t home_sector,
                        CONFIGFILE CONFD);

}  // namespace murvendi
