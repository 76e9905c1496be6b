#include "targets/rob_select.h"

#include <cmath>

#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

namespace {

bool is_fighter_entry(std::uint8_t typ) { return typ == T_DEPFI || typ == T_SHPFI || typ == T_PLNFI; }

}  // namespace

void collect_targets(Run& run, std::uint16_t sector, std::vector<TARGENTR>& TRGLST) {
  const std::string& dir = run.cfg.QXPATH;
  TRGLST.clear();
  TRGLST.reserve(TARGET_CAPACITY);
  {
    RecFile sects(run.env, dir + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
    SECTDATA d = sects.get<SECTDATA>(sector);
    if (d.FIGHTERS > 0 && owner_qualifies(d.FOWNER)) TRGLST.push_back({T_DEPFI, 0, static_cast<double>(d.FIGHTERS)});
    sects.close();
  }
  {
    RecFile ships(run.env, dir + QXSHIP_DAT, sizeof(SHIPDATA), OpenMode::ReadOnly);
    std::size_t pool = 0;  // 1-based index of the pooled entry, 0 until the first ship
    ships.scan<SHIPDATA>([&](std::uint32_t, const SHIPDATA& d) {
      if (d.SHIPACTIVE == 0 || d.LOCATION != sector || d.FIGHTERS <= 0) return;
      if (pool == 0) {
        TRGLST.push_back({T_SHPFI, 0, 0.0});
        pool = TRGLST.size();
      }
      TRGLST[pool - 1].NUMBER += d.FIGHTERS;
    });
    ships.close();
  }
  {
    RecFile plans(run.env, dir + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::ReadOnly);
    plans.scan<PLANDATA>([&](std::uint32_t n, const PLANDATA& d) {
      // Only while both entries of a planet would fit.
      if (TRGLST.size() >= TARGET_CAPACITY - 1) return;
      if (d.ACTIVE == 0 || d.LOCATION != sector || !owner_qualifies(d.OWNER)) return;
      auto id = static_cast<std::uint16_t>(n);
      if (d.FIGHTERS > 0) TRGLST.push_back({T_PLNFI, id, static_cast<double>(d.FIGHTERS)});
      // Infinite credits are a damaged record, not a target (NaN fails "> 0").
      double credits = d.CREDITS;
      if (d.CITLEVEL != 0 && credits > 0.0 && std::isfinite(credits)) TRGLST.push_back({T_PLNCR, id, credits});
    });
    plans.close();
  }
  {
    RecFile users(run.env, dir + QXUSER_DAT, sizeof(USERDATA), OpenMode::ReadOnly);
    users.scan<USERDATA>([&](std::uint32_t n, const USERDATA& d) {
      if (TRGLST.size() >= TARGET_CAPACITY) return;
      double credits = d.CREDITS.get();
      if (d.ACTIVE != 0 && d.LOCATION == sector && credits > 0.0) {
        TRGLST.push_back({T_USRCR, static_cast<std::uint16_t>(n), credits});
      }
    });
    users.close();
  }
}

std::uint16_t ROB_SELECT(Run& run, std::uint16_t sector, std::vector<TARGENTR>& TRGLST) {
  collect_targets(run, sector, TRGLST);
  const std::size_t TRGFIL = TRGLST.size();
  WRITE_FLOG(run, "...-Target-Sector-Analyse (" + STRNUM(static_cast<std::int32_t>(TRGFIL)) + " targets):...", ECHO);

  double smallest = -1.0, largest = 0.0, sum = 0.0;
  for (TARGENTR& e : TRGLST) {
    if (is_fighter_entry(e.TYP)) e.NUMBER *= run.cfg.FIGHTERCREDITS;
    if (smallest == -1.0 || e.NUMBER < smallest) smallest = e.NUMBER;
    if (e.NUMBER > largest) largest = e.NUMBER;
    sum += e.NUMBER;
  }
  double average = TRGFIL == 0 ? 0.0 : sum / static_cast<double>(TRGFIL);
  WRITE_FLOG(run,
             "...-target-values: min " + CREDNUM(smallest) + ", max " + CREDNUM(largest) + ", sum " + CREDNUM(sum) +
                 ", ave " + CREDNUM(average) + "...",
             ECHO);

  double total = 0.0;
  for (TARGENTR& e : TRGLST) {
    // Kept as a double: a value of 2^31 thousand credits or more still has
    // its exact whole weight.
    e.NUMBER = std::trunc(e.NUMBER / 1000.0);
    total += e.NUMBER;
  }
  double R = draw_point(run.rng, &total);
  WRITE_FLOG(run, "...-random-range: " + whole_number(total) + ", random selected: " + whole_number(R) + "...", ECHO);

  std::size_t i = weighted_walk(TRGFIL, [&](std::size_t k) { return TRGLST[k - 1].NUMBER; }, R);
  return static_cast<std::uint16_t>(i);  // 0..2000
}

}  // namespace murvendi
