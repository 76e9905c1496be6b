#include "raids/nav_hazards.h"

#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "text/format.h"

namespace murvendi {

void NAV_HAZARDS(Run& run, std::uint16_t S) {
  RecFile sects(run.env, run.cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::Update);
  SECTDATA d = sects.get<SECTDATA>(S);
  int hazard = int{d.NAVHAZ} + int{run.cfg.INCRNAVHAZ};
  d.NAVHAZ = static_cast<std::uint8_t>(hazard > 100 ? 100 : hazard);
  sects.put(S, d);
  sects.close();
  WRITE_FLOG(run,
             "...increasing Nav. Haz. in sector " + STRNUM(S) + " (now: " + STRNUM(d.NAVHAZ) + ")...", ECHO);
}

}  // namespace murvendi
