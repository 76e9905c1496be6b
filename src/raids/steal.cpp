/*
 * Runs one raid from the draw of the sector to the loot. The sector comes with a survey, whose
 * figures and record locations serve the later steps; the target is then drawn from a list for
 * that sector, and its kind decides which theft runs. Without a sector or a target the raid logs a
 * line and returns before a thief is chosen or a hazard raised.
 */
#include "raids/steal.h"

#include <utility>
#include <vector>

#include "log/logs.h"
#include "log/run_log_texts.h"
#include "raids/loot.h"
#include "raids/nav_hazards.h"
#include "targets/rob_select.h"
#include "targets/select_sector.h"
#include "targets/thief.h"
#include "text/format.h"

namespace murvendi {

namespace {

double take_loot(Raiding& raid, std::uint8_t kind, std::uint16_t sector, std::uint16_t target_id,
                 const std::string& thief) {
  switch (kind) {
    case T_DEPFI: return steal_deployed_fighters(raid, sector, thief);
    case T_SHPFI: return steal_ship_fighters(raid, sector, thief);
    case T_PLNFI: return steal_planet_fighters(raid, sector, target_id, thief);
    case T_USRCR: return steal_player_credits(raid, sector, target_id, thief);
    case T_PLNCR: return steal_planet_credits(raid, sector, target_id, thief);
    default: return 0.0;  // the target list holds no other kind
  }
}

}  // namespace

Loot STEAL(Game& game, const Config& cfg, RunLog& log, Rng& rng, std::uint16_t& sector_drawn,
           SurveyedLocations* surveyed) {
  SelectedSector selected = SELECT_SECTOR(game, cfg, log, rng);
  // The move comes before the reference below is bound, so located names whichever object now
  // holds the locations.
  if (surveyed) *surveyed = std::move(selected.located);
  const SurveyedLocations& located = surveyed ? *surveyed : selected.located;
  const std::uint16_t sector = selected.sector;
  // Set before the early return and the later steps, which may throw.
  sector_drawn = sector;
  if (sector == 0) {
    WRITE_FLOG(log, NO_TARGET_SECTOR_LINE, ECHO);
    return {};
  }
  WRITE_FLOG(log, target_sector_line(STRNUM(sector)), ECHO);

  std::uint8_t kind = T_NONE;
  std::uint16_t target_id = 0;
  {
    // The list lives only until the chosen entry has been read.
    std::vector<TARGENTR> TRGLST;
    std::uint16_t drawn = ROB_SELECT(game, cfg, log, rng, sector, TRGLST, &located);
    if (drawn != 0) {
      // The draw counts from 1, with 0 for none: a draw of 3 reads entry 2.
      kind = TRGLST[drawn - 1u].TYP;
      target_id = TRGLST[drawn - 1u].ID;
    }
  }
  if (kind == T_NONE) {
    WRITE_FLOG(log, NO_TARGET_LINE, ECHO);
    return {};
  }

  std::string thief = SELECT_MURVENDI(game, cfg, log, rng, true);
  // Closes the sector file before the theft opens it again, so a theft of deployed fighters reads
  // the raised hazard and keeps it when rewriting the record.
  NAV_HAZARDS(game, cfg, log, sector);
  Raiding raiding{game, cfg, selected.figures, rng, log, &located};
  double amount = take_loot(raiding, kind, sector, target_id, thief);
  return Loot{thief, kind, amount};
}

}  // namespace murvendi
