/*
 * Builds starting positions in layers: raid_game adds to basic_game, and open_space and home_game
 * each add to raid_game. The helpers for players, planets and ships fetch a record through Game,
 * which grows the file if needed, set a few fields and return the record so that the caller can
 * set more. Fields they don't set keep their earlier values.
 */
#include "support/games.h"

namespace murvendi::testing {

Game raid_game(std::uint16_t sectors) {
  Game g = basic_game(sectors);
  // These calls matter for their side effect: each grows its file to hold a zeroed record 1.
  g.user(1);
  g.ship(1);
  g.planet(1);
  return g;
}

Game open_space(std::uint16_t sectors) {
  Game g = raid_game(sectors);
  for (std::uint16_t s = 1; s <= sectors; ++s) set_warps(g.sector(s), {});
  return g;
}

Game home_game(std::uint16_t sectors) {
  Game g = raid_game(sectors);
  planet(g, 1, 1, M_MURVENDI, 120000, 7, 0).PLANNAME.set("Murvendal");
  const char* names[] = {"", "Alice", "Bob", "Carol", "Dave", "Erin", "Fay"};
  // The empty first name keeps the index equal to the record number. Players are put in sector 9
  // without a sector record being added, so the game needs at least 9 sectors for them to stand in
  // an existing one.
  for (std::size_t n = 1; n <= 6; ++n) player(g, n, 9, 0).GAMENAME.set(names[n]);
  return g;
}

PLANDATA settled_home(const char* name, std::uint16_t location) {
  PLANDATA p = zeroed<PLANDATA>();
  p.PLANNAME.set(name);
  p.CREATORNAME.set("Old One");
  p.LOCATION = location;
  p.ACTIVE = 1;
  p.OWNER = M_MURVENDI;
  p.INTERDICTOR = 1;
  p.PLANETTYPE = P_MOUNTAIN;
  p.CITLEVEL = 7;
  p.QATMOS = 30;
  p.QSECT = 10;
  p.MILREAC = 5;
  p.SHIELDS = 20000;
  p.FIGHTERS = 300000;
  p.ORE = 200000;
  p.OREPOP = 3000;
  p.ORGANICS = 4444;
  p.CREDITS = 1234.5;
  p.TRANSPORTPWR = 7;
  p.ENDPAD[5] = 9;
  return p;
}

void guarded_home_sector(Game& g, std::uint16_t home) {
  // Only the guard and the hazard are set; the sector's warps stay as they were.
  SECTDATA& s = g.sector(home);
  s.FIGHTERS = 900000;
  s.FOWNER = M_MURVENDI;
  s.NAVHAZ = 88;
}

USERDATA& player(Game& g, std::size_t n, std::uint16_t where, double credits) {
  USERDATA& p = g.user(n);
  p.ACTIVE = 1;
  p.LOCATION = where;
  p.CREDITS.set(credits);
  return p;
}

PLANDATA& planet(Game& g, std::size_t n, std::uint16_t where, std::uint16_t owner, std::int32_t fighters,
                 std::uint8_t citadel, double credits) {
  PLANDATA& p = g.planet(n);
  p.ACTIVE = 1;
  p.LOCATION = where;
  p.OWNER = owner;
  p.FIGHTERS = fighters;
  p.CITLEVEL = citadel;
  p.CREDITS = credits;
  return p;
}

SHIPDATA& ship(Game& g, std::size_t n, std::uint16_t where, std::int32_t fighters, std::uint8_t active) {
  SHIPDATA& s = g.ship(n);
  s.SHIPACTIVE = active;
  s.LOCATION = where;
  s.FIGHTERS = fighters;
  return s;
}

void deploy(Game& g, std::size_t s, std::int32_t fighters, std::uint16_t owner) {
  g.sector(s).FIGHTERS = fighters;
  g.sector(s).FOWNER = owner;
}

void set_warps(SECTDATA& s, std::initializer_list<std::uint16_t> warps) {
  // Starting from zeros clears the warps the list doesn't name: {5, 8} gives WARP1 5, WARP2 8 and
  // 0 in the other four, and an empty list clears all six. A seventh entry is ignored.
  std::uint16_t w[6] = {0, 0, 0, 0, 0, 0};
  std::size_t i = 0;
  for (std::uint16_t x : warps) {
    if (i < 6) w[i++] = x;
  }
  s.WARP1 = w[0];
  s.WARP2 = w[1];
  s.WARP3 = w[2];
  s.WARP4 = w[3];
  s.WARP5 = w[4];
  s.WARP6 = w[5];
}

}  // namespace murvendi::testing
