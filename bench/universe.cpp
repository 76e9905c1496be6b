/*
 * Builds a sample game in a fresh temporary directory, keeps the bytes of its files in memory and
 * uses them to undo what a night has written. The constructor writes the files in full; restore()
 * later rewrites just the blocks that differ. run_night_on runs a complete night in this process,
 * whereas a Session stops once the configuration is read and the journal begun, ready for a single
 * procedure. raid_choice uses a Session to foretell a seed's raid, and corporation_raid_seed tries
 * seeds with it.
 */
#include "universe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "run/config_reader.h"
#include "run/run_main.h"
#include "targets/rob_select.h"
#include "targets/select_sector.h"

namespace murvendi::bench {

namespace {

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, because buffered bytes may reach the file only now and a full disk
  // would show up no earlier.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Puts a file back to its bytes, writing only the blocks that differ: a
// night changes a few records, and rewriting whole files each time would
// load the disk more than the nights do.
void put_back(const fs::path& p, const std::string& bytes) {
  constexpr std::size_t kBlock = 64 * 1024;
  // O_CREAT brings back a file that was deleted. O_TRUNC must stay out, or there would be no old
  // blocks left to compare with.
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + p.string());
  // One buffer shared by all calls, so put_back must not run on two threads at once.
  static std::vector<char> buf(kBlock);
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += kBlock) {
    std::size_t n = std::min(kBlock, bytes.size() - at);
    ssize_t got = ::pread(fd, buf.data(), n, static_cast<off_t>(at));
    // A short read, as at the end of a file that shrank, counts as a difference. The last block
    // may be partial: 150000 bytes are handled as 65536, 65536 and 18928.
    if (got == static_cast<ssize_t>(n) && std::memcmp(buf.data(), bytes.data() + at, n) == 0) continue;
    ok = ::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  }
  struct stat st;
  if (ok) ok = ::fstat(fd, &st) == 0;
  // Cuts off what a night appended, which the loop doesn't look at. With empty bytes the loop does
  // nothing and this step alone empties the file, as for the run log.
  if (ok && st.st_size != static_cast<off_t>(bytes.size())) ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  // Closes the descriptor after a failure as well, and counts an error from close itself.
  if (::close(fd) != 0) ok = false;
  if (!ok) throw std::runtime_error("cannot write " + p.string());
}

fs::path make_temp_root() {
  std::string pattern = (fs::temp_directory_path() / "murvendi-bench-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so afterwards pattern is the name of the new
  // directory.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a directory like " + pattern);
  return pattern;
}

}  // namespace

const std::vector<Size>& sizes() {
  // Stress: the game's limit of sectors, twenty thousand planets and ships,
  // and twenty corporations of about two hundred members each. The counts
  // in order: sectors, players, planets, ships, race ships, corporations.
  static const std::vector<Size> all = {
      {"stress", tools::SampleOptions{5000, 10000, 20000, 20000, 1000, 20}},
      {"half", tools::SampleOptions{2500, 5000, 10000, 10000, 500, 10}},
      {"quarter", tools::SampleOptions{1250, 2500, 5000, 5000, 250, 5}},
      {"default", tools::SampleOptions{}},
  };
  return all;
}

const Size* find_size(const std::string& name) {
  for (const Size& s : sizes()) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

ClockReading bench_clock() { return ClockReading{2026, 12, 22, 3, 15, 42, 17}; }

Universe::Universe(const Size& size) : size_(size) {
  tools::SampleGame g = tools::make_sample_game(size.options);
  home_ = g.config.MURVENDAL;
  max_sectors_ = g.config.MAXSECTORS;
  files_ = tools::sample_files(g);
  for (const auto& [name, bytes] : files_) {
    // The length test keeps size() - 4 from wrapping round on short names. Other files are written
    // and restored too but don't count as game bytes.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DAT") == 0) game_bytes_ += bytes.size();
  }
  root_ = make_temp_root();
  fs::create_directories(game());
  write_bytes(root_ / "MURVENDI.CFG", "QXPATH=" + game().string() + "\r\nLOGPATH=" + root_.string() + "\r\n");
  write_game_to(game());
  write_bytes(log(), "");
}

Universe::~Universe() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Universe::restore() const {
  restore_game_in(game());
  put_back(log(), "");
}

void Universe::restore_game_in(const fs::path& dir) const {
  for (const auto& [name, bytes] : files_) put_back(dir / name, bytes);
}

std::vector<std::string> Universe::record_files() const {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files_) {
    // Same suffix test as for game_bytes_. The empty files left out here add nothing to that sum,
    // so both describe the same bytes.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DAT") == 0 && !bytes.empty()) out.push_back(name);
  }
  return out;
}

