#include "targets/select_sector.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

void COUNT_TSIZE(SizeClasses& classes, double value) {
  std::size_t size_class = 0;
  double bound = 2.0 * classes.LOWERLIMIT;
  while (size_class < 5 && value >= bound) {
    ++size_class;
    bound *= 2.0;
  }
  ++classes.counters[size_class];
}

namespace {

// What the survey adds up: the value array (element s - 1 is sector s) and
// the four figures it leaves in the run. Kept here, not in the run, while the
// files are read: sums in the run's memory would be written back at every
// record, and the additions each wait for the one before.
struct Survey {
  double* SECTINF;
  double FIGHTERCREDITS;
  double ALLCRED = 0.0;
  double ALLFIGH = 0.0;
  double MAXCRED = 1.0;
  double MAXFIGH = 1.0;

  void count_fighters(std::uint16_t sector, std::int32_t fighters) {
    double amount = fighters;
    ALLFIGH += amount;
    if (amount > MAXFIGH) MAXFIGH = amount;
    SECTINF[sector - 1u] += amount * FIGHTERCREDITS;
  }
  void count_credits(std::uint16_t sector, double credits) {
    // A damaged amount (NaN or infinite) would poison every sum and weight
    // after it; it is no treasure either, so it is passed over.
    if (!std::isfinite(credits)) return;
    ALLCRED += credits;
    if (credits > MAXCRED) MAXCRED = credits;
    SECTINF[sector - 1u] += credits;
  }
};

bool in_universe(std::uint16_t location) { return location >= 1 && location <= MAX_SECTOR; }

Survey survey(Run& run, Survey sv) {
  const std::string& dir = run.cfg.QXPATH;
  {
    RecFile sects(run.env, dir + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
    std::uint32_t total = sects.count();
    std::uint32_t sector = 1;
    do {  // at least one record, and none beyond sector 5000
      const SECTDATA& SECTD = sects.view<SECTDATA>(sector);
      if (owner_qualifies(SECTD.FOWNER)) sv.count_fighters(static_cast<std::uint16_t>(sector), SECTD.FIGHTERS);
      ++sector;
    } while (sector < total && sector <= MAX_SECTOR);
    sects.close();
  }
  {
    RecFile ships(run.env, dir + QXSHIP_DAT, sizeof(SHIPDATA), OpenMode::ReadOnly);
    ships.scan<SHIPDATA>([&](std::uint32_t, const SHIPDATA& SHIPD) {
      if (SHIPD.SHIPACTIVE != 0 && in_universe(SHIPD.LOCATION)) sv.count_fighters(SHIPD.LOCATION, SHIPD.FIGHTERS);
    });
    ships.close();
  }
  {
    RecFile plans(run.env, dir + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::ReadOnly);
    plans.scan<PLANDATA>([&](std::uint32_t, const PLANDATA& PLAND) {
      if (PLAND.ACTIVE == 0 || !owner_qualifies(PLAND.OWNER) || !in_universe(PLAND.LOCATION)) return;
      sv.count_fighters(PLAND.LOCATION, PLAND.FIGHTERS);
      if (PLAND.CITLEVEL != 0) sv.count_credits(PLAND.LOCATION, PLAND.CREDITS);
    });
    plans.close();
  }
  {
    RecFile users(run.env, dir + QXUSER_DAT, sizeof(USERDATA), OpenMode::ReadOnly);
    users.scan<USERDATA>([&](std::uint32_t, const USERDATA& USERD) {
      if (USERD.ACTIVE != 0 && in_universe(USERD.LOCATION)) sv.count_credits(USERD.LOCATION, USERD.CREDITS.get());
    });
    users.close();
  }
  return sv;
}

}  // namespace

std::vector<double> survey_sector_values(Run& run) {
  std::vector<double> SECTINF(MAX_SECTOR, 0.0);
  Survey sv = survey(run, Survey{SECTINF.data(), run.cfg.FIGHTERCREDITS});
  run.ALLCRED = sv.ALLCRED;
  run.ALLFIGH = sv.ALLFIGH;
  run.MAXCRED = sv.MAXCRED;
  run.MAXFIGH = sv.MAXFIGH;
  return SECTINF;
}

SectorWeighing weigh_sectors(const Config& cfg, std::vector<double>& SECTINF) {
  const double limit = cfg.LOWERLIMIT;
  SectorWeighing weighing{SizeClasses{limit}};
  const DoubleChance chance(cfg.DOUBLECHANCEFAC);
  for (double& value : SECTINF) {
    if (value < limit) {
      value = 0.0;
      continue;
    }
    COUNT_TSIZE(weighing.classes, value);
    value = whole_weight(chance(value, limit));
    weighing.total += value;
  }
  return weighing;
}

std::uint16_t SELECT_SECTOR(Run& run) {
  std::vector<double> SECTINF = survey_sector_values(run);
  SectorWeighing weighing = weigh_sectors(run.cfg, SECTINF);
  double total = weighing.total;

  const auto& counters = weighing.classes.counters;
  WRITE_FLOG(run, survey_line(), ECHO);
  WRITE_FLOG(run,
             sector_sizes_line({STRNUM(counters[0]), STRNUM(counters[1]), STRNUM(counters[2]), STRNUM(counters[3]),
                                STRNUM(counters[4]), STRNUM(counters[5])}),
             ECHO);
  WRITE_FLOG(run, largest_targets_line(whole_number(run.MAXFIGH), CREDNUM(run.MAXCRED)), ECHO);
  WRITE_FLOG(run, overall_targets_line(whole_number(run.ALLFIGH), CREDNUM(run.ALLCRED)), ECHO);
  double point = draw_point(run.rng, &total);
  WRITE_FLOG(run, random_range_line(whole_number(total), whole_number(point)), ECHO);

  std::size_t sector = weighted_walk(SECTINF, point);
  return static_cast<std::uint16_t>(sector);  // 0..5000
}

}  // namespace murvendi
