#pragma once
// The run-wide values of one nightly run, kept together and passed by
// reference, so that a test can run the whole night twice in one process.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/config.h"
#include "base/rng.h"
#include "base/version.h"
#include "journal/journal_env.h"
#include "platform/env.h"

namespace murvendi {

// Target kinds, also the value handed over in STEAL_TYPE.
enum : std::uint8_t {
  T_NONE = 0,
  T_DEPFI = 1,
  T_SHPFI = 2,
  T_PLNFI = 3,
  T_USRCR = 4,
  T_PLNCR = 5,
};

// Our notice in the banner and in the run log's start line.
constexpr const char* NOTICE = "(C) 2026 MURVENDI contributors";

struct Run {
  explicit Run(Env& e) : journal(&e), env(journal) {}

  // Every file operation of the run goes through here; once the night
  // knows its game directory, its changes to the game are held back until
  // the commit at its end (run_night). Until then it passes straight on.
  JournalEnv journal;
  Env& env;
  // The run log is secured (the start-up checks made sure of it): a stop
  // from here on says why in it.
  bool log_ready = false;
  // One night (or tool) at a time per game directory.
  std::unique_ptr<FileLock> game_lock;
  Config cfg;

  // Command line.
  bool INSTMSG = false;
  bool FORCE = false;
  std::uint16_t MURVSEK = 0;
  std::string CFG_EXT = "CFG";

  Rng rng;

  // Clock texts of the last refresh.
  std::string LDATE;
  std::string LTIME;

  // What the raid hands to the home-world upkeep.
  std::string STEAL_MURVENDI;
  std::uint8_t STEAL_TYPE = T_NONE;
  double STEAL_AMOUNT = 0.0;

  // Figures of the last survey, for the amount modifiers.
  double ALLCRED = 0.0;
  double ALLFIGH = 0.0;
  double MAXCRED = 1.0;
  double MAXFIGH = 1.0;

  // What the night did, for the operator's tools; the night never reads
  // these back.
  struct Report {
    bool raid_set_out = false;           // the roll (or "!") sent the race out
    std::uint16_t raid_sector = 0;       // the sector drawn for the raid
    std::uint16_t desertion_sector = 0;  // the sector whose fighters deserted
    std::int32_t deserted_fighters = 0;  // how many they were
  } report;

  // Overrides for the operator's tools; the nightly program sets neither.
  std::optional<std::uint32_t> seed_override;
  std::optional<std::string> config_name_override;
};

}  // namespace murvendi
