#pragma once
// The second half of CHECK_MURVENDAL: the home sector kept hostile and
// guarded, visitors set down from the home planet, and a requested move of
// the home world carried over to the new sector.

#include <cstdint>

#include "hostdata/records.h"

namespace murvendi {

struct Run;

// PLAND is the home planet as just written as record P; its LOCATION is the
// home sector from now on (N). H is the home sector named in CONFD, the game
// configuration record as read at the start; N differs from H only after a
// move, which is then recorded in the configuration.
void home_sector_upkeep(Run& run, const PLANDATA& PLAND, std::uint32_t P, std::uint16_t H, CONFIGFILE CONFD);

}  // namespace murvendi
