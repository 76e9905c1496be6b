/*
 * Builds games in memory, stores them as the program's data files, runs a night over them and puts
 * differences into words. A test usually fills a Game, writes it under a temporary root, runs the
 * night there and then reads the directory back, either as records or as raw bytes by file name.
 * Records are copied to and from the files as they lie in memory, so the structures' layout is the
 * file format. Failures to read or write a file are thrown.
 */
#include "support/game_builder.h"

#include "journal/journal_file.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "hostdata/layouts.h"
#include "hostdata/record_diff.h"
#include "run/run_main.h"
#include "text/format.h"

#ifdef _WIN32
#include <process.h>
#define MURVENDI_GETPID _getpid
#else
#include <unistd.h>
#define MURVENDI_GETPID getpid
#endif

namespace murvendi::testing {

TempDir::TempDir() {
  // The process id keeps parallel test programs apart, the atomic counter the objects within one
  // program.
  static std::atomic<int> counter{0};
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path p = base / ("murvendi-test-" + std::to_string(MURVENDI_GETPID()) + "-" + std::to_string(counter++));
    // Returns false when the directory exists already, perhaps left by an earlier process with the
    // same id; the next number is then tried. Other errors throw.
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
}

// The same name gives the same path within a process, and what was there is deleted. Two objects
// of one name must therefore not live at the same time.
TempDir::TempDir(const std::string& name) {
  path_ = fs::temp_directory_path() / ("murvendi-test-" + std::to_string(MURVENDI_GETPID()) + "-" + name);
  std::error_code ec;
  fs::remove_all(path_, ec);
  fs::create_directory(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files left by a test must not stop the clean-up.
  for (auto& e : fs::recursive_directory_iterator(path_, ec)) {
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

// Makes record n exist, filling any gap with zeroed records: n = 5 on a list of one gives six.
template <class R>
static R& grow(std::vector<R>& v, std::size_t n) {
  while (v.size() <= n) v.push_back(zeroed<R>());
  return v[n];
}

// These accessors create what they are asked for. A returned reference becomes invalid when a
// later call grows the same list.
USERDATA& Game::user(std::size_t n) { return grow(users, n); }
SHIPDATA& Game::ship(std::size_t n) { return grow(ships, n); }
SECTDATA& Game::sector(std::size_t n) { return grow(sectors, n); }
PLANDATA& Game::planet(std::size_t n) { return grow(planets, n); }
MURVDATA& Game::murv(std::size_t n) { return grow(murvs, n); }

Game basic_game(std::uint16_t n) {
  Game g;
  g.config.MAXSECTORS = n;
  g.config.MURVENDAL = 1;
  g.config.BBSNAME.set("Test Board");
  for (std::uint16_t s = 1; s <= n; ++s) {
    SECTDATA& sd = g.sector(s);
    // The sectors form a ring, linked both ways: with n = 5, sector 1 leads to 2 and 5, and sector
    // 5 to 1 and 4.
    sd.WARP1 = static_cast<std::uint16_t>(s == n ? 1 : s + 1);
    sd.WARP2 = static_cast<std::uint16_t>(s == 1 ? n : s - 1);
  }
  MURVDATA& m = g.murv(1);
  m.MURVNAME.set("Kzar Tolvak");
  m.SHIPNAME.set("Shadow");
  m.LOCATION = 1;
  return g;
}

// Binary, so that line ends and end-of-file marks arrive unchanged. For an empty file the copy
// sets a failure flag on s, but s.str() still returns "".
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers both a failed open and a failed write, since the stream keeps its error state.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

template <class R>
static std::string bytes_of(const std::vector<R>& v) {
  std::string s(v.size() * sizeof(R), '\0');
  if (!v.empty()) std::memcpy(s.data(), v.data(), s.size());
  return s;
}

// The division drops a partial last record.
template <class R>
static std::vector<R> records_of(const std::string& bytes) {
  std::vector<R> v(bytes.size() / sizeof(R));
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * sizeof(R));
  return v;
}

// An empty list still makes an empty file. Only the game log is optional, and one already in the
// directory is not removed when the game has none.
void write_game(const fs::path& dir, const Game& g) {
  fs::create_directories(dir);
  write_file(dir / QXCFIG_DAT, bytes_of(std::vector<CONFIGFILE>{g.config}));
  write_file(dir / QXUSER_DAT, bytes_of(g.users));
  write_file(dir / QXSHIP_DAT, bytes_of(g.ships));
  write_file(dir / QXSECT_DAT, bytes_of(g.sectors));
  write_file(dir / QXPLAN_DAT, bytes_of(g.planets));
  write_file(dir / MURVENDI_DAT, bytes_of(g.murvs));
  write_file(dir / QXOPENG_DAT, bytes_of(g.news));
  write_file(dir / QXSMF_DAT, bytes_of(g.messages));
  if (g.game_log) write_file(dir / QXGAME_LOG, *g.game_log);
}

// The configuration, user, ship, sector, planet and MURVENDI.DAT files must exist, or read_file
// throws; the message files may be missing. For the game log, nullopt tells a missing file from an
// empty one.
Game read_game(const fs::path& dir) {
  Game g;
  auto cfg = records_of<CONFIGFILE>(read_file(dir / QXCFIG_DAT));
  if (!cfg.empty()) g.config = cfg[0];
  g.users = records_of<USERDATA>(read_file(dir / QXUSER_DAT));
  g.ships = records_of<SHIPDATA>(read_file(dir / QXSHIP_DAT));
  g.sectors = records_of<SECTDATA>(read_file(dir / QXSECT_DAT));
  g.planets = records_of<PLANDATA>(read_file(dir / QXPLAN_DAT));
  g.murvs = records_of<MURVDATA>(read_file(dir / MURVENDI_DAT));
  if (fs::exists(dir / QXOPENG_DAT)) g.news = records_of<MESSDATA>(read_file(dir / QXOPENG_DAT));
  if (fs::exists(dir / QXSMF_DAT)) g.messages = records_of<PMESSDATA>(read_file(dir / QXSMF_DAT));
  g.game_log = fs::exists(dir / QXGAME_LOG) ? std::optional<std::string>(read_file(dir / QXGAME_LOG)) : std::nullopt;
  return g;
}

std::string change_words(const std::string& file, const RecordChange& change, std::string_view before,
                         std::string_view after) {
  std::string at = file + " " + std::to_string(change.record);
  // Added and removed records return before the field is used, since one of the two views is then
  // empty and must not be decoded.
  if (change.kind == RecordChange::ADDED) return at + " added";
  if (change.kind == RecordChange::REMOVED) return at + " removed";
  const FieldInfo& f = *change.field;
  std::string old_text = field_text(f, reinterpret_cast<const unsigned char*>(before.data()));
  std::string new_text = field_text(f, reinterpret_cast<const unsigned char*>(after.data()));
  if (f.kind == FieldKind::TEXT && old_text == new_text) {
    // Same text, other bytes behind it.
    old_text += " (bytes)";
    new_text += " (bytes)";
  }
  return at + " " + f.name + ": " + old_text + " -> " + new_text;
}

template <class R>
static void diff_records(const char* file, const std::vector<R>& a, const std::vector<R>& b,
                         std::vector<std::string>& out) {
  const std::string before = bytes_of(a), after = bytes_of(b);
  auto record_of = [](const std::string& bytes, std::uint64_t n) {
    // A record past the end of one side, as when it was added or removed, gives an empty view.
    if (n >= bytes.size() / sizeof(R)) return std::string_view();
    return std::string_view(bytes).substr(static_cast<std::size_t>(n) * sizeof(R), sizeof(R));
  };
  // The three-argument overload finds the changes; this one only words them. The file name must be
  // one that record_info_for_file knows, as its result is dereferenced.
  for (const RecordChange& c : diff_records(*record_info_for_file(file), before, after)) {
    out.push_back(change_words(file, c, record_of(before, c.record), record_of(after, c.record)));
  }
}

// An empty result means that no difference was found. Changes come grouped by file in this fixed
// order; the game log is compared only as a whole.
std::vector<std::string> changed_fields(const Game& a, const Game& b) {
  std::vector<std::string> out;
  diff_records(QXCFIG_DAT, std::vector<CONFIGFILE>{a.config}, std::vector<CONFIGFILE>{b.config}, out);
  diff_records(QXUSER_DAT, a.users, b.users, out);
  diff_records(QXSHIP_DAT, a.ships, b.ships, out);
  diff_records(QXSECT_DAT, a.sectors, b.sectors, out);
  diff_records(QXPLAN_DAT, a.planets, b.planets, out);
  diff_records(MURVENDI_DAT, a.murvs, b.murvs, out);
  diff_records(QXOPENG_DAT, a.news, b.news, out);
  diff_records(QXSMF_DAT, a.messages, b.messages, out);
  if (a.game_log != b.game_log) out.push_back("QXGAME.LOG changed");
  return out;
}

bool journal_waits(const fs::path& game_dir) {
  std::error_code ec;
  const fs::path j = game_dir / JOURNAL_NAME;
  // Anything but an empty regular file counts as waiting, even a directory of that name.
  return fs::exists(j, ec) && !(fs::is_regular_file(j, ec) && fs::file_size(j, ec) == 0);
}

// Takes regular files directly in dir; subdirectories are not entered.
std::map<std::string, std::string> snapshot_files(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    std::string bytes = read_file(e.path());
    // The empty journal that a finished night leaves for the next one is
    // no journal: a game with it is the same game as one without.
    if (name == JOURNAL_NAME && bytes.empty()) continue;
    m[name] = std::move(bytes);
  }
  return m;
}

void replace_files(const fs::path& dir, const std::map<std::string, std::string>& files) {
  // Everything is removed first, so that files not named in the map are gone afterwards.
  for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  for (const auto& [name, bytes] : files) write_file(dir / name, bytes);
}

// Searches upper-cased copies but cuts from the original, so the remaining text keeps its case:
// with dir /tmp/g, "open /TMP/G/a" becomes "open ROOT/a". Both copies must have the same length
// for the positions to match.
std::string relative_to(const fs::path& dir, const std::string& text) {
  const std::string root = UPSTRING(dir.string());
  std::string upper = UPSTRING(text), out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = upper.find(root, pos)) != std::string::npos; pos = hit + root.size()) {
    out += text.substr(pos, hit - pos) + "ROOT";
  }
  return out + text.substr(pos);
}

