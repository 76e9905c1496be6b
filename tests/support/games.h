#pragma once
// Small games for the tests and the builders of the things a night looks
// at: players, planets, ships and deployed fighters.

#include <cstdint>
#include <initializer_list>

#include "support/game_builder.h"

namespace murvendi::testing {

// basic_game with an empty record 1 in the player, ship and planet files:
// every survey of the night reads at least one record of each.
Game raid_game(std::uint16_t sectors = 10);

// raid_game with the sectors' warps taken away: no sector leads anywhere.
Game open_space(std::uint16_t sectors);

// A game with its home world: raid_game with the race's home planet
// "Murvendal" (planet 1: 120,000 fighters, citadel 7) in the home sector 1,
// which is left unguarded, and six active players, Alice to Fay, in sector
// 9 with nothing to steal.
Game home_game(std::uint16_t sectors = 10);

// A home planet that the reset and the top-up leave as it is: the fixed
// fields already at the defaults, the stocks above their floors.
PLANDATA settled_home(const char* name, std::uint16_t location);

// The home sector guarded already: the race's fighters above any drawn
// target and the hazard at its settling value.
void guarded_home_sector(Game& g, std::uint16_t home);

// Record n of its file, active and where it is.
USERDATA& player(Game& g, std::size_t n, std::uint16_t where, double credits);
PLANDATA& planet(Game& g, std::size_t n, std::uint16_t where, std::uint16_t owner, std::int32_t fighters,
                 std::uint8_t citadel, double credits);
SHIPDATA& ship(Game& g, std::size_t n, std::uint16_t where, std::int32_t fighters, std::uint8_t active = 1);
// Fighters deployed in sector s.
void deploy(Game& g, std::size_t s, std::int32_t fighters, std::uint16_t owner);
// Up to six warps; the rest are cleared.
void set_warps(SECTDATA& s, std::initializer_list<std::uint16_t> warps);

}  // namespace murvendi::testing
