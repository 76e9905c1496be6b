#include "homeworld/desert.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/messages.h"
#include "log/run_log_texts.h"
#include "targets/located_records.h"
#include "targets/surveyed_recipients.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

namespace {

bool in_list(std::uint32_t sector) { return sector >= 1 && sector <= MAX_SECTOR; }

}  // namespace

bool counts_for_desertion(std::uint8_t flags, std::int32_t fighters, bool qualifies) {
  return (flags & (GUARDED | NEXT_GUARD)) == 0 && fighters != 0 && qualifies;
}

double desertion_weight(const DoubleChance& chance, std::int32_t fighters) {
  // A negative count, which the game never writes, has no power to weigh:
  // it counts in the total but is never drawn.
  if (fighters < 0) return 0.0;
  return whole_weight(chance(fighters, 1.0));
}

// The fighters deployed by players and corporations, away from any guarding
// planet, weighed for the draw. Sectors outside the list are passed over.
void survey_desertion(const Game& game, const Config& cfg, DESRARR& list, const SurveyedLocations* surveyed) {
  RecFile planf = open_records<PLANDATA>(game, OpenMode::ReadOnly);
  auto guard = [&](const PLANDATA& PLAND) {
    if (is_guarding_planet(PLAND) && in_list(PLAND.LOCATION)) list[PLAND.LOCATION].FLAGS = GUARDED;
  };
  if (located_fits(surveyed ? &surveyed->guarding : nullptr, planf)) {
    // The survey's guarding planets, but for those rewritten since, which
    // are read again. A sector is marked however many planets guard it.
    const std::uint16_t* guarding = surveyed->guarding.data();
    since_survey(static_cast<std::uint32_t>(surveyed->guarding.size()), &game.written.planets,
                 surveyed->planets_written,
                 [&](std::uint32_t n) {
                   if (guarding[n] != 0) list[guarding[n]].FLAGS = GUARDED;
                 },
                 [&](std::uint32_t n) { guard(planf.get<PLANDATA>(n)); });
  } else {
    planf.scan<PLANDATA>([&](std::uint32_t, const PLANDATA& PLAND) { guard(PLAND); });
  }
  planf.close();

  // A guarded sector shields the sectors it leads to and the ones that
  // lead to it. Which sectors are guarded is known now, one byte each
  // (sector 0 and those beyond the list never are): each sector's warps
  // are looked up there without a branch, in the one pass over the sectors
  // that also keeps what the weighing needs.
  std::vector<std::uint8_t> guarded(MAX_SECTOR + 1, 0);
  for (std::uint32_t sector = 1; sector <= MAX_SECTOR; ++sector) guarded[sector] = list[sector].FLAGS & GUARDED;
  RecFile sectf = open_records<SECTDATA>(game, OpenMode::ReadOnly);
  sectf.scan<SECTDATA>([&](std::uint32_t sector, const SECTDATA& SECTD) {
    if (!in_list(sector)) return;
    DESRREC& entry = list[sector];
    std::uint16_t* warps = entry.WARP;
    warps[0] = SECTD.WARP1;
    warps[1] = SECTD.WARP2;
    warps[2] = SECTD.WARP3;
    warps[3] = SECTD.WARP4;
    warps[4] = SECTD.WARP5;
    warps[5] = SECTD.WARP6;
    entry.FIGHTERS = SECTD.FIGHTERS;
    if (owner_qualifies(SECTD.FOWNER)) entry.FLAGS |= QUALIFIES;
    std::uint8_t near = 0;
    for (std::uint16_t linked : entry.WARP) near |= guarded[linked <= MAX_SECTOR ? linked : 0];
    if (near) entry.FLAGS |= NEXT_GUARD;
    if (guarded[sector]) {
      for (std::uint16_t linked : entry.WARP) {
        if (in_list(linked)) list[linked].FLAGS |= NEXT_GUARD;
      }
    }
  });
  sectf.close();

  const DoubleChance chance(cfg.DESERTDOUBCHANC);
  for (std::uint32_t sector = 1; sector <= MAX_SECTOR; ++sector) {
    DESRREC& entry = list[sector];
    if (counts_for_desertion(entry.FLAGS, entry.FIGHTERS, (entry.FLAGS & QUALIFIES) != 0)) {
      entry.HIT = desertion_weight(chance, entry.FIGHTERS);
    } else {
      entry.FIGHTERS = 0;
      entry.HIT = 0.0;
    }
  }
}

