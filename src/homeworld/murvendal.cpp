#include "homeworld/murvendal.h"

#include <cmath>

#include "homeworld/home_sector.h"
#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/messages.h"
#include "log/run_log_texts.h"
#include "targets/located_records.h"
#include "targets/thief.h"
#include "text/clock.h"
#include "text/format.h"

namespace murvendi {

namespace {

// The name the planet record holds: a longer configured name could never be
// found again, so it is compared and stored by the characters the field keeps.
constexpr std::size_t PLANNAME_CAPACITY = 41;

// Most fighters the home planet ever holds after the loot.
constexpr double MAX_PLANET_FIGHTERS = 1000000.0;

// One stock level by the top-up rule. Every level draws its value, whether
// it changes or not, so the draws after it stay where they are.
double top_up(const Config& cfg, Rng& rng, double level, double minimum, double ceiling) {
  double spread = cfg.MURVENDALRANDOM;
  double draw = rng.uniform();
  double target = minimum * (1.0 - spread / 200.0) + minimum * draw * spread / 100.0;
  double floor = std::trunc(minimum * (1.0 - spread / 100.0));
  if (level >= floor) return level;
  target = std::trunc(target);
  return target > ceiling ? ceiling : target;
}

void reset_defense(Game& game, const Config& cfg, RunLog& log, Rng& rng, PLANDATA& PLAND) {
  WRITE_FLOG(log, defense_reset_line(cfg.MURVENDALPLANAM), ECHO);
  if (cfg.MURVENDALINTERD) PLAND.INTERDICTOR = 1;
  PLAND.PLANETTYPE = cfg.MURVENDALPLATYP;
  PLAND.CITLEVEL = static_cast<std::uint8_t>(cfg.MURVENDALCITTYP);
  PLAND.CITCOMPLETE = 0;
  PLAND.QATMOS = cfg.MURVENDALQATMOS;
  PLAND.QSECT = cfg.MURVENDALQSECT;
  PLAND.MILREAC = cfg.MURVENDALMILREA;
  PLAND.DATE = CUR_DATE(game.env);
  PLAND.TIME = CUR_TIME(game.env);
  // The shield word is 16 bits: a target beyond it is held at its top.
  PLAND.SHIELDS = static_cast<std::uint16_t>(top_up(cfg, rng, PLAND.SHIELDS, cfg.MURVENDALMINSHI, 65535.0));
  PLAND.FIGHTERS = trunc_i32(top_up(cfg, rng, PLAND.FIGHTERS, cfg.MURVENDALMINFIP, 2147483647.0));
  PLAND.ORE = trunc_i32(top_up(cfg, rng, PLAND.ORE, cfg.MURVENDALMINFUL, 2147483647.0));
  PLAND.OREPOP = trunc_i32(top_up(cfg, rng, PLAND.OREPOP, cfg.MURVENDALMINFUC, 2147483647.0));
}

void store_loot(const Config& cfg, RunLog& log, PLANDATA& PLAND, double STEAL_AMOUNT, std::uint8_t STEAL_TYPE) {
  if (STEAL_TYPE == T_NONE) return;
  WRITE_FLOG(log, loot_stored_line(cfg.MURVENDALPLANAM), ECHO);
  double fighters = PLAND.FIGHTERS;
  if (STEAL_TYPE == T_USRCR || STEAL_TYPE == T_PLNCR) {
    // Credits that are not a number or infinite would stay so for good:
    // they start again from 0. A negative amount gets its share added.
    double held = PLAND.CREDITS;
    if (!std::isfinite(held)) held = 0.0;
    double credits = held + STEAL_AMOUNT * cfg.MURVENDALCRRATE / 100.0;
    double max_credits = 2200000.0 * cfg.FIGHTERCREDITS;
    PLAND.CREDITS = credits > max_credits ? max_credits : credits;
    // The credits, counted as fighters at half the fighter rate, raise the
    // fighters to that figure at most; they are not added.
    double as_fighters = std::trunc(STEAL_AMOUNT / cfg.FIGHTERCREDITS * cfg.MURVENDALFIRATE / 200.0);
    if (as_fighters > fighters) fighters = as_fighters;
  } else if (STEAL_TYPE == T_DEPFI || STEAL_TYPE == T_SHPFI || STEAL_TYPE == T_PLNFI) {
    fighters += std::trunc(STEAL_AMOUNT * cfg.MURVENDALFIRATE / 100.0);
  } else {
    return;
  }
  if (fighters > MAX_PLANET_FIGHTERS) fighters = MAX_PLANET_FIGHTERS;
  PLAND.FIGHTERS = trunc_i32(fighters);
}

}  // namespace

void CHECK_MURVENDAL(Game& game, const Config& cfg, RunLog& log, Rng& rng, const Loot& loot, std::uint16_t MURVSEK,
                     const SurveyedLocations* surveyed) {
  const std::string& STEAL_MURVENDI = loot.STEAL_MURVENDI;
  const std::string& title = cfg.MURVENDALPLANAM;
  const std::string name = cut(title, PLANNAME_CAPACITY);

  std::string creator = STEAL_MURVENDI.empty() ? SELECT_MURVENDI(game, cfg, log, rng, false) : STEAL_MURVENDI;

  RecFile conff = open_records<CONFIGFILE>(game, OpenMode::ReadOnly);
  CONFIGFILE CONFD = conff.get<CONFIGFILE>(0);
  conff.close();
  std::uint16_t home_sector = CONFD.MURVENDAL;

  // Home sector 0 is no sector: its record would be written as one. The
  // home world is left alone tonight.
  if (home_sector == 0) {
    WRITE_FLOG(log, home_not_kept_line(STRNUM(home_sector), title), ECHO);
    return;
  }

  // The search stops on the home planet in the home sector; on the way it
  // notes the last planet of that name elsewhere and the first free record.
  // After a raid the survey has placed every planet: the first of that name
  // among those of the home sector is the one the search stops on, and only
  // where there is none does the search run, for the other two.
  RecFile planf = open_records<PLANDATA>(game, OpenMode::Update);
  PLANDATA PLAND{};
  std::uint32_t found = 0, named = 0, free_record = 0;
  auto is_home = [&](const PLANDATA& seen) {
    return seen.ACTIVE != 0 && seen.PLANNAME.equals(name) && seen.LOCATION == home_sector;
  };
  const std::vector<std::uint16_t>* placed = surveyed ? &surveyed->planets : nullptr;
  if (located_fits(placed, planf) && home_sector <= MAX_SECTOR) {
    visit_in_sector<PLANDATA>(planf, placed, &game.written.planets, surveyed->planets_written, home_sector,
                              [&](std::uint32_t planet, const PLANDATA& seen) {
      if (found == 0 && is_home(seen)) {
        PLAND = seen;
        found = planet;
      }
    });
  }
  std::uint32_t total = planf.count();
  std::uint32_t record = 1;
  while (found == 0) {
    const PLANDATA& seen = planf.view<PLANDATA>(record);
    bool is_named = seen.ACTIVE != 0 && seen.PLANNAME.equals(name);
    if (is_named) named = record;
    if (seen.ACTIVE == 0 && free_record == 0) free_record = record;
    if (is_home(seen)) {
      PLAND = seen;
      found = record;
      break;
    }
    if (++record >= total) break;
  }

  std::uint32_t home_planet = 0;
  if (found != 0) {
    home_planet = found;
    WRITE_FLOG(log, planet_found_line(STRNUM(static_cast<std::int32_t>(home_planet)), title), ECHO);
  } else if (named != 0) {
    home_planet = named;
    PLAND = planf.get<PLANDATA>(home_planet);
    WRITE_FLOG(log,
               planet_returned_line(title, STRNUM(static_cast<std::int32_t>(home_planet)), STRNUM(PLAND.LOCATION),
                                    STRNUM(home_sector)),
               ECHO);
    PLAND.LOCATION = home_sector;
  } else if (free_record == 0) {
    planf.close();
    WRITE_FLOG(log, no_room_line(title), ECHO);
    return;
  } else {
    home_planet = free_record;
    WRITE_FLOG(log, rebuilt_line(title, STRNUM(static_cast<std::int32_t>(home_planet))), ECHO);
    PLAND = zeroed<PLANDATA>();
    PLAND.PLANNAME.set(name);
    PLAND.CREATORNAME.set(creator);
    PLAND.LOCATION = home_sector;
    PLAND.ACTIVE = 1;
    PLAND.OWNER = M_MURVENDI;
  }

  if (PLAND.OWNER != M_MURVENDI) {
    PLAND.OWNER = M_MURVENDI;
    WRITE_FLOG(log, reinvaded_line(title), ECHO);
    MESSAGE(game, log, "~1The Murvendi~6 reinvaded~2 " + PLAND.PLANNAME.str(), TDNEW);
  }

  reset_defense(game, cfg, log, rng, PLAND);
  store_loot(cfg, log, PLAND, loot.STEAL_AMOUNT, loot.STEAL_TYPE);

  if (MURVSEK != 0 && MURVSEK != PLAND.LOCATION) {
    WRITE_FLOG(log, planet_moving_line(title, STRNUM(PLAND.LOCATION), STRNUM(MURVSEK)), ECHO);
    PLAND.LOCATION = MURVSEK;
  }
  planf.put(home_planet, PLAND);

  // The race's other planets of the old home sector move along.
  if (PLAND.LOCATION != home_sector) {
    std::uint16_t to = PLAND.LOCATION;
    planf.scan<PLANDATA>([&](std::uint32_t planet, PLANDATA& other) {
      if (other.ACTIVE != 0 && other.OWNER == M_MURVENDI && other.LOCATION == home_sector) {
        other.LOCATION = to;
        planf.put(planet, other);
      }
    });
  }
  planf.close();

  home_sector_upkeep(game, cfg, log, rng, PLAND, home_planet, home_sector, CONFD, surveyed);
}

}  // namespace murvendi
