/*
 * Takes credits from a player's or a planet's record. Each theft hands steal() in raids/theft.h
 * two lambdas: take lowers the field in memory and returns the amount, and notice words the log
 * line and the warning. steal() does the file work around them and calls notice only after the
 * changed record is written, so the texts see the record as robbed.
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

// The share by CREDIT_MODIFIER of the credits held, bounded.
double credits_taken(Raiding& raid, double held) {
  // Of 1000.5 credits a share of 0.25 gives 250.125, truncated to 250; a share of 1.5 is cut to
  // 1000, so the half credit stays.
  return credit_amount(CREDIT_MODIFIER(raid.cfg, raid.survey, raid.rng, held), held);
}

}  // namespace

double steal_player_credits(Raiding& raid, std::uint16_t sector, std::uint16_t player, const std::string& thief) {
  auto take = [&](USERDATA& USERD) {
    double held = USERD.CREDITS.get();
    double amount = credits_taken(raid, held);
    USERD.CREDITS.set(held - amount);  // rounded to the 6-byte real
    return amount;
  };
  auto notice = [&](std::uint32_t, const USERDATA& USERD, const std::string& amount) {
    // The player's record number serves as the owner code.
    return TheftNotice{player_credits_theft_line(thief, amount, USERD.GAMENAME.str(), STRNUM(sector)),
                       player,
                       {M_SHIPB_COMP, "~1" + thief + "~5 robbed ~2" + amount + "~5 credits from your Ship"},
                       {ESCAPE}};
  };
  return steal(raid, sector, thief, TheftTargets<USERDATA>{player}, take, notice, " abandoned credits on a ship...");
}

double steal_planet_credits(Raiding& raid, std::uint16_t sector, std::uint16_t planet, const std::string& thief) {
  auto take = [&](PLANDATA& PLAND) {
    double held = PLAND.CREDITS;
    double amount = credits_taken(raid, held);
    // Taken from the value read above, the same one that bounded the amount.
    PLAND.CREDITS = held - amount;
    return amount;
  };
  auto notice = [&](std::uint32_t, const PLANDATA& PLAND, const std::string& amount) {
    return TheftNotice{planet_credits_theft_line(thief, amount, STRNUM(planet), STRNUM(sector)),
                       PLAND.OWNER,
                       {M_FEDERATION, "~5We detected ~1" + thief + "~5 robbing ~2" + amount + "~5 credits"},
                       {"~5from your Planet ~2" + PLAND.PLANNAME.str() + "~5 !", PLANET_ESCAPE}};
  };
  return steal(raid, sector, thief, TheftTargets<PLANDATA>{planet}, take, notice, " abandoned credits on a planet...");
}

}  // namespace murvendi
