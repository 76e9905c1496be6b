#pragma once
// The theft for each kind of target: each reads the target's record again,
// takes the amount, rewrites the record, logs the theft, warns the owner and
// posts the news, and returns what it took (for the ships, their total).

#include <cstdint>
#include <string>

namespace murvendi {

struct Run;

double steal_deployed_fighters(Run& run, std::uint16_t sector, const std::string& thief);
double steal_ship_fighters(Run& run, std::uint16_t sector, const std::string& thief);
double steal_planet_fighters(Run& run, std::uint16_t sector, std::uint16_t planet, const std::string& thief);
double steal_player_credits(Run& run, std::uint16_t sector, std::uint16_t player, const std::string& thief);
double steal_planet_credits(Run& run, std::uint16_t sector, std::uint16_t planet, const std::string& thief);

}  // namespace murvendi
