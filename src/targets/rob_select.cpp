/*
 * Gathers what can be taken in one sector into a single list, then picks one entry by a weighted
 * random draw. The four game files are read one after another, each closed before the next is
 * opened, so entries stand in the order sector, ships, planets, players. The drawn index refers to
 * that order, so changing it would make the same random number pick another target. Valuing then
 * overwrites NUMBER in place, from amount to credits to weight, so the steps cannot be swapped or
 * repeated.
 */
#include "targets/rob_select.h"

#include <cmath>

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "targets/located_records.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

namespace {

// These kinds count fighters and still need a price; the other two already hold credits.
bool is_fighter_entry(std::uint8_t typ) { return typ == T_DEPFI || typ == T_SHPFI || typ == T_PLNFI; }

}  // namespace

void collect_targets(const Game& game, std::uint16_t sector, std::vector<TARGENTR>& TRGLST,
                     const SurveyedLocations* located) {
  TRGLST.clear();
  TRGLST.reserve(TARGET_CAPACITY);
  {
    RecFile sects = open_records<SECTDATA>(game, OpenMode::ReadOnly);
    SECTDATA SECTD = sects.get<SECTDATA>(sector);
    if (SECTD.FIGHTERS > 0 && owner_qualifies(SECTD.FOWNER)) {
      TRGLST.push_back({T_DEPFI, 0, static_cast<double>(SECTD.FIGHTERS)});
    }
    sects.close();
  }
  {
    RecFile ships = open_records<SHIPDATA>(game, OpenMode::ReadOnly);
    // An index stays valid when push_back moves the list's storage, which a pointer to the entry
    // might not.
    std::size_t pool = 0;  // 1-based index of the pooled entry, 0 until the first ship
    visit_in_sector<SHIPDATA>(ships, located ? &located->ships : nullptr, &game.written.ships,
                              located ? located->ships_written : 0, sector, [&](std::uint32_t, const SHIPDATA& SHIPD) {
      // The sector is tested again because rewritten records are visited wherever they now lie,
      // and a full scan visits every one.
      if (SHIPD.SHIPACTIVE == 0 || SHIPD.LOCATION != sector || SHIPD.FIGHTERS <= 0) return;
      if (pool == 0) {
        TRGLST.push_back({T_SHPFI, 0, 0.0});
        pool = TRGLST.size();
      }
      TRGLST[pool - 1].NUMBER += SHIPD.FIGHTERS;
    });
    ships.close();
  }
  {
    RecFile plans = open_records<PLANDATA>(game, OpenMode::ReadOnly);
    visit_in_sector<PLANDATA>(plans, located ? &located->planets : nullptr, &game.written.planets,
                              located ? located->planets_written : 0, sector, [&](std::uint32_t planet, const PLANDATA& PLAND) {
      // Only while both entries of a planet would fit.
      if (TRGLST.size() >= TARGET_CAPACITY - 1) return;
      // One planet can add two entries, hence the room for two: at 1999 entries planets are
      // skipped, while a player can still become entry 2000.
      if (PLAND.ACTIVE == 0 || PLAND.LOCATION != sector || !owner_qualifies(PLAND.OWNER)) return;
      auto id = static_cast<std::uint16_t>(planet);
      if (PLAND.FIGHTERS > 0) TRGLST.push_back({T_PLNFI, id, static_cast<double>(PLAND.FIGHTERS)});
      // Infinite credits are a damaged record, not a target (NaN fails "> 0").
      double credits = PLAND.CREDITS;
      if (PLAND.CITLEVEL != 0 && credits > 0.0 && std::isfinite(credits)) TRGLST.push_back({T_PLNCR, id, credits});
    });
    plans.close();
  }
  {
    RecFile users = open_records<USERDATA>(game, OpenMode::ReadOnly);
    visit_in_sector<USERDATA>(users, located ? &located->users : nullptr, &game.written.users,
                              located ? located->users_written : 0, sector, [&](std::uint32_t player, const USERDATA& USERD) {
      if (TRGLST.size() >= TARGET_CAPACITY) return;
      if (USERD.ACTIVE == 0 || USERD.LOCATION != sector) return;
      double credits = USERD.CREDITS.get();
      if (credits > 0.0) TRGLST.push_back({T_USRCR, static_cast<std::uint16_t>(player), credits});
    });
    users.close();
  }
}

std::uint16_t ROB_SELECT(const Game& game, const Config& cfg, RunLog& log, Rng& rng, std::uint16_t sector,
                         std::vector<TARGENTR>& TRGLST, const SurveyedLocations* located) {
  collect_targets(game, sector, TRGLST, located);
  const std::size_t TRGFIL = TRGLST.size();
  WRITE_FLOG(log, target_list_line(STRNUM(static_cast<std::int32_t>(TRGFIL))), ECHO);

  // Collected amounts are above zero, so -1 means no entry seen yet; an empty list passes it on to
  // the log line.
  double smallest = -1.0, largest = 0.0, sum = 0.0;
  for (TARGENTR& entry : TRGLST) {
    if (is_fighter_entry(entry.TYP)) entry.NUMBER *= cfg.FIGHTERCREDITS;
    if (smallest == -1.0 || entry.NUMBER < smallest) smallest = entry.NUMBER;
    if (entry.NUMBER > largest) largest = entry.NUMBER;
    sum += entry.NUMBER;
  }
  double average = TRGFIL == 0 ? 0.0 : sum / static_cast<double>(TRGFIL);
  WRITE_FLOG(log, target_values_line(CREDNUM(smallest), CREDNUM(largest), CREDNUM(sum), CREDNUM(average)), ECHO);

  double total = 0.0;
  for (TARGENTR& entry : TRGLST) {
    // Kept as a double: a value of 2^31 thousand credits or more still has
    // its exact whole weight.
    entry.NUMBER = std::trunc(entry.NUMBER / 1000.0);
    // Thousands are cut off, not rounded: 29400 credits weigh 29, and 999 weigh 0 and add nothing
    // to the total.
    total += entry.NUMBER;
  }
  double point = draw_point(rng, &total);
  WRITE_FLOG(log, random_range_line(whole_number(total), whole_number(point)), ECHO);

  // The walk numbers entries from 1, so entry 1 reads TRGLST[0].
  std::size_t drawn = weighted_walk(TRGFIL, [&](std::size_t entry) { return TRGLST[entry - 1].NUMBER; }, point);
  return static_cast<std::uint16_t>(drawn);  // 0..2000
}

}  // namespace murvendi
