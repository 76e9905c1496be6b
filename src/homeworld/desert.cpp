#include "homeworld/desert.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/messages.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi {

namespace {

constexpr std::uint16_t LIST_SECTORS = 5000;

// Bits of DESRREC.FLAGS.
constexpr std::uint8_t GUARDED = 1;     // a guarding planet stands in the sector
constexpr std::uint8_t NEXT_GUARD = 2;  // a warp links it with a guarded sector

// One sector of the survey. The warps are needed only until the shielding
// is worked out and the weights only after it; they are kept apart, which
// costs a few bytes and keeps each pass plain.
struct DESRREC {
  std::uint8_t FLAGS = 0;
  std::uint16_t WARP[6] = {0, 0, 0, 0, 0, 0};
  std::int32_t FIGHTERS = 0;
  double HIT = 0.0;
};

// Entry 0 is unused, so that entry n is sector n.
using DESRARR = std::vector<DESRREC>;

bool in_list(std::uint32_t sector) { return sector >= 1 && sector <= LIST_SECTORS; }

// The fighters deployed by players and corporations, away from any guarding
// planet, weighed for the draw. Sectors outside the list are passed over.
void survey(Run& run, DESRARR& list) {
  const Config& cfg = run.cfg;
  RecFile planf(run.env, cfg.QXPATH + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::ReadOnly);
  planf.scan<PLANDATA>([&](std::uint32_t, const PLANDATA& p) {
    if (p.ACTIVE != 0 && p.CITLEVEL > 2 && in_list(p.LOCATION)) list[p.LOCATION].FLAGS = GUARDED;
  });
  planf.close();

  RecFile sectf(run.env, cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
  sectf.scan<SECTDATA>([&](std::uint32_t n, const SECTDATA& s) {
    if (!in_list(n)) return;
    std::uint16_t* w = list[n].WARP;
    w[0] = s.WARP1;
    w[1] = s.WARP2;
    w[2] = s.WARP3;
    w[3] = s.WARP4;
    w[4] = s.WARP5;
    w[5] = s.WARP6;
  });
  sectf.close();

  // A guarded sector shields the sectors it leads to and the ones that lead to it.
  for (std::uint32_t i = 1; i <= LIST_SECTORS; ++i) {
    DESRREC& e = list[i];
    for (std::uint16_t w : e.WARP) {
      if (!in_list(w)) continue;
      if (e.FLAGS & GUARDED) list[w].FLAGS |= NEXT_GUARD;
      if (list[w].FLAGS & GUARDED) e.FLAGS |= NEXT_GUARD;
    }
  }

  RecFile sectf2(run.env, cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
  sectf2.scan<SECTDATA>([&](std::uint32_t n, const SECTDATA& s) {
    if (!in_list(n)) return;
    DESRREC& e = list[n];
    // A negative count is no group of fighters, and has no weight.
    bool counts = (e.FLAGS & (GUARDED | NEXT_GUARD)) == 0 && s.FIGHTERS > 0 && owner_qualifies(s.FOWNER);
    if (counts) {
      e.FIGHTERS = s.FIGHTERS;
      e.HIT = whole_weight(DOUBLE_CHANCE(s.FIGHTERS, 1.0, cfg.DESERTDOUBCHANC));
    } else {
      e.FIGHTERS = 0;
      e.HIT = 0.0;
    }
  });
  sectf2.close();
}

// The sector drawn, or 0 when the draw was not reached or found none; total
// is the count of target fighters.
std::uint16_t draw_sector(Run& run, std::int64_t& total) {
  DESRARR list(LIST_SECTORS + 1);
  survey(run, list);

  // Summed wide: a late game's deployed fighters outgrow 32 bits.
  total = 0;
  for (std::uint32_t i = 1; i <= LIST_SECTORS; ++i) total += list[i].FIGHTERS;
  WRITE_FLOG(run, "...-deployed-fighters-analyse (targets, " + whole_number(static_cast<double>(total)) + " fighters):...",
             ECHO);
  if (total < run.cfg.DESERTMINRATFIG) {
    WRITE_FLOG(run, "...no deployed fighters desert, less than min. ...", ECHO);
    return 0;
  }

  double range = 0.0;
  for (std::uint32_t i = 1; i <= LIST_SECTORS; ++i) range += list[i].HIT;
  double r = draw_point(run.rng, &range);
  WRITE_FLOG(run, "...-random-range: " + whole_number(range) + ", random selected: " + whole_number(r) + "...", ECHO);
  std::size_t s = weighted_walk(LIST_SECTORS, [&](std::size_t i) { return list[i].HIT; }, r);
  if (s == 0) {
    WRITE_FLOG(run, "...no target-sector selected...", ECHO);
    return 0;
  }
  return static_cast<std::uint16_t>(s);
}

}  // namespace

void DESERT(Run& run) {
  const Config& cfg = run.cfg;
  std::int64_t total = 0;
  std::uint16_t S = draw_sector(run, total);
  if (S == 0) return;
  WRITE_FLOG(run, "...target-sector: " + STRNUM(S) + "...", ECHO);

  double f = static_cast<double>(total < cfg.DESERTMAXRATFIG ? total : std::int64_t{cfg.DESERTMAXRATFIG});
  double m = cfg.DESERTMINRATE / 100.0;
  double span = static_cast<double>(cfg.DESERTMAXRATFIG) - static_cast<double>(cfg.DESERTMINRATFIG);
  // The configuration keeps the maximum above the minimum; without a span
  // the minimum is already the maximum.
  double RATE = span > 0.0 ? m + (f - cfg.DESERTMINRATFIG) / span * (1.0 - m) : 1.0;
  WRITE_FLOG(run, "...-dynamic desertation-rate: " + STRNUM(trunc_i32(RATE * 100.0 + 0.5)) + "%...", ECHO);

  if (run.rng.uniform() > RATE) {
    WRITE_FLOG(run, "...fighters did not desert to the Murvendi...", ECHO);
    return;
  }
  WRITE_FLOG(run, "...fighters deserted to the Murvendi...", ECHO);
  RecFile sectf(run.env, cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::Update);
  SECTDATA SECTD = sectf.get<SECTDATA>(S);
  CORP_MSG(run, M_FEDERATION, SECTD.FOWNER, "~5Your deployed fighters in ~2" + STRNUM(S) + "~5 deserted to the Murvendi!",
           TDNEW);
  SECTD.FOWNER = M_MURVENDI;
  SECTD.FTYPE = cfg.MURVENDALFISTYP;
  sectf.put(S, SECTD);
  sectf.close();
}

}  // namespace murvendi
