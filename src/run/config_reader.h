#pragma once
// The configuration file: KEY=VALUE lines, ";" comments, keys and values
// without blanks and case-blind, the planet name as written.

#include <string>

#include "base/config.h"
#include "base/config_keys.h"
#include "platform/env.h"

namespace murvendi {

// Reads the configuration file of this name, prints its three console lines
// and returns the settings with LOGPATH turned into the full name of the
// run log. A bad line stops the run with 1; a file that cannot be opened or
// read is a runtime error.
Config READ_CONFIG(Env& env, const std::string& name);

// The configuration file named after the program, with the extension from
// the command line.
std::string config_file_name(Env& env, const std::string& CFG_EXT);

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
