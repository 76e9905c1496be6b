#pragma once
// The configuration file: KEY=VALUE lines, ";" comments, keys and values
// without blanks and case-blind, the planet name as written.

#include <string>

#include "base/config.h"
#include "base/config_keys.h"

namespace murvendi {

struct Run;

// Reads the configuration file named after the program (or the tools'
// override) into run.cfg, prints its three console lines and turns LOGPATH
// into the full name of the run log. A bad line stops the run with 1; a
// file that cannot be opened or read is a runtime error.
void READ_CONFIG(Run& run);

// The configuration file's name for this run.
std::string config_file_name(Run& run);

// Reads the settings of one text into cfg, as READ_CONFIG does for the
// file. Returns 0, or the number of the offending line with its message.
struct ConfigProblem {
  int line = 0;              // 0: none
  std::string line_as_read;  // after the comment cut
  std::string message;
};
ConfigProblem parse_config_text(const std::string& text, Config& cfg);

std::string ADD_BACKSLASH(const std::string& text);

}  // namespace murvendi
