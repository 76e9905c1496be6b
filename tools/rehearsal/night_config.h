#pragma once
// The configuration that the nightly program itself would read, and what
// it names on disk: the one place the tools learn which game a night runs
// on, so that a wrapper, a backup and a preview never disagree with it.

#include <optional>
#include <string>
#include <vector>

#include "base/config.h"

namespace murvendi::tools {

struct NightConfig {
  std::string program;      // the real path of the murvendi that reads it
  std::string file;         // the configuration file's real path, through any link
  Config cfg;               // as the night reads it (LOGPATH still the directory)
  std::string game_dir;     // QXPATH as found on disk (real path)
  std::string log_dir;      // LOGPATH as found on disk, or as written when missing
  std::vector<std::string> warnings;
};

// The configuration that `murvendi ARGS` (cfg_ext from a ".ext" argument)
// would read: that of program when given, else of the murvendi beside this
// tool. Throws ToolError, naming the file and what the night would do, when
// there is no such program, no such file, a line the night would stop at,
// or no game (QXCFIG.DAT) where QXPATH points.
NightConfig night_config(const std::optional<std::string>& program, const std::string& cfg_ext = "CFG");

// The real path of a directory the operator named, or the name as given
// when it does not exist.
std::string directory_on_disk(const std::string& dir);

extern const char* const kConfigHelp;
int config_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
