#pragma once
// Test support: a complete game directory built from plain records, read
// back, compared field by field, and a whole night run in process on it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostdata/record_diff.h"
#include "hostdata/records.h"
#include "platform/scratch_env.h"
#include "support/log_lines.h"

namespace murvendi::testing {

namespace fs = std::filesystem;

// A fresh empty directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  // The same path each time in this process, for runs that must compare
  // byte for byte although their logs name their directory: only one may
  // exist at a time.
  explicit TempDir(const std::string& name);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every file of a game directory. Vectors hold every record, record 0
// included; a file is written only when its optional is set.
struct Game {
  CONFIGFILE config = zeroed<CONFIGFILE>();
  std::vector<USERDATA> users = std::vector<USERDATA>(1, zeroed<USERDATA>());
  std::vector<SHIPDATA> ships = std::vector<SHIPDATA>(1, zeroed<SHIPDATA>());
  std::vector<SECTDATA> sectors = std::vector<SECTDATA>(1, zeroed<SECTDATA>());
  std::vector<PLANDATA> planets = std::vector<PLANDATA>(1, zeroed<PLANDATA>());
  std::vector<MURVDATA> murvs = std::vector<MURVDATA>(1, zeroed<MURVDATA>());
  std::vector<MESSDATA> news;
  std::vector<PMESSDATA> messages;
  std::optional<std::string> game_log = std::string();  // QXGAME.LOG; nullopt: no such file

  // Record n of a file, growing the file with zeroed records up to n.
  USERDATA& user(std::size_t n);
  SHIPDATA& ship(std::size_t n);
  SECTDATA& sector(std::size_t n);
  PLANDATA& planet(std::size_t n);
  MURVDATA& murv(std::size_t n);
};

// A small consistent game: sectors 1..n in a ring of two-way warps, the
// configuration naming n sectors and home sector 1, one active race ship
// "Kzar Tolvak" in sector 1, and nothing else.
Game basic_game(std::uint16_t sectors = 10);

void write_game(const fs::path& dir, const Game& game);
Game read_game(const fs::path& dir);

// Every field that differs between two games, as
// "QXSECT.DAT 5 NAVHAZ: 10 -> 17"; records present in one game only are
// listed as "QXSMF.DAT 3 added" / "removed".
std::vector<std::string> changed_fields(const Game& before, const Game& after);
// One change of a record file in those words; before and after are the
// record's bytes in the two copies (empty where a copy holds none).
std::string change_words(const std::string& file, const RecordChange& change, std::string_view before,
                         std::string_view after);

// Does a journal with anything in it wait in the game directory? The empty
// one that every finished night leaves waits for nothing.
bool journal_waits(const fs::path& game_dir);

// Every file of a directory with its bytes (the empty journal left out).
std::map<std::string, std::string> snapshot_files(const fs::path& dir);
// The directory emptied and then holding exactly these files.
void replace_files(const fs::path& dir, const std::map<std::string, std::string>& files);

// The text with dir, in whatever case, replaced by ROOT: the configuration
// reader upper-cases QXPATH, and a test's temporary directory differs from
// run to run.
std::string relative_to(const fs::path& dir, const std::string& text);

std::string read_file(const fs::path& file);
void write_file(const fs::path& file, const std::string& bytes);

// The clock of the tests' nights and runs: 22 December 2026, 03:15:42.17.
inline constexpr ClockReading kTestClock{2026, 12, 22, 3, 15, 42, 17};

// One night in process. The layout under root: game/ (the game), MURVENDI.EXE
// is the program's name, MURVENDI.CFG its configuration (QXPATH and LOGPATH
// first, then config_lines), MURVENDI.LOG the run log.
struct NightSetup {
  std::vector<std::string> args;
  std::string config_lines;
  ClockReading clock = kTestClock;
  std::optional<std::uint32_t> seed;  // replaces the seed from the clock
  bool write_config = true;
  bool create_log = true;  // an existing empty run log
};

struct NightResult {
  int exit_code = -1;
  std::vector<std::string> console;
  std::vector<std::string> log;  // every line of the run log
  std::vector<unsigned> sleeps;
};

NightResult run_night_in(const fs::path& root, const NightSetup& setup);

// A night whose activation roll fails, so that the raid stays out of the
// picture: a rate of 1 and a seed whose first draw lies below 0.99 (seed 1
// draws 0.87509 first, seed 2 0.19884; support/seeds.h).
NightSetup quiet_night(std::uint32_t seed = 1);

// The same night on an Env of the test's choosing: env is the one the run
// uses (a FaultEnv wrapping scratch, for one), scratch the ScratchEnv under it
// that gets the setup's clock and program path and collects the console.
NightResult run_night_on(const fs::path& root, const NightSetup& setup, ScratchEnv& scratch, Env& env);

inline fs::path game_dir(const fs::path& root) { return root / "game"; }

}  // namespace murvendi::testing
