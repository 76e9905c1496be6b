#pragma once
// murvendi-tool last-night [RUNLOG|LOGDIR] [--json]: last night's run in
// plain words, from murvendi's run log, which stays as it is.

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/env.h"
#include "runlog/run_log_reader.h"

namespace murvendi::tools {

extern const char* const kLastNightHelp;

// The night told in labelled lines: "ran", "finished", "raid", "home
// world", "desertion", "unusual".
std::vector<std::pair<std::string, std::string>> night_story(const LoggedNight& night);

// "credits from the player Lars Ubl", "fighters from the ships", ...
const char* stolen_words(std::uint8_t kind);

// What the morning check looks at beyond the run log itself.
struct MorningCheck {
  ClockReading now;               // local time of the check
  unsigned max_age_hours = 26;    // 0: the age is not looked at
  std::optional<std::string> status_file;
  std::optional<std::string> game_dir;  // where to look for a waiting journal
};

struct MorningFindings {
  std::optional<long long> age_minutes;  // unknown without a calendar date
  bool too_old = false;
  std::optional<std::string> journal;    // a waiting MURVENDI.JNL, by its path
  std::string journal_words;             // what the next run does with it
  std::optional<std::string> status_line;
  bool status_failed = false;
  std::string status_words;
  unsigned max_age_hours = 0;  // as checked, for the words
};

// Minutes from the night's start to now, both local time; negative when
// the night lies ahead of the clock. nullopt when it has no calendar day.
std::optional<long long> minutes_since(const LoggedNight& night, const ClockReading& now);

// Throws ToolError when the status file exists but cannot be read.
MorningFindings morning_findings(const LoggedNight& night, const MorningCheck& check);

// 4 too old, 5 the wrapper's status failed, 3 stopped, 0 all well.
int morning_exit_code(const LoggedNight& night, const MorningFindings& findings);

void print_last_night(const RunLog& log, std::ostream& out, const MorningFindings& findings = {});
void print_last_night_json(const RunLog& log, std::ostream& out, const MorningFindings& findings = {});

// args are the arguments after "last-night". Returns the exit code: 0 the
// last night finished, 3 it stopped early, 1 no run log could be read or
// it holds no night, 2 a wrong command line.
int last_night_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