std::int64_t desertion_total(const DESRARR& list) {
  // Summed wide: a late game's deployed fighters outgrow 32 bits.
  std::int64_t total = 0;
  for (std::uint32_t i = 1; i <= MAX_SECTOR; ++i) total += list[i].FIGHTERS;
  return total;
}

bool below_desertion_minimum(const Config& cfg, std::int64_t total) { return total < cfg.DESERTMINRATFIG; }

double desertion_rate(const Config& cfg, std::int64_t total) {
  double fighters = static_cast<double>(total < cfg.DESERTMAXRATFIG ? total : std::int64_t{cfg.DESERTMAXRATFIG});
  double min_rate = cfg.DESERTMINRATE / 100.0;
  double span = static_cast<double>(cfg.DESERTMAXRATFIG) - static_cast<double>(cfg.DESERTMINRATFIG);
  // The configuration keeps the maximum above the minimum; without a span
  // the minimum is already the maximum.
  return span > 0.0 ? min_rate + (fighters - cfg.DESERTMINRATFIG) / span * (1.0 - min_rate) : 1.0;
}

namespace {

// The sector drawn, or 0 when the draw was not reached or found none; total
// is the count of target fighters.
std::uint16_t draw_sector(const Game& game, const Config& cfg, RunLog& log, Rng& rng, std::int64_t& total,
                          const SurveyedLocations* surveyed) {
  DESRARR list(MAX_SECTOR + 1);
  survey_desertion(game, cfg, list, surveyed);

  total = desertion_total(list);
  WRITE_FLOG(log, desertion_survey_line(whole_number(static_cast<double>(total))), ECHO);
  if (below_desertion_minimum(cfg, total)) {
    WRITE_FLOG(log, TOO_FEW_TO_DESERT_LINE, ECHO);
    return 0;
  }

  double range = 0.0;
  for (std::uint32_t i = 1; i <= MAX_SECTOR; ++i) range += list[i].HIT;
  double point = draw_point(rng, &range);
  WRITE_FLOG(log, random_range_line(whole_number(range), whole_number(point)), ECHO);
  std::size_t sector = weighted_walk(MAX_SECTOR, [&](std::size_t i) { return list[i].HIT; }, point);
  if (sector == 0) {
    WRITE_FLOG(log, NO_TARGET_SECTOR_LINE, ECHO);
    return 0;
  }
  return static_cast<std::uint16_t>(sector);
}

}  // namespace

Desertion DESERT(Game& game, const Config& cfg, RunLog& log, Rng& rng, const SurveyedLocations* surveyed) {
  std::int64_t total = 0;
  std::uint16_t sector = draw_sector(game, cfg, log, rng, total, surveyed);
  if (sector == 0) return {};
  WRITE_FLOG(log, target_sector_line(STRNUM(sector)), ECHO);

  double RATE = desertion_rate(cfg, total);
  WRITE_FLOG(log, desertion_rate_line(STRNUM(trunc_i32(RATE * 100.0 + 0.5))), ECHO);

  if (rng.uniform() > RATE) {
    WRITE_FLOG(log, NOT_DESERTED_LINE, ECHO);
    return {};
  }
  WRITE_FLOG(log, DESERTED_LINE, ECHO);
  RecFile sectf = open_records<SECTDATA>(game, OpenMode::Update);
  SECTDATA SECTD = sectf.get<SECTDATA>(sector);
  CORP_MSG(game, log, M_FEDERATION, surveyed_recipients(game, SECTD.FOWNER, surveyed),
           "~5Your deployed fighters in ~2" + STRNUM(sector) + "~5 deserted to the Murvendi!", TDNEW);
  SECTD.FOWNER = M_MURVENDI;
  SECTD.FTYPE = cfg.MURVENDALFISTYP;
  sectf.put(sector, SECTD);
  sectf.close();
  return Desertion{sector, SECTD.FIGHTERS};
}

}  // namespace murvendi
