#pragma once
// The state of one night in its parts, each owned here and handed to the
// procedures that use it: the file operations (through the journal), the
// command line, the configuration, the game, the run log, the generator.
// A test can run the whole night twice in one process.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "platform/env.h"
#include "journal/journal_env.h"
#include "run/night_options.h"
#include "targets/target_kinds.h"

namespace murvendi {

// For the operator's tools: a fixed seed and a configuration file of their
// own. The nightly program sets neither.
struct NightOverrides {
  std::optional<std::uint32_t> seed;
  std::optional<std::string> config_name;
};

// What the night did, for the operator's tools; the night never reads it
// back.
struct NightReport {
  bool raid_set_out = false;           // the roll (or "!") sent the race out
  std::uint16_t raid_sector = 0;       // the sector drawn for the raid
  std::uint16_t desertion_sector = 0;  // the sector whose fighters deserted
  std::int32_t deserted_fighters = 0;  // how many they were
  Loot loot;                           // what the raid handed to the upkeep
};

struct Night {
  explicit Night(Env& e) : journal(&e), env(journal), game{journal, {}}, log(journal) {}
  Night(const Night&) = delete;
  Night& operator=(const Night&) = delete;

  // Every file operation of the night goes through here; once the night
  // knows its game directory, its changes to the game are held back until
  // the commit at its end (run_night). Until then it passes straight on.
  JournalEnv journal;
  Env& env;
  NightOverrides overrides;
  NightOptions options;
  Config cfg;
  Game game;
  RunLog log;
  Rng rng;
  // One night (or tool) at a time per game directory.
  std::unique_ptr<FileLock> game_lock;
  NightReport report;
};

// The configuration as read, with the game directory and the run log it names.
inline void use_config(Night& night, const Config& cfg) {
  night.cfg = cfg;
  night.game.QXPATH = cfg.QXPATH;
  night.log.LOGPATH = cfg.LOGPATH;
}

}  // namespace murvendi
