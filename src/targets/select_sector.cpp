#include "targets/select_sector.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

void COUNT_TSIZE(SizeClasses& classes, double v) {
  std::size_t k = 0;
  double bound = 2.0 * classes.LOWERLIMIT;
  while (k < 5 && v >= bound) {
    ++k;
    bound *= 2.0;
  }
  ++classes.counters[k];
}

namespace {

// What the survey adds up: the value array (element s - 1 is sector s) and
// the four figures it leaves in the run.
struct Survey {
  Run& run;
  std::vector<double>& SECTINF;

  void count_fighters(std::uint16_t s, std::int32_t f) {
    double F = f;
    run.ALLFIGH += F;
    if (F > run.MAXFIGH) run.MAXFIGH = F;
    SECTINF[s - 1u] += F * run.cfg.FIGHTERCREDITS;
  }
  void count_credits(std::uint16_t s, double c) {
    // A damaged amount (NaN or infinite) would poison every sum and weight
    // after it; it is no treasure either, so it is passed over.
    if (!std::isfinite(c)) return;
    run.ALLCRED += c;
    if (c > run.MAXCRED) run.MAXCRED = c;
    SECTINF[s - 1u] += c;
  }
};

bool in_universe(std::uint16_t location) { return location >= 1 && location <= MAX_SECTOR; }

void survey(Run& run, Survey& sv) {
  const std::string& dir = run.cfg.QXPATH;
  {
    RecFile sects(run.env, dir + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
    std::uint32_t total = sects.count();
    std::uint32_t n = 1;
    do {  // at least one record, and none beyond sector 5000
      SECTDATA d = sects.get<SECTDATA>(n);
      if (owner_qualifies(d.FOWNER)) sv.count_fighters(static_cast<std::uint16_t>(n), d.FIGHTERS);
      ++n;
    } while (n < total && n <= MAX_SECTOR);
    sects.close();
  }
  {
    RecFile ships(run.env, dir + QXSHIP_DAT, sizeof(SHIPDATA), OpenMode::ReadOnly);
    ships.scan<SHIPDATA>([&](std::uint32_t, const SHIPDATA& d) {
      if (d.SHIPACTIVE != 0 && in_universe(d.LOCATION)) sv.count_fighters(d.LOCATION, d.FIGHTERS);
    });
    ships.close();
  }
  {
    RecFile plans(run.env, dir + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::ReadOnly);
    plans.scan<PLANDATA>([&](std::uint32_t, const PLANDATA& d) {
      if (d.ACTIVE == 0 || !owner_qualifies(d.OWNER) || !in_universe(d.LOCATION)) return;
      sv.count_fighters(d.LOCATION, d.FIGHTERS);
      if (d.CITLEVEL != 0) sv.count_credits(d.LOCATION, d.CREDITS);
    });
    plans.close();
  }
  {
    RecFile users(run.env, dir + QXUSER_DAT, sizeof(USERDATA), OpenMode::ReadOnly);
    users.scan<USERDATA>([&](std::uint32_t, const USERDATA& d) {
      if (d.ACTIVE != 0 && in_universe(d.LOCATION)) sv.count_credits(d.LOCATION, d.CREDITS.get());
    });
    users.close();
  }
}

}  // namespace

std::vector<double> survey_sector_values(Run& run) {
  run.ALLCRED = 0.0;
  run.ALLFIGH = 0.0;
  run.MAXCRED = 1.0;
  run.MAXFIGH = 1.0;
  std::vector<double> SECTINF(MAX_SECTOR, 0.0);
  Survey sv{run, SECTINF};
  survey(run, sv);
  return SECTINF;
}

SectorWeighing weigh_sectors(const Config& cfg, std::vector<double>& SECTINF) {
  const double limit = cfg.LOWERLIMIT;
  SectorWeighing w{SizeClasses{limit}};
  for (double& v : SECTINF) {
    if (v < limit) {
      v = 0.0;
      continue;
    }
    COUNT_TSIZE(w.classes, v);
    v = whole_weight(DOUBLE_CHANCE(v, limit, cfg.DOUBLECHANCEFAC));
    w.total += v;
  }
  return w;
}

std::uint16_t SELECT_SECTOR(Run& run) {
  std::vector<double> SECTINF = survey_sector_values(run);
  SectorWeighing weighing = weigh_sectors(run.cfg, SECTINF);
  double total = weighing.total;

  const auto& c = weighing.classes.counters;
  WRITE_FLOG(run, "...-Target-Sectors-Analyse:...", ECHO);
  WRITE_FLOG(run,
             "...-TSize:TSec. 1:" + STRNUM(c[0]) + ", 2-3:" + STRNUM(c[1]) + ", 4-7:" + STRNUM(c[2]) +
                 ", 8-15:" + STRNUM(c[3]) + ", 16-31:" + STRNUM(c[4]) + ", >=32:" + STRNUM(c[5]) + "...",
             ECHO);
  WRITE_FLOG(run,
             "...-max.fighter-target: " + whole_number(run.MAXFIGH) + " f., max.credit-target: " +
                 CREDNUM(run.MAXCRED) + " c. ...",
             ECHO);
  WRITE_FLOG(run,
             "...-t.fighters overall: " + whole_number(run.ALLFIGH) + " f., t.credits overall: " +
                 CREDNUM(run.ALLCRED) + " c. ...",
             ECHO);
  double R = draw_point(run.rng, &total);
  WRITE_FLOG(run, "...-random-range: " + whole_number(total) + ", random selected: " + whole_number(R) + "...", ECHO);

  std::size_t s = weighted_walk(SECTINF, R);
  return static_cast<std::uint16_t>(s);  // 0..5000
}

}  // namespace murvendi
