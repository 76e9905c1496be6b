/*
 * Values each sector by the fighters and credits found there, turns the values into weights and
 * draws one sector by them. SELECT_SECTOR runs the steps in order: survey reads the sector, ship,
 * planet and player files one after another into one SurveySums, weigh_sectors overwrites the same
 * SECTINF array with weights, and the walk over that array gives the sector number. The credit
 * values are gone after the weighing, so the size classes are counted during it. The survey also
 * notes where it placed each record, for later passes over the files.
 */
#include "targets/select_sector.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

void COUNT_TSIZE(SizeClasses& classes, double value) {
  std::size_t size_class = 0;
  double bound = 2.0 * classes.LOWERLIMIT;
  // The bound doubles from twice LOWERLIMIT until it exceeds the value: with a limit of 1000, 4500
  // passes 2000 and 4000, stops at 8000 and lands in class 2. The test against 5 keeps large
  // values in the last counter.
  while (size_class < 5 && value >= bound) {
    ++size_class;
    bound *= 2.0;
  }
  ++classes.counters[size_class];
}

namespace {

// What the survey adds up: the value array (element s - 1 is sector s) and
// the four figures. Kept in this value while the files are read: sums
// behind a pointer would be written back at every record, and the
// additions each wait for the one before.
struct SurveySums {
  // Points into the caller's vector, which must hold MAX_SECTOR elements and not be resized while
  // the survey runs; copies of this struct share it.
  double* SECTINF;
  double FIGHTERCREDITS;
  double ALLCRED = 0.0;
  double ALLFIGH = 0.0;
  double MAXCRED = 1.0;
  double MAXFIGH = 1.0;

  void count_fighters(std::uint16_t sector, std::int32_t fighters) {
    // Widened first, so that neither the sum nor the product with FIGHTERCREDITS can overflow 32
    // bits.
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

// Guards the index sector - 1 into SECTINF: a location of 0 or above MAX_SECTOR would fall outside
// the array.
bool in_universe(std::uint16_t location) { return location >= 1 && location <= MAX_SECTOR; }

SurveySums survey(const Game& game, SurveySums sv, SurveyedLocations& located) {
  // Noted before the files are read, so that a rewrite made after the survey lies beyond these
  // counts.
  located.ships_written = game.written.ships.size();
  located.planets_written = game.written.planets.size();
  located.users_written = game.written.users.size();
  {
    RecFile sects = open_records<SECTDATA>(game, OpenMode::ReadOnly);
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
    RecFile ships = open_records<SHIPDATA>(game, OpenMode::ReadOnly);
    located.ships.assign(ships.count(), 0);
    ships.scan<SHIPDATA>([&](std::uint32_t n, const SHIPDATA& SHIPD) {
      if (SHIPD.SHIPACTIVE == 0 || !in_universe(SHIPD.LOCATION)) return;
      sv.count_fighters(SHIPD.LOCATION, SHIPD.FIGHTERS);
      located.ships[n] = SHIPD.LOCATION;
    }, offsetof(SHIPDATA, SHIPACTIVE));
    ships.close();
  }
  {
    RecFile plans = open_records<PLANDATA>(game, OpenMode::ReadOnly);
    located.planets.assign(plans.count(), 0);
    located.guarding.assign(plans.count(), 0);
    plans.scan<PLANDATA>([&](std::uint32_t n, const PLANDATA& PLAND) {
      if (is_guarding_planet(PLAND) && in_universe(PLAND.LOCATION)) located.guarding[n] = PLAND.LOCATION;
      if (PLAND.ACTIVE == 0 || !in_universe(PLAND.LOCATION)) return;
      // Placed before the owner is tested: moved below that test, the planets of owners who do not
      // qualify would be missing from the list.
      located.planets[n] = PLAND.LOCATION;
      if (!owner_qualifies(PLAND.OWNER)) return;
      sv.count_fighters(PLAND.LOCATION, PLAND.FIGHTERS);
      if (PLAND.CITLEVEL != 0) sv.count_credits(PLAND.LOCATION, PLAND.CREDITS);
    }, offsetof(PLANDATA, LOCATION));
    plans.close();
  }
  {
    RecFile users = open_records<USERDATA>(game, OpenMode::ReadOnly);
    located.users.assign(users.count(), 0);
    located.corporations.assign(users.count(), 0);
    users.scan<USERDATA>([&](std::uint32_t n, const USERDATA& USERD) {
      if (USERD.ACTIVE == 0) return;
      // Noted before the location is tested, so a player outside the universe still belongs to his
      // corporation here, though his credits are not counted.
      located.corporations[n] = USERD.CORP;
      if (!in_universe(USERD.LOCATION)) return;
      sv.count_credits(USERD.LOCATION, USERD.CREDITS.get());
      located.users[n] = USERD.LOCATION;
    }, offsetof(USERDATA, ACTIVE));
    users.close();
  }
  return sv;
}

}  // namespace

SectorValues survey_sector_values(const Game& game, const Config& cfg) {
  SectorValues values{std::vector<double>(MAX_SECTOR, 0.0), {}, {}};
  SurveySums sv = survey(game, SurveySums{values.SECTINF.data(), cfg.FIGHTERCREDITS}, values.located);
  values.figures = Survey{sv.ALLCRED, sv.ALLFIGH, sv.MAXCRED, sv.MAXFIGH};
  return values;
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
    // Must come before the next line replaces the credits with the weight. A value exactly at the
    // limit weighs 1; one five times the limit weighs 5 with a factor of 2, and one a hundred
    // times the limit weighs 4 with a factor of 10.
    COUNT_TSIZE(weighing.classes, value);
    value = whole_weight(chance(value, limit));
    weighing.total += value;
  }
  return weighing;
}

SelectedSector SELECT_SECTOR(const Game& game, const Config& cfg, RunLog& log, Rng& rng) {
  SectorValues values = survey_sector_values(game, cfg);
  std::vector<double>& SECTINF = values.SECTINF;
  const Survey& figures = values.figures;
  SectorWeighing weighing = weigh_sectors(cfg, SECTINF);
  double total = weighing.total;

  const auto& counters = weighing.classes.counters;
  WRITE_FLOG(log, survey_line(), ECHO);
  WRITE_FLOG(log,
             sector_sizes_line({STRNUM(counters[0]), STRNUM(counters[1]), STRNUM(counters[2]), STRNUM(counters[3]),
                                STRNUM(counters[4]), STRNUM(counters[5])}),
             ECHO);
  WRITE_FLOG(log, largest_targets_line(whole_number(figures.MAXFIGH), CREDNUM(figures.MAXCRED)), ECHO);
  WRITE_FLOG(log, overall_targets_line(whole_number(figures.ALLFIGH), CREDNUM(figures.ALLCRED)), ECHO);
  // Raises total to 1 if it was below, so the logged range is the one drawn from. Without any
  // weighted sector the point is still drawn, at 1 or more, and the walk returns 0.
  double point = draw_point(rng, &total);
  WRITE_FLOG(log, random_range_line(whole_number(total), whole_number(point)), ECHO);

  std::size_t sector = weighted_walk(SECTINF, point);
  // Only located is moved out; figures refers to another member of values and is still intact when
  // copied.
  return SelectedSector{static_cast<std::uint16_t>(sector), figures, std::move(values.located)};  // 0..5000
}

}  // namespace murvendi
