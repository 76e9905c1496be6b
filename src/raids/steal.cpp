#include "raids/steal.h"

#include <vector>

#include "base/context.h"
#include "log/logs.h"
#include "raids/loot.h"
#include "raids/nav_hazards.h"
#include "targets/rob_select.h"
#include "targets/select_sector.h"
#include "targets/thief.h"
#include "text/format.h"

namespace murvendi {

namespace {

double take_loot(Run& run, std::uint8_t K, std::uint16_t S, std::uint16_t I, const std::string& N) {
  switch (K) {
    case T_DEPFI: return steal_deployed_fighters(run, S, N);
    case T_SHPFI: return steal_ship_fighters(run, S, N);
    case T_PLNFI: return steal_planet_fighters(run, S, I, N);
    case T_USRCR: return steal_player_credits(run, S, I, N);
    case T_PLNCR: return steal_planet_credits(run, S, I, N);
    default: return 0.0;  // the target list holds no other kind
  }
}

}  // namespace

void STEAL(Run& run) {
  std::uint16_t S = SELECT_SECTOR(run);
  if (S == 0) {
    WRITE_FLOG(run, "...no target-sector selected...", ECHO);
    return;
  }
  WRITE_FLOG(run, "...target-sector: " + STRNUM(S) + "...", ECHO);

  std::uint8_t K = T_NONE;
  std::uint16_t I = 0;
  {
    // The list lives only until the chosen entry has been read.
    std::vector<TARGENTR> TRGLST;
    std::uint16_t X = ROB_SELECT(run, S, TRGLST);
    if (X != 0) {
      K = TRGLST[X - 1u].TYP;
      I = TRGLST[X - 1u].ID;
    }
  }
  if (K == T_NONE) {
    WRITE_FLOG(run, "...no target selected...", ECHO);
    return;
  }

  std::string N = SELECT_MURVENDI(run, true);
  NAV_HAZARDS(run, S);
  double A = take_loot(run, K, S, I, N);
  run.STEAL_MURVENDI = N;
  run.STEAL_TYPE = K;
  run.STEAL_AMOUNT = A;
}

}  // namespace murvendi
