#include "raids/nav_hazards.h"

#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "text/format.h"

namespace murvendi {

void NAV_HAZARDS(Run& run, std::uint16_t sector) {
  RecFile sects(run.env, run.cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::Update);
  SECTDATA SECTD = sects.get<SECTDATA>(sector);
  int hazard = int{SECTD.NAVHAZ} + int{run.cfg.INCRNAVHAZ};
  SECTD.NAVHAZ = static_cast<std::uint8_t>(hazard > 100 ? 100 : hazard);
  sects.put(sector, SECTD);
  sects.close();
  WRITE_FLOG(run, nav_hazard_line(STRNUM(sector), STRNUM(SECTD.NAVHAZ)), ECHO);
}

}  // namespace murvendi
