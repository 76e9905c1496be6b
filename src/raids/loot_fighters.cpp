/*
 * Takes fighters from a sector's deployed force, from the ships in a sector or from a planet. The
 * three thefts share one template that lowers the record's count, and differ in the record type,
 * the scale given to the modifier and the wording. Each passes its take and notice lambdas to
 * steal() in raids/theft.h, which reads and rewrites the records. Sector and planet are single
 * records found by number, while the ships are picked by a predicate during a scan.
 */
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "raids/amounts.h"
#include "raids/loot.h"
#include "raids/raid_messages.h"
#include "raids/theft.h"
#include "targets/modifiers.h"
#include "text/format.h"

namespace murvendi {

namespace {

// The share by FIGHTER_MODIFIER of the record's fighters (scaled by their
// count, or by the survey's biggest one), bounded by the count held and
// taken from it: a whole amount of at most the count, so the difference fits.
template <class R>
double take_fighters(Raiding& raid, R& record, bool by_survey) {
  // Read once, so that scale, bound and remainder all rest on the same count. With 40 held, a
  // share of 0.3 takes 12 and leaves 28; a share of 0.01 gives 0.4, which truncates to 0 and is
  // raised to 1.
  std::int32_t held = record.FIGHTERS;
  double scale = by_survey ? raid.survey.MAXFIGH : held;
  double amount = fighter_amount(FIGHTER_MODIFIER(raid.cfg, raid.survey, raid.rng, scale), held);
  record.FIGHTERS = held - static_cast<std::int32_t>(amount);
  return amount;
}

// The count must be above zero: an empty ship would yield an amount of 0, and steal() would still
// log it and warn its owner.
bool carries_fighters_in(const SHIPDATA& SHIPD, std::uint16_t sector) {
  return SHIPD.SHIPACTIVE != 0 && SHIPD.LOCATION == sector && SHIPD.FIGHTERS > 0;
}

}  // namespace

double steal_deployed_fighters(Raiding& raid, std::uint16_t sector, const std::string& thief) {
  auto take = [&](SECTDATA& SECTD) { return take_fighters(raid, SECTD, false); };
  auto notice = [&](std::uint32_t, const SECTDATA& SECTD, const std::string& amount) {
    // The owner code comes from the sector's own record, which is also the one that holds the
    // count.
    return TheftNotice{deployed_fighters_theft_line(thief, amount, STRNUM(sector)),
                       SECTD.FOWNER,
                       {M_DEPL_FIGHT,
                        "~1" + thief + "~5 stole ~2" + amount + "~5 deployed fighters in sector ~2" + STRNUM(sector) +
                            "~5"},
                       {ESCAPE}};
  };
  return steal(raid, sector, thief, TheftTargets<SECTDATA>{sector}, take, notice, " abandoned fighters in a sector...");
}

double steal_ship_fighters(Raiding& raid, std::uint16_t sector, const std::string& thief) {
  // Every ship is scaled by the biggest fighter count of the survey.
  auto take = [&](SHIPDATA& SHIPD) { return take_fighters(raid, SHIPD, true); };
  // The scan supplies the ship's number, as the caller knows only the sector.
  auto notice = [&](std::uint32_t ship, const SHIPDATA& SHIPD, const std::string& amount) {
    return TheftNotice{
        ship_fighters_theft_line(thief, amount, STRNUM(static_cast<std::int32_t>(ship)), STRNUM(sector)),
        SHIPD.OWNER,
        {M_SHIPB_COMP, "~1" + thief + "~5 stole ~2" + amount + "~5 fighters from your Ship"},
        {"~1" + SHIPD.SHIPNAME.str() + "~5 and escaped engaging his Cloaking Device!"}};
  };
  // With a predicate set, steal() ignores the record number, hence the 0. An owner with two ships
  // here is warned twice, while the news gives one total.
  return steal(raid, sector, thief, TheftTargets<SHIPDATA>{0, carries_fighters_in}, take, notice,
               " abandoned fighters on some ships...");
}

double steal_planet_fighters(Raiding& raid, std::uint16_t sector, std::uint16_t planet, const std::string& thief) {
  auto take = [&](PLANDATA& PLAND) { return take_fighters(raid, PLAND, false); };
  auto notice = [&](std::uint32_t, const PLANDATA& PLAND, const std::string& amount) {
    return TheftNotice{planet_fighters_theft_line(thief, amount, STRNUM(planet), STRNUM(sector)),
                       PLAND.OWNER,
                       {M_FEDERATION, "~5We detected ~1" + thief + "~5 stealing ~2" + amount + "~5 fighters"},
                       {"~5from your Planet ~2" + PLAND.PLANNAME.str() + "~5 !", PLANET_ESCAPE}};
  };
  return steal(raid, sector, thief, TheftTargets<PLANDATA>{planet}, take, notice, " abandoned fighters on a planet...");
}

}  // namespace murvendi