void Universe::write_game_to(const fs::path& dir) const {
  for (const auto& [name, bytes] : files_) write_bytes(dir / name, bytes);
}

int run_night_on(const Universe& u, Env& env, const std::vector<std::string>& args, std::optional<std::uint32_t> seed,
                 ClockReading clock, bool durable, int* syncs) {
  ScratchEnv scratch(&env);
  scratch.clock = clock;
  scratch.program = (u.root() / "MURVENDI.EXE").string();
  // Overrides, clock and journal mode must be in place before run_night starts. An empty seed
  // leaves the night to draw its own.
  Night night(scratch);
  night.overrides.seed = seed;
  night.journal.durable = durable;
  int code = run_night(night, args);
  if (syncs) *syncs = night.journal.syncs;
  return code;
}

// run is built on env, so env has to stay declared before run in the struct: members are
// initialised in that order.
Session::Session(const Universe& u, Env& base) : env(&base), run(env) {
  env.clock = bench_clock();
  env.program = (u.root() / "MURVENDI.EXE").string();
  // Needs the program path set above, and must come before the journal begins, which takes both of
  // its directories from the configuration just read.
  read_night_config(run);
  // As in the night: the game's files seen through the night's overlay,
  // its writes held back (and dropped with the session).
  run.journal.begin(run.game.QXPATH, run.log.LOGPATH);
}

RaidChoice raid_choice(const Universe& u, Env& env, std::uint32_t seed) {
  Session s(u, env);
  Night& run = s.run;
  run.rng.state = seed;
  RaidChoice c;
  // Both choices draw from the same generator, so sector before target is part of the result;
  // swapping them would foretell another raid than the night makes.
  c.sector = SELECT_SECTOR(run.game, run.cfg, run.log, run.rng).sector;
  if (c.sector == 0) return c;
  std::vector<TARGENTR> list;
  std::uint16_t x = ROB_SELECT(run.game, run.cfg, run.log, run.rng, c.sector, list);
  if (x == 0) return c;
  // ROB_SELECT counts from 1 and keeps 0 for no target, so x = 1 means list[0].
  c.kind = list[x - 1u].TYP;
  std::uint16_t id = list[x - 1u].ID;
  switch (c.kind) {
    case T_DEPFI: {
      RecFile f = open_records<SECTDATA>(run.game, OpenMode::ReadOnly);
      c.owner = f.get<SECTDATA>(c.sector).FOWNER;
      c.corporation = is_corporation_code(c.owner);
      f.close();
      break;
    }
    case T_SHPFI: {
      RecFile f = open_records<SHIPDATA>(run.game, OpenMode::ReadOnly);
      // Ships of several owners may lie in the sector. The scan looks for a corporation's ship
      // with fighters, and the last match wins; without one, owner stays 0 and corporation false.
      f.scan<SHIPDATA>([&](std::uint32_t, const SHIPDATA& d) {
        if (d.SHIPACTIVE == 0 || d.LOCATION != c.sector || d.FIGHTERS <= 0) return;
        if (is_corporation_code(d.OWNER)) {
          c.owner = d.OWNER;
          c.corporation = true;
        }
      });
      f.close();
      break;
    }
    case T_PLNFI:
    case T_PLNCR: {
      RecFile f = open_records<PLANDATA>(run.game, OpenMode::ReadOnly);
      c.owner = f.get<PLANDATA>(id).OWNER;
      c.corporation = is_corporation_code(c.owner);
      f.close();
      break;
    }
    default:
      c.owner = id;  // a player's credits
      break;
  }
  return c;
}

std::uint32_t corporation_raid_seed(const Universe& u, Env& env) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    if (raid_choice(u, env, seed).corporation) {
      // Done on both ways out, so that the next night starts with an empty log. A result of 1 can
      // mean that seed 1 fits or that none of the 300 did.
      u.restore();  // the run log has the survey's lines
      return seed;
    }
  }
  u.restore();
  return 1;
}

std::uint16_t relocation_sector(const Universe& u) {
  std::uint16_t n = u.max_sectors();
  // The next sector, wrapping at the end: of 5000 sectors, home 12 gives 13 and home 5000 gives 1.
  // A universe of one sector has no other, and the function returns 0.
  std::uint16_t s = static_cast<std::uint16_t>(u.home_sector() % n + 1);
  return s == u.home_sector() ? 0 : s;
}

}  // namespace murvendi::bench