NightSetup quiet_night(std::uint32_t seed) {
  NightSetup s;
  s.config_lines = "ACTIVATIONRATE=1\r\n";
  s.seed = seed;
  return s;
}

NightResult run_night_in(const fs::path& root, const NightSetup& setup) {
  ScratchEnv env;
  return run_night_on(root, setup, env, env);
}

// The night runs on env, while the clock is set in scratch and the console and sleeps are read
// from it. An env other than scratch must therefore pass these through to it.
NightResult run_night_on(const fs::path& root, const NightSetup& setup, ScratchEnv& scratch, Env& env) {
  if (setup.write_config) {
    // The paths come first here, so a test's own QXPATH or LOGPATH line replaces them, as a later
    // line wins.
    write_file(root / "MURVENDI.CFG",
               "QXPATH=" + game_dir(root).string() + "\r\nLOGPATH=" + root.string() + "\r\n" + setup.config_lines);
  }
  // An existing log is kept, so a test can lay out earlier contents for the night to add to.
  if (setup.create_log && !fs::exists(root / "MURVENDI.LOG")) write_file(root / "MURVENDI.LOG", "");
  scratch.clock = setup.clock;
  scratch.program = (root / "MURVENDI.EXE").string();
  Night run(env);
  run.overrides.seed = setup.seed;
  NightResult r;
  r.exit_code = run_night(run, setup.args);
  r.console = scratch.console;
  r.sleeps = scratch.sleeps;
  r.log = read_lines(root / "MURVENDI.LOG");
  return r;
}

}  // namespace murvendi::testing
