#include "homeworld/home_sector.h"

#include <cmath>

#include "base/context.h"
#include "hostdata/recfile.h"
#include "log/logs.h"
#include "log/messages.h"
#include "text/format.h"

namespace murvendi {

namespace {

constexpr const char* EMPIRE_MARK = "The Murvendi Empire";
constexpr const char* HOME_BEACON = "No Trespassing Hooman";

void SET_EMPIRE_NEBULA(RecFile& sectf, std::uint16_t sector) {
  // A warp to a sector that the file does not hold has nothing to mark;
  // reading it would stop the move half done.
  if (sector == 0 || sector >= sectf.count()) return;
  SECTDATA s = sectf.get<SECTDATA>(sector);
  s.NEBULA.set(EMPIRE_MARK);
  sectf.put(sector, s);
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
void guard_home_sector(Run& run, SECTDATA& home, std::uint16_t H, const PLANDATA& PLAND) {
  const Config& cfg = run.cfg;
  home.NAVHAZ = grown_hazard(home.NAVHAZ, cfg.MURVENDALNAHARA);
  if (home.FIGHTERS != 0 && home.FOWNER != M_MURVENDI && home.FOWNER != M_MERCENARY) {
    WRITE_FLOG(run, "...confiscating Deployed-Fighters at " + cfg.MURVENDALPLANAM + "...", ECHO);
    CORP_MSG(run, M_MURVENDI, home.FOWNER,
             "~5We confiscated your deployed fighters in ~2" + STRNUM(H) + "~5 at ~2" + PLAND.PLANNAME.str() + "~5!", TDNEW);
  }
  home.FOWNER = M_MURVENDI;
  home.FTYPE = cfg.MURVENDALFISTYP;
  double spread = cfg.MURVENDALRANDOM;
  double u = run.rng.uniform();
  double target = std::trunc(cfg.MURVENDALMINFIS * (1.0 - spread / 200.0) + cfg.MURVENDALMINFIS * u * spread / 100.0);
  if (target > home.FIGHTERS) home.FIGHTERS = trunc_i32(target);
}

// The sector's contents go to the new home, the old one is left bare; the
// race's area marks follow the new home's neighbours.
void carry_over(RecFile& sectf, SECTDATA& old_home, std::uint16_t H, SECTDATA& new_home, std::uint16_t N) {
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
  sectf.put(H, old_home);

  sectf.scan<SECTDATA>([&](std::uint32_t n, SECTDATA& s) {
    if (n == N) return;
    if (s.NEBULA.equals(EMPIRE_MARK)) {
      s.NEBULA.set("");
      sectf.put(n, s);
    }
    if (s.WARP1 == N || s.WARP2 == N || s.WARP3 == N || s.WARP4 == N || s.WARP5 == N || s.WARP6 == N) {
      s.NEBULA.set(EMPIRE_MARK);
      s.BEACON.set("");
      sectf.put(n, s);
    }
  });
  for (std::uint16_t warp : {new_home.WARP1, new_home.WARP2, new_home.WARP3, new_home.WARP4, new_home.WARP5, new_home.WARP6}) {
    SET_EMPIRE_NEBULA(sectf, warp);
  }
}

// Visitors of the home planet are set down in the sector where the game
// records them: players with a message, ships without.
void evict_visitors(Run& run, std::uint32_t P, std::uint16_t H, const PLANDATA& PLAND) {
  const Config& cfg = run.cfg;
  RecFile userf(run.env, cfg.QXPATH + QXUSER_DAT, sizeof(USERDATA), OpenMode::Update);
  userf.scan<USERDATA>([&](std::uint32_t n, USERDATA& u) {
    if (u.ACTIVE != 0 && u.LOCATION == H && u.ONPLANET == P) {
      WRITE_FLOG(run, "...evicting " + u.GAMENAME.str() + " from " + cfg.MURVENDALPLANAM + "...", ECHO);
      u.ONPLANET = 0;
      userf.put(n, u);
      CORP_MSG(run, M_MURVENDI, static_cast<std::uint16_t>(n), "~5We evict you from our planet ~2" + PLAND.PLANNAME.str() + "~5!",
               TDNEW);
    }
  });
  userf.close();

  RecFile shipf(run.env, cfg.QXPATH + QXSHIP_DAT, sizeof(SHIPDATA), OpenMode::Update);
  shipf.scan<SHIPDATA>([&](std::uint32_t n, SHIPDATA& s) {
    if (s.SHIPACTIVE != 0 && s.LOCATION == H && s.ONPLANET == P) {
      WRITE_FLOG(run, "...evicting ship " + STRNUM(static_cast<std::int32_t>(n)) + " from " + cfg.MURVENDALPLANAM + "...",
                 ECHO);
      s.ONPLANET = 0;
      shipf.put(n, s);
    }
  });
  shipf.close();
}

// The race's ships and the game configuration follow the move.
void follow_move(Run& run, std::uint16_t H, std::uint16_t N, CONFIGFILE& CONFD) {
  const Config& cfg = run.cfg;
  WRITE_FLOG(run,
             "...moving Murvendi to the new " + cfg.MURVENDALPLANAM + "-sector / changing their destination...", ECHO);
  RecFile murvf(run.env, cfg.QXPATH + MURVENDI_DAT, sizeof(MURVDATA), OpenMode::Update);
  murvf.scan<MURVDATA>([&](std::uint32_t n, MURVDATA& m) {
    if (m.LOCATION != H && m.DESTINATION != H) return;
    if (m.LOCATION == H) m.LOCATION = N;
    if (m.DESTINATION == H) m.DESTINATION = N;
    murvf.put(n, m);
  });
  murvf.close();

  CONFD.MURVENDAL = N;
  RecFile conff(run.env, cfg.QXPATH + QXCFIG_DAT, sizeof(CONFIGFILE), OpenMode::Update);
  conff.put(0, CONFD);
  conff.close();
}

}  // namespace

void home_sector_upkeep(Run& run, const PLANDATA& PLAND, std::uint32_t P, std::uint16_t H, CONFIGFILE CONFD) {
  const Config& cfg = run.cfg;
  std::uint16_t N = PLAND.LOCATION;

  RecFile sectf(run.env, cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::Update);
  SECTDATA SECTD = sectf.get<SECTDATA>(H);
  guard_home_sector(run, SECTD, H, PLAND);
  if (N != H) {
    WRITE_FLOG(run, "...moving other things to the new " + cfg.MURVENDALPLANAM + "-area...", ECHO);
    SECTDATA SECTD2 = sectf.get<SECTDATA>(N);
    carry_over(sectf, SECTD, H, SECTD2, N);
    sectf.put(N, SECTD2);
  } else {
    sectf.put(H, SECTD);
  }
  sectf.close();

  evict_visitors(run, P, H, PLAND);

  if (N != H) follow_move(run, H, N, CONFD);
}

}  // namespace murvendi
