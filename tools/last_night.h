#pragma once
// murvendi-tool last-night [RUNLOG|LOGDIR] [--json]: last night's run in
// plain words, from murvendi's run log, which stays as it is.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "run_log.h"

namespace murvendi::tools {

extern const char* const kLastNightHelp;

// The night told in labelled lines: "ran", "finished", "raid", "home
// world", "desertion", "unusual".
std::vector<std::pair<std::string, std::string>> night_story(const LoggedNight& night);

// "credits from the player Lars Ubl", "fighters from the ships", ...
const char* stolen_words(std::uint8_t kind);

void print_last_night(const RunLog& log, std::ostream& out);
void print_last_night_json(const RunLog& log, std::ostream& out);

// args are the arguments after "last-night". Returns the exit code: 0 the
// last night finished, 3 it stopped early, 1 no run log could be read or
// it holds no night, 2 a wrong command line.
int last_night_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
