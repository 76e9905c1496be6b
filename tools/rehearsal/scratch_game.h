#pragma once
// Nights off the record, for preview and simulate: a scratch copy of the
// game directory, a configuration pointing at the copy, and the nightly
// program's own run_night on it with a test clock (its waits only move that
// clock). The real game directory is only ever read.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/config.h"
#include "run/night.h"
#include "platform/scratch_env.h"
#include "command/tool_files.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

// The bytes of a text file, found as the nightly program finds files.
// shown: the file's name in messages, where the program's own name (with
// its backslashes) is not the one the operator gave.
std::string read_whole_file(const std::string& name, const std::optional<std::string>& shown = std::nullopt);

// The operator's configuration text with QXPATH and LOGPATH set anew,
// before any end-of-file mark, so that the lines keep their numbers.
std::string scratch_config_text(const std::string& operator_text, const std::string& qxpath,
                                const std::string& logpath);

// What the real night would name where a scratch night names its copy.
struct OperatorNames {
  std::string game_dir;  // DIR as the operator gave it
  std::string config;    // the operator's configuration file, or how the settings were chosen
};

// Every file of a game directory copied into a fresh scratch directory,
// writable, with the configuration beside it. Removed with everything in
// it when destroyed, unless it was given by the caller.
class ScratchGame {
 public:
  // at: where to build the scratch directory (must not exist yet); unset
  // for a new directory in the system's temporary directory. Throws
  // ToolError.
  ScratchGame(const fs::path& game_dir, const std::string& operator_config, std::optional<fs::path> at = std::nullopt,
              OperatorNames names = {});
  ~ScratchGame();
  ScratchGame(const ScratchGame&) = delete;
  ScratchGame& operator=(const ScratchGame&) = delete;

  const fs::path& root() const { return root_; }
  fs::path game() const { return root_ / "game"; }
  fs::path run_log() const { return root_ / "MURVENDI.LOG"; }
  // The program's own names: the configuration, the game directory
  // (ending in a backslash), the program (for a fallback log).
  std::string config_name() const { return (root_ / "MURVENDI.CFG").string(); }
  std::string qxpath() const;
  std::string program() const { return (root_ / "MURVENDI.EXE").string(); }

  // line with every name of the copy (the game directory, the run log's
  // directory, the configuration), as the night spells them, replaced by
  // the name the operator knows.
  std::string operator_named(const std::string& line) const;

 private:
  fs::path root_;
  bool remove_ = true;
  std::vector<std::pair<std::string, std::string>> renames_;  // longest first
};

// What one night did, as the run itself tells it.
struct NightOutcome {
  int exit_code = -1;
  std::uint32_t seed = 0;              // the generator's seed of the night
  std::vector<std::string> log;        // the run-log lines this night wrote
  std::vector<std::string> console;    // every console line
  Config cfg;                          // as the night read it
  std::uint8_t STEAL_TYPE = 0;
  double STEAL_AMOUNT = 0.0;
  std::string STEAL_MURVENDI;
  NightReport report;  // the raid's sector, the desertion
};

// One whole night on the scratch copy, as `murvendi ARGS` would run it at
// env.clock; seed replaces the seed from the clock. env must wrap the real
// file system. The lines of its run log and console name the operator's
// paths, not the copy's.
NightOutcome run_scratch_night(const ScratchGame& game, ScratchEnv& env, std::optional<std::uint32_t> seed,
                               const std::vector<std::string>& args);

// The seed that the nightly program takes from this clock reading.
std::uint32_t seed_from_clock(const ClockReading& clock);

// "2026-12-22 04:30:00"
std::string clock_text(const ClockReading& c);

// The game directory's lock, held shared while a tool reads the real game,
// so that no night rewrites it meanwhile (other tools may read along).
// Waits up to wait_ms for a night to end, then throws ToolError with the
// nightly program's own line. Empty where there is nothing to lock (no
// QXCFIG.DAT there, which the reading then reports) or the file system
// keeps no locks.
std::unique_ptr<FileLock> hold_game(const fs::path& game_dir, unsigned wait_ms = 5000);
// The same lock held exclusively, as a night holds it, for a tool that
// writes the real game: waits up to wait_ms for nights and tools alike.
std::unique_ptr<FileLock> hold_game_alone(const fs::path& game_dir, unsigned wait_ms = 5000);

// Whole records of a game file in the scratch copy; 0 when it is missing.
std::uint64_t scratch_records(const ScratchGame& game, const char* file, std::size_t record_size);

}  // namespace murvendi::tools
