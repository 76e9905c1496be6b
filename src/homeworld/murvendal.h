#pragma once

#include <cstdint>
#include <string>

namespace murvendi {

struct Run;

// Keeps the race's home world in order every night: the home planet, its
// defences and loot, the home sector, visitors, and a requested move.
void CHECK_MURVENDAL(Run& run, double STEAL_AMOUNT, std::uint8_t STEAL_TYPE, const std::string& STEAL_MURVENDI);

}  // namespace murvendi
