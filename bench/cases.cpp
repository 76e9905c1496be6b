/*
 * Sets up and runs the benchmarked work for one size of sample game. Building a SizeData replays
 * the corporation night once and records the generator's state between its procedures, so that
 * prepare can start a procedure in mid-night and execute can compare the sector or target drawn
 * with that night's. floor_of sends the same pair through a counting Env. Runs expect the files as
 * restore() leaves them, so a call to it must come before each.
 */
#include "cases.h"

#include "homeworld/desert.h"
#include "hostdata/records.h"
#include "homeworld/murvendal.h"
#include "raids/steal.h"
#include "targets/rob_select.h"
#include "targets/select_sector.h"

namespace murvendi::bench {

namespace {

Prepared prepare_size(const Universe& u) {
  Env& base = *Env::Default();
  Prepared p;
  p.seed = corporation_raid_seed(u, base);
  p.raid = raid_choice(u, base, p.seed);
  {
    // Only the draw is replayed here, to learn where ROB_SELECT starts. The block ends this
    // session before restore() puts the files back.
    Session s(u, base);
    s.run.rng.state = p.seed;
    SELECT_SECTOR(s.run.game, s.run.cfg, s.run.log, s.run.rng);
    p.after_select = s.run.rng.state;
  }
  u.restore();
  {
    // The night's own order, on one set of files: the raid, then the home world.
    Session s(u, base);
    s.run.rng.state = p.seed;
    std::uint16_t sector = 0;
    p.loot = STEAL(s.run.game, s.run.cfg, s.run.log, s.run.rng, sector);
    p.after_steal = s.run.rng.state;
    CHECK_MURVENDAL(s.run.game, s.run.cfg, s.run.log, s.run.rng, p.loot, s.run.options.MURVSEK);
    p.after_home = s.run.rng.state;
  }
  // The relocation sector is looked for on the pristine files, not on those the raid left.
  u.restore();
  p.relocation_to = relocation_sector(u);
  return p;
}

std::string exit_problem(int code) { return code == 0 ? "" : "the night ended with exit code " + std::to_string(code); }

}  // namespace

const std::vector<KindInfo>& kinds() {
  // main looks up results as "night/" and "corporation_night/" plus the size's name, so these two
  // names must match there.
  static const std::vector<KindInfo> all = {
      {Kind::Night, "night"},
      {Kind::DurableNight, "durable_night"},
      {Kind::CorporationNight, "corporation_night"},
      {Kind::SelectSector, "SELECT_SECTOR"},
      {Kind::RobSelect, "ROB_SELECT"},
      {Kind::CheckMurvendal, "CHECK_MURVENDAL"},
      {Kind::Desert, "DESERT"},
      {Kind::Relocation, "relocation"},
  };
  return all;
}

const char* kind_name(Kind k) {
  for (const KindInfo& i : kinds()) {
    if (i.kind == k) return i.name;
  }
  return "?";
}

// prepare_size reads the universe, which therefore has to stay declared before prepared in
// SizeData: members are built in that order.
SizeData::SizeData(const Size& size) : universe(size), prepared(prepare_size(universe)) {}

SizeData& size_data(const Size& size) {
  static std::map<std::string, std::unique_ptr<SizeData>> built;
  // A first request leaves a null entry here, which is then filled; if building throws, it stays
  // null and a later call tries again.
  std::unique_ptr<SizeData>& d = built[size.name];
  if (!d) d = std::make_unique<SizeData>(size);
  return *d;
}

std::unique_ptr<Session> prepare(Kind k, SizeData& d, Env& base) {
  if (k == Kind::Night || k == Kind::DurableNight || k == Kind::CorporationNight || k == Kind::Relocation) {
    return nullptr;
  }
  auto s = std::make_unique<Session>(d.universe, base);
  const Prepared& p = d.prepared;
  switch (k) {
    case Kind::SelectSector: s->run.rng.state = p.seed; break;
    case Kind::RobSelect: s->run.rng.state = p.after_select; break;
    case Kind::CheckMurvendal: s->run.rng.state = p.after_steal; break;
    case Kind::Desert: s->run.rng.state = p.after_home; break;
    default: break;
  }
  return s;
}

std::string execute(Kind k, SizeData& d, Session* s, Env& base) {
  const Prepared& p = d.prepared;
  switch (k) {
    case Kind::Night:
      // &d.syncs[k] also creates the entry, so main can tell by count() whether this kind has run.
      return exit_problem(run_night_on(d.universe, base, {"!"}, 1, bench_clock(), false, &d.syncs[k]));
    case Kind::DurableNight:
      return exit_problem(run_night_on(d.universe, base, {"!"}, 1, bench_clock(), true, &d.syncs[k]));
    case Kind::CorporationNight:
      return exit_problem(run_night_on(d.universe, base, {"!"}, p.seed, bench_clock(), false, &d.syncs[k]));
    case Kind::Relocation:
      if (p.relocation_to == 0) return "no sector to move the home world to";
      return exit_problem(
          run_night_on(d.universe, base, {std::to_string(p.relocation_to), "!"}, 1, bench_clock(), false, &d.syncs[k]));
    case Kind::SelectSector:
      return SELECT_SECTOR(s->run.game, s->run.cfg, s->run.log, s->run.rng).sector == p.raid.sector
                 ? ""
                 : "SELECT_SECTOR drew another sector than the night";
    case Kind::RobSelect: {
      std::vector<TARGENTR> list;
      std::uint16_t x = ROB_SELECT(s->run.game, s->run.cfg, s->run.log, s->run.rng, p.raid.sector, list);
      // x counts from 1, with 0 for no target: 3 means list[2]. The test for 0 must come first, or
      // x - 1u would wrap far past the list.
      return x != 0 && list[x - 1u].TYP == p.raid.kind ? "" : "ROB_SELECT chose another target than the night";
    }
    case Kind::CheckMurvendal:
      CHECK_MURVENDAL(s->run.game, s->run.cfg, s->run.log, s->run.rng, p.loot, s->run.options.MURVSEK);
      return "";
    case Kind::Desert:
      DESERT(s->run.game, s->run.cfg, s->run.log, s->run.rng);
      return "";
  }
  return "unknown benchmark";
}

const std::vector<FloorPass>& floor_of(Kind k, SizeData& d) {
  auto it = d.floors.find(k);
  if (it != d.floors.end()) return it->second;
  d.universe.restore();
  CountingEnv counting(Env::Default());
  {
    std::unique_ptr<Session> s = prepare(k, d, counting);
    // The configuration read by prepare() is no game file; count the procedure only.
    counting.files.clear();
    execute(k, d, s.get(), counting);
  }
  std::error_code ec;
  // The message count is the whole file's size in records, so it has to be read before restore()
  // undoes the run.
  std::uintmax_t smf = fs::file_size(d.universe.game() / QXSMF_DAT, ec);
  d.messages[k] = ec ? 0 : smf / sizeof(PMESSDATA);
  d.universe.restore();
  return d.floors[k] = floor_plan(counting, d.universe.game().string());
}

std::string run_year(const Universe& u, Env& base) {
  ClockReading clock = bench_clock();
  // Nothing is restored between nights: each works on what the one before left. The clock moves on
  // 86,400,000 ms after a night that went well, and the first night is reported as night 1.
  for (int night = 0; night < 365; ++night) {
    int code = run_night_on(u, base, {}, std::nullopt, clock);
    if (code != 0) return "night " + std::to_string(night + 1) + " ended with exit code " + std::to_string(code);
    advance_clock(clock, 24ull * 60 * 60 * 1000);
  }
  return "";
}

}  // namespace murvendi::bench
