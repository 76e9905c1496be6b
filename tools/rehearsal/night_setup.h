#pragma once
// What preview, odds and simulate take from their command line before a
// night: the nightly program's own arguments, the operator's settings, and
// the warnings of what would make the real night stop or lose something.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/config.h"

namespace murvendi::tools {

// The arguments of `murvendi ARGS`, read by the night's own GET_PARAMETER,
// so that they mean what they mean to the night.
struct NightArgs {
  std::vector<std::string> args;  // as given
  bool INSTMSG = false;
  bool FORCE = false;
  std::uint16_t MURVSEK = 0;
  std::string CFG_EXT = "CFG";
};

// Throws UsageError with the night's own two lines on a bad argument.
NightArgs night_arguments(const std::vector<std::string>& args);

class CommandLine;
// night_arguments for a command's ARGS: nullopt when they are good, else
// the exit code 2 after the night's own two lines were told on err.
std::optional<int> take_night_arguments(const CommandLine& command_line, const std::vector<std::string>& args,
                                        NightArgs& night, std::ostream& err);

// The arguments that still count after the first night: "!" and ".ext";
// the announcement and the move of the home world are requests for once.
std::vector<std::string> later_night_arguments(const NightArgs& first);

// The nightly program's command line with these arguments: "murvendi + 7".
std::string night_command_line(const std::vector<std::string>& args);

// The operator's settings for a game directory.
struct Settings {
  std::optional<std::string> config_file;  // unset: the built-in defaults
  std::string text;                        // the file's text, "" for the defaults
  std::string source;                      // one line: where the settings come from
  // The file that the nightly program beside this tool reads, when it does
  // not exist: the real night stops without it.
  std::optional<std::string> missing_config;
  // QXPATH of the configuration that the nightly program reads, when these
  // settings are that configuration: the game the real night runs on.
  std::optional<std::string> night_qxpath;
};

// --config FILE wins; otherwise the configuration that murvendi beside
// this tool reads (with the extension of a ".ext" argument); when there is
// no murvendi, or it has no such file, the built-in defaults. Throws
// ToolError when FILE cannot be read.
Settings settings_for(const std::optional<std::string>& config_option, const std::string& cfg_ext);

// The real path of murvendi (murvendi.exe on Windows) beside this tool: in
// the tool's own directory, or in its parent as the build tree places it.
// tool_path is the tool's own path. Unset when there is none.
std::optional<std::string> murvendi_beside(const std::string& tool_path);

// The configuration file that the nightly program beside this tool reads:
// murvendi (murvendi.exe on Windows) in the tool's own directory, or in its
// parent as the build tree places it, followed to its real path and named
// as murvendi names its configuration. tool_path is the tool's own path.
// Unset when there is no murvendi.
std::optional<std::string> default_config_file(const std::string& tool_path, const std::string& cfg_ext = "CFG");

// The settings read, with QXPATH set to the game directory. Throws
// ToolError "FILE line N: LINE: message" on an error in the file.
Config read_settings(const Settings& settings, const std::string& game_dir);

struct Warning {
  std::string text;
  bool stops_night = false;  // the real night stops; otherwise it loses something
};

// What in the game directory would make tonight's real run stop or lose
// something, or that the real night runs on another game: a missing
// configuration (of the game or of murvendi), one whose QXPATH names
// another directory than game_dir, a
// missing game or message file, a file that this user cannot write. The
// files are only looked at; none is written.
std::vector<Warning> night_warnings(const std::string& game_dir, const Settings& settings, const NightArgs& night);

bool any_stops(const std::vector<Warning>& warnings);

// "WARNING: ..." lines and a blank line, or nothing.
void print_warnings(const std::vector<Warning>& warnings, std::ostream& out);
class JsonWriter;
// "warnings": [{"text": ..., "stops_night": ...}, ...]
void warnings_json(JsonWriter& json, const std::vector<Warning>& warnings);
// "configuration": the file or null, "configuration_source": where the settings came from.
void configuration_json(JsonWriter& json, const Settings& settings);

}  // namespace murvendi::tools
