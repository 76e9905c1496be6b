#pragma once
// murvendi's run log read back night by night: when each night ran,
// whether it finished or where it stopped, what the raid took, what
// became of the home world, whether fighters deserted, and anything
// unusual. The log is only read; a damaged or cut log is read as far as it
// goes, and what could not be read is told in warnings.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runlog/journal_events.h"

namespace murvendi::tools {

struct LoggedTheft {
  std::string from;  // "the deployed fighters", "ship 4", "planet 12", "the player Lars Ubl"
  double amount = 0.0;
};

struct LoggedNight {
  std::size_t first_line = 0, last_line = 0;  // in the log, from 1
  // From the start line "04:30:31 AM 12/22/38:" (the year counts from 1988).
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string config_ext;  // of "(Config: MURVENDI.CFG)"
  bool finished = false;   // "...done."

  std::string game_dir;        // the game directory as found on disk; "" in older logs
  std::string rejected_log;    // the configured run log could not be used
  std::string game_not_found;  // QXCFIG.DAT not found: the night stopped there
  bool move_refused = false;   // a new home sector beyond the universe
  bool announced = false;      // the one-time announcement

  // SetOut: the raid began and did not end (the night stopped in it).
  enum class Raid { NotReached, NoRaid, SetOut, NoSector, NoTarget, Stole } raid = Raid::NotReached;
  std::uint16_t raid_sector = 0;
  std::string thief;
  std::uint8_t kind = 0;  // T_NONE .. T_PLNCR
  std::vector<LoggedTheft> thefts;
  double amount = 0.0;  // all thefts together
  int hazard = -1;      // the raided sector's hazard after the raid
  std::vector<std::uint16_t> victims_told;
  int news_lines = 0;

  // NotKept: the game's configuration gives no home sector (0).
  enum class Home { NotReached, Found, Returned, Rebuilt, NoRoom, NotKept } home = Home::NotReached;
  std::string home_planet_name;
  std::uint32_t home_planet = 0;
  std::uint16_t returned_from = 0;
  bool reinvaded = false, loot_stored = false, confiscated = false;
  std::uint16_t moved_from = 0, moved_to = 0;
  int players_evicted = 0, ships_evicted = 0;

  enum class Desertion { NotReached, TooFew, NoSector, Held, Deserted } desertion = Desertion::NotReached;
  std::int64_t desertion_total = 0;  // target fighters
  std::uint16_t desertion_sector = 0;
  int desertion_rate = -1;  // percent, rounded as logged
  std::vector<std::uint16_t> deserters_told;

  std::vector<JournalEvent> journal;
  std::string stop_reason;       // "Runtime error 101: cannot write ...", where its stop line says
  std::string last_step;         // the last line read of the night
  std::string stopped_during;    // for a night that did not finish: "the raid", ...
  std::size_t unknown_lines = 0;  // lines that murvendi does not write
};

struct RunLog {
  std::string name;  // as given or found
  std::vector<LoggedNight> nights;
  std::vector<std::string> warnings;
};

// The nights of a run log's text.
RunLog read_run_log_text(const std::string& text);

// The log's warnings, a line each and a blank line after them, ahead of
// what is told from it.
void print_log_warnings(const RunLog& log, std::ostream& out);

// "2026-12-22 04:30:31", or the start line's own texts when its date has
// no calendar day.
std::string night_time(const LoggedNight& night);
// Days since 1 January 1970 of the night's date, or nullopt.
std::optional<int> night_day(const LoggedNight& night);

// The run log named on the command line (a file, or the directory that
// holds MURVENDI.LOG), or else that of the configuration beside murvendi:
// its LOGPATH, or the fallback log beside murvendi when only that one
// exists or it holds the later night. Throws ToolError when there is none,
// or when it holds no night.
RunLog read_run_log(const std::optional<std::string>& given);

}  // namespace murvendi::tools
