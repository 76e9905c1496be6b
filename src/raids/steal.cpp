#include "raids/steal.h"

#include <vector>

#include "base/context.h"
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

double take_loot(Run& run, std::uint8_t kind, std::uint16_t sector, std::uint16_t target_id, const std::string& thief) {
  switch (kind) {
    case T_DEPFI: return steal_deployed_fighters(run, sector, thief);
    case T_SHPFI: return steal_ship_fighters(run, sector, thief);
    case T_PLNFI: return steal_planet_fighters(run, sector, target_id, thief);
    case T_USRCR: return steal_player_credits(run, sector, target_id, thief);
    case T_PLNCR: return steal_planet_credits(run, sector, target_id, thief);
    default: return 0.0;  // the target list holds no other kind
  }
}

}  // namespace

void STEAL(Run& run) {
  std::uint16_t sector = SELECT_SECTOR(run);
  run.report.raid_sector = sector;
  if (sector == 0) {
    WRITE_FLOG(run, NO_TARGET_SECTOR_LINE, ECHO);
    return;
  }
  WRITE_FLOG(run, target_sector_line(STRNUM(sector)), ECHO);

  std::uint8_t kind = T_NONE;
  std::uint16_t target_id = 0;
  {
    // The list lives only until the chosen entry has been read.
    std::vector<TARGENTR> TRGLST;
    std::uint16_t drawn = ROB_SELECT(run, sector, TRGLST);
    if (drawn != 0) {
      kind = TRGLST[drawn - 1u].TYP;
      target_id = TRGLST[drawn - 1u].ID;
    }
  }
  if (kind == T_NONE) {
    WRITE_FLOG(run, NO_TARGET_LINE, ECHO);
    return;
  }

  std::string thief = SELECT_MURVENDI(run, true);
  NAV_HAZARDS(run, sector);
  double amount = take_loot(run, kind, sector, target_id, thief);
  run.STEAL_MURVENDI = thief;
  run.STEAL_TYPE = kind;
  run.STEAL_AMOUNT = amount;
}

}  // namespace murvendi
