#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "raids/amounts.h"
#include "raids/loot.h"
#include "raids/raid_messages.h"
#include "targets/modifiers.h"
#include "text/format.h"

namespace murvendi {

namespace {

// A whole amount of at most the count held, so the difference fits.
std::int32_t fighters_left(std::int32_t fighters, double A) { return fighters - static_cast<std::int32_t>(A); }

}  // namespace

double steal_deployed_fighters(Run& run, std::uint16_t S, const std::string& N) {
  RecFile sects(run.env, run.cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::Update);
  SECTDATA d = sects.get<SECTDATA>(S);
  std::int32_t F = d.FIGHTERS;
  double A = fighter_amount(FIGHTER_MODIFIER(run, F), F);
  d.FIGHTERS = fighters_left(F, A);
  sects.put(S, d);
  sects.close();
  std::string a = STRNUM(static_cast<std::int32_t>(A));
  WRITE_FLOG(run, "..." + N + " steals " + a + " fighters from the deployed fighters in " + STRNUM(S) + "...", ECHO);
  warn_owner(run, d.FOWNER, S,
             {M_DEPL_FIGHT, "~1" + N + "~5 stole ~2" + a + "~5 deployed fighters in sector ~2" + STRNUM(S) + "~5"},
             {ESCAPE});
  post_news(run, N, A, " abandoned fighters in a sector...");
  return A;
}

double steal_ship_fighters(Run& run, std::uint16_t S, const std::string& N) {
  RecFile ships(run.env, run.cfg.QXPATH + QXSHIP_DAT, sizeof(SHIPDATA), OpenMode::Update);
  double T = 0.0;
  ships.scan<SHIPDATA>([&](std::uint32_t n, SHIPDATA& d) {
    if (d.SHIPACTIVE == 0 || d.LOCATION != S || d.FIGHTERS <= 0) return;
    std::int32_t F = d.FIGHTERS;
    // Every ship is scaled by the biggest fighter count of the survey.
    double A = fighter_amount(FIGHTER_MODIFIER(run, run.MAXFIGH), F);
    d.FIGHTERS = fighters_left(F, A);
    T += A;
    ships.put(n, d);
    std::string a = STRNUM(static_cast<std::int32_t>(A));
    WRITE_FLOG(run,
               "..." + N + " steals " + a + " fighters from Ship " + STRNUM(static_cast<std::int32_t>(n)) + " in " +
                   STRNUM(S) + "...",
               ECHO);
    warn_owner(run, d.OWNER, S, {M_SHIPB_COMP, "~1" + N + "~5 stole ~2" + a + "~5 fighters from your Ship"},
               {"~1" + d.SHIPNAME.str() + "~5 and escaped engaging his Cloaking Device!"});
  });
  ships.close();
  post_news(run, N, T, " abandoned fighters on some ships...");
  return T;
}

double steal_planet_fighters(Run& run, std::uint16_t S, std::uint16_t I, const std::string& N) {
  RecFile plans(run.env, run.cfg.QXPATH + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::Update);
  PLANDATA d = plans.get<PLANDATA>(I);
  std::int32_t F = d.FIGHTERS;
  double A = fighter_amount(FIGHTER_MODIFIER(run, F), F);
  d.FIGHTERS = fighters_left(F, A);
  plans.put(I, d);
  plans.close();
  std::string a = STRNUM(static_cast<std::int32_t>(A));
  WRITE_FLOG(run, "..." + N + " steals " + a + " fighters from Planet " + STRNUM(I) + " in " + STRNUM(S) + "...",
             ECHO);
  warn_owner(run, d.OWNER, S, {M_FEDERATION, "~5We detected ~1" + N + "~5 stealing ~2" + a + "~5 fighters"},
             {"~5from your Planet ~2" + d.PLANNAME.str() + "~5 !", PLANET_ESCAPE});
  post_news(run, N, A, " abandoned fighters on a planet...");
  return A;
}

}  // namespace murvendi
