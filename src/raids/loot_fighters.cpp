#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "raids/amounts.h"
#include "raids/loot.h"
#include "raids/raid_messages.h"
#include "targets/modifiers.h"
#include "text/format.h"

namespace murvendi {

namespace {

// A whole amount of at most the count held, so the difference fits.
std::int32_t fighters_left(std::int32_t fighters, double amount) {
  return fighters - static_cast<std::int32_t>(amount);
}

}  // namespace

double steal_deployed_fighters(Run& run, std::uint16_t sector, const std::string& thief) {
  RecFile sects(run.env, run.cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::Update);
  SECTDATA SECTD = sects.get<SECTDATA>(sector);
  std::int32_t held = SECTD.FIGHTERS;
  double amount = fighter_amount(FIGHTER_MODIFIER(run, held), held);
  SECTD.FIGHTERS = fighters_left(held, amount);
  sects.put(sector, SECTD);
  sects.close();
  std::string amount_text = STRNUM(static_cast<std::int32_t>(amount));
  WRITE_FLOG(run, deployed_fighters_theft_line(thief, amount_text, STRNUM(sector)), ECHO);
  warn_owner(run, SECTD.FOWNER, sector,
             {M_DEPL_FIGHT,
              "~1" + thief + "~5 stole ~2" + amount_text + "~5 deployed fighters in sector ~2" + STRNUM(sector) + "~5"},
             {ESCAPE});
  post_news(run, thief, amount, " abandoned fighters in a sector...");
  return amount;
}

double steal_ship_fighters(Run& run, std::uint16_t sector, const std::string& thief) {
  RecFile ships(run.env, run.cfg.QXPATH + QXSHIP_DAT, sizeof(SHIPDATA), OpenMode::Update);
  double total = 0.0;
  ships.scan<SHIPDATA>([&](std::uint32_t ship, SHIPDATA& SHIPD) {
    if (SHIPD.SHIPACTIVE == 0 || SHIPD.LOCATION != sector || SHIPD.FIGHTERS <= 0) return;
    std::int32_t held = SHIPD.FIGHTERS;
    // Every ship is scaled by the biggest fighter count of the survey.
    double amount = fighter_amount(FIGHTER_MODIFIER(run, run.MAXFIGH), held);
    SHIPD.FIGHTERS = fighters_left(held, amount);
    total += amount;
    ships.put(ship, SHIPD);
    std::string amount_text = STRNUM(static_cast<std::int32_t>(amount));
    WRITE_FLOG(run,
               ship_fighters_theft_line(thief, amount_text, STRNUM(static_cast<std::int32_t>(ship)), STRNUM(sector)),
               ECHO);
    warn_owner(run, SHIPD.OWNER, sector,
               {M_SHIPB_COMP, "~1" + thief + "~5 stole ~2" + amount_text + "~5 fighters from your Ship"},
               {"~1" + SHIPD.SHIPNAME.str() + "~5 and escaped engaging his Cloaking Device!"});
  });
  ships.close();
  post_news(run, thief, total, " abandoned fighters on some ships...");
  return total;
}

double steal_planet_fighters(Run& run, std::uint16_t sector, std::uint16_t planet, const std::string& thief) {
  RecFile plans(run.env, run.cfg.QXPATH + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::Update);
  PLANDATA PLAND = plans.get<PLANDATA>(planet);
  std::int32_t held = PLAND.FIGHTERS;
  double amount = fighter_amount(FIGHTER_MODIFIER(run, held), held);
  PLAND.FIGHTERS = fighters_left(held, amount);
  plans.put(planet, PLAND);
  plans.close();
  std::string amount_text = STRNUM(static_cast<std::int32_t>(amount));
  WRITE_FLOG(run, planet_fighters_theft_line(thief, amount_text, STRNUM(planet), STRNUM(sector)), ECHO);
  warn_owner(run, PLAND.OWNER, sector,
             {M_FEDERATION, "~5We detected ~1" + thief + "~5 stealing ~2" + amount_text + "~5 fighters"},
             {"~5from your Planet ~2" + PLAND.PLANNAME.str() + "~5 !", PLANET_ESCAPE});
  post_news(run, thief, amount, " abandoned fighters on a planet...");
  return amount;
}

}  // namespace murvendi
