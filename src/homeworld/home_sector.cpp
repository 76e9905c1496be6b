#include "homeworld/home_sector.h"

#include <cmath>

#include "hostdata/game.h"
#include "log/logs.h"
#include "log/messages.h"
#include "log/run_log_texts.h"
#include "targets/located_records.h"
#include "targets/surveyed_recipients.h"
#include "text/format.h"

namespace murvendi {

namespace {

constexpr const char* EMPIRE_MARK = "The Murvendi Empire";
constexpr const char* HOME_BEACON = "No Trespassing Hooman";

void SET_EMPIRE_NEBULA(RecFile& sectf, std::uint16_t sector) {
  if (sector == 0) return;
  SECTDATA SECTD = sectf.get<SECTDATA>(sector);
  SECTD.NEBULA.set(EMPIRE_MARK);
  sectf.put(sector, SECTD);
}

// The hazard grows by a share of what is left to 100 and never leaves 0..100,
// not even with the largest growth setting or a stored hazard above 100.
std::uint8_t grown_hazard(std::uint8_t stored, std::uint16_t growth) {
  int hazard = stored > 100 ? 100 : stored;
  hazard += (100 - hazard) * (int{growth} + 1) / 100;
  return static_cast<std::uint8_t>(hazard > 100 ? 100 : hazard);
}

// Whatever stands in the home sector belongs to the race, and is raised to a
// drawn target whenever it is below it.
void guard_home_sector(Game& game, const Config& cfg, RunLog& log, Rng& rng, SECTDATA& home, std::uint16_t home_sector,
                       const PLANDATA& PLAND, const SurveyedLocations* surveyed) {
  home.NAVHAZ = grown_hazard(home.NAVHAZ, cfg.MURVENDALNAHARA);
  if (home.FIGHTERS != 0 && home.FOWNER != M_MURVENDI && home.FOWNER != M_MERCENARY) {
    WRITE_FLOG(log, confiscated_line(cfg.MURVENDALPLANAM), ECHO);
    CORP_MSG(game, log, M_MURVENDI, surveyed_recipients(game, home.FOWNER, surveyed),
             "~5We confiscated your deployed fighters in ~2" + STRNUM(home_sector) + "~5 at ~2" + PLAND.PLANNAME.str() +
                 "~5!",
             TDNEW);
  }
  home.FOWNER = M_MURVENDI;
  home.FTYPE = cfg.MURVENDALFISTYP;
  double spread = cfg.MURVENDALRANDOM;
  double draw = rng.uniform();
  double target =
      std::trunc(cfg.MURVENDALMINFIS * (1.0 - spread / 200.0) + cfg.MURVENDALMINFIS * draw * spread / 100.0);
  if (target > home.FIGHTERS) home.FIGHTERS = trunc_i32(target);
}

// The sector's contents go to the new home, the old one is left bare; the
// race's area marks follow the new home's neighbours.
void carry_over(RecFile& sectf, SECTDATA& old_home, std::uint16_t old_sector, SECTDATA& new_home,
                std::uint16_t new_sector) {
  new_home.NAVHAZ = old_home.NAVHAZ;
  old_home.NAVHAZ = 0;
  // Another owner's mines stay where they were laid.
  if (old_home.MOWNER == M_MURVENDI) {
    new_home.AMINES = old_home.AMINES;
    new_home.LMINES = old_home.LMINES;
    new_home.MOWNER = old_home.MOWNER;
    old_home.AMINES = 0;
    old_home.LMINES = 0;
    old_home.MOWNER = 0;
  }
  new_home.FIGHTERS = old_home.FIGHTERS;
  new_home.FOWNER = old_home.FOWNER;
  new_home.FTYPE = old_home.FTYPE;
  old_home.FIGHTERS = 0;
  old_home.FOWNER = 0;
  old_home.FTYPE = 0;
  new_home.TOLLCREDITS = old_home.TOLLCREDITS;
  old_home.TOLLCREDITS.set(0.0);
  old_home.BEACON.set("");
  new_home.BEACON.set(HOME_BEACON);
  new_home.NEBULA.set(EMPIRE_MARK);
  sectf.put(old_sector, old_home);

  sectf.scan<SECTDATA>([&](std::uint32_t sector, SECTDATA& SECTD) {
    if (sector == new_sector) return;
    if (SECTD.NEBULA.equals(EMPIRE_MARK)) {
      SECTD.NEBULA.set("");
      sectf.put(sector, SECTD);
    }
    if (SECTD.WARP1 == new_sector || SECTD.WARP2 == new_sector || SECTD.WARP3 == new_sector ||
        SECTD.WARP4 == new_sector || SECTD.WARP5 == new_sector || SECTD.WARP6 == new_sector) {
      SECTD.NEBULA.set(EMPIRE_MARK);
      SECTD.BEACON.set("");
      sectf.put(sector, SECTD);
    }
  });
  for (std::uint16_t warp : {new_home.WARP1, new_home.WARP2, new_home.WARP3, new_home.WARP4, new_home.WARP5, new_home.WARP6}) {
    SET_EMPIRE_NEBULA(sectf, warp);
  }
}

// Visitors of the home planet are set down in the sector where the game
// records them: players with a message, ships without.
void evict_visitors(Game& game, const Config& cfg, RunLog& log, std::uint32_t home_planet, std::uint16_t home_sector,
                    const PLANDATA& PLAND, const SurveyedLocations* surveyed) {
  RecFile userf = open_records<USERDATA>(game, OpenMode::Update);
  // The records are looked at where they lie, and copied only to be
  // rewritten. The look stays small enough to be done in the scan itself;
  // the eviction, which few records need, is a call of its own.
  auto evict_player = [&](std::uint32_t player, const USERDATA& seen) {
    USERDATA USERD = seen;
    WRITE_FLOG(log, player_evicted_line(USERD.GAMENAME.str(), cfg.MURVENDALPLANAM), ECHO);
    USERD.ONPLANET = 0;
    userf.put(player, USERD);
    CORP_MSG(game, log, M_MURVENDI, static_cast<std::uint16_t>(player),
             "~5We evict you from our planet ~2" + PLAND.PLANNAME.str() + "~5!", TDNEW);
  };
  visit_in_sector<USERDATA>(userf, surveyed ? &surveyed->users : nullptr, &game.written.users,
                            surveyed ? surveyed->users_written : 0, home_sector,
                            [&](std::uint32_t player, const USERDATA& seen) {
    if (seen.ACTIVE != 0 && seen.LOCATION == home_sector && seen.ONPLANET == home_planet) evict_player(player, seen);
  });
  userf.close();

  RecFile shipf = open_records<SHIPDATA>(game, OpenMode::Update);
  auto evict_ship = [&](std::uint32_t ship, const SHIPDATA& seen) {
    SHIPDATA SHIPD = seen;
    WRITE_FLOG(log, ship_evicted_line(STRNUM(static_cast<std::int32_t>(ship)), cfg.MURVENDALPLANAM), ECHO);
    SHIPD.ONPLANET = 0;
    shipf.put(ship, SHIPD);
  };
  visit_in_sector<SHIPDATA>(shipf, surveyed ? &surveyed->ships : nullptr, &game.written.ships,
                            surveyed ? surveyed->ships_written : 0, home_sector,
                            [&](std::uint32_t ship, const SHIPDATA& seen) {
    if (seen.SHIPACTIVE != 0 && seen.LOCATION == home_sector && seen.ONPLANET == home_planet) evict_ship(ship, seen);
  });
  shipf.close();
}

// The race's ships and the game configuration follow the move.
void follow_move(Game& game, const Config& cfg, RunLog& log, std::uint16_t old_sector, std::uint16_t new_sector,
                 CONFIGFILE& CONFD) {
  WRITE_FLOG(log, murvendi_moving_line(cfg.MURVENDALPLANAM), ECHO);
  RecFile murvf = open_records<MURVDATA>(game, OpenMode::Update);
  murvf.scan<MURVDATA>([&](std::uint32_t ship, MURVDATA& MURVD) {
    if (MURVD.LOCATION != old_sector && MURVD.DESTINATION != old_sector) return;
    if (MURVD.LOCATION == old_sector) MURVD.LOCATION = new_sector;
    if (MURVD.DESTINATION == old_sector) MURVD.DESTINATION = new_sector;
    murvf.put(ship, MURVD);
  });
  murvf.close();

  CONFD.MURVENDAL = new_sector;
  RecFile conff = open_records<CONFIGFILE>(game, OpenMode::Update);
  conff.put(0, CONFD);
  conff.close();
}

}  // namespace

void home_sector_upkeep(Game& game, const Config& cfg, RunLog& log, Rng& rng, const PLANDATA& PLAND,
                        std::uint32_t home_planet, std::uint16_t home_sector, CONFIGFILE CONFD,
                        const SurveyedLocations* surveyed) {
  std::uint16_t new_home_sector = PLAND.LOCATION;

  RecFile sectf = open_records<SECTDATA>(game, OpenMode::Update);
  SECTDATA SECTD = sectf.get<SECTDATA>(home_sector);
  guard_home_sector(game, cfg, log, rng, SECTD, home_sector, PLAND, surveyed);
  if (new_home_sector != home_sector) {
    WRITE_FLOG(log, others_moving_line(cfg.MURVENDALPLANAM), ECHO);
    SECTDATA SECTD2 = sectf.get<SECTDATA>(new_home_sector);
    carry_over(sectf, SECTD, home_sector, SECTD2, new_home_sector);
    sectf.put(new_home_sector, SECTD2);
  } else {
    sectf.put(home_sector, SECTD);
  }
  sectf.close();

  evict_visitors(game, cfg, log, home_planet, home_sector, PLAND, surveyed);

  if (new_home_sector != home_sector) follow_move(game, cfg, log, home_sector, new_home_sector, CONFD);
}

}  // namespace murvendi
