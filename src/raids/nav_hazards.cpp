/*
 * Raises a raided sector's hazard in one read, change and rewrite of its record, then logs the new
 * value.
 */
#include "raids/nav_hazards.h"

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "text/format.h"

namespace murvendi {

void NAV_HAZARDS(Game& game, const Config& cfg, RunLog& log, std::uint16_t sector) {
  RecFile sects = open_records<SECTDATA>(game, OpenMode::Update);
  SECTDATA SECTD = sects.get<SECTDATA>(sector);
  // Added as int, so the sum cannot wrap in eight bits: 90 and 20 give 110, stored as 100.
  int hazard = int{SECTD.NAVHAZ} + int{cfg.INCRNAVHAZ};
  SECTD.NAVHAZ = static_cast<std::uint8_t>(hazard > 100 ? 100 : hazard);
  sects.put(sector, SECTD);
  sects.close();
  WRITE_FLOG(log, nav_hazard_line(STRNUM(sector), STRNUM(SECTD.NAVHAZ)), ECHO);
}

}  // namespace murvendi
