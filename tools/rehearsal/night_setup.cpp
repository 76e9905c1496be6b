/*
 * Prepares what a command needs before it rehearses a night: the night's arguments, the settings,
 * and warnings about the game directory. Arguments are read by the night's own GET_PARAMETER on a
 * scratch environment. settings_for picks the source of the settings and records in missing_config
 * or night_qxpath how it relates to the real night; read_settings turns its text into a Config,
 * and night_warnings uses those two fields before it tries to open the game's files. The resulting
 * warnings can then be tested, printed or written as JSON.
 */
#include "rehearsal/night_setup.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "run/night.h"
#include "base/stop.h"
#include "command/tool_command_line.h"
#include "command/json.h"
#include "hostdata/records.h"
#include "platform/env.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "platform/real_path.h"
#include "platform/scratch_env.h"
#include "run/command_line.h"
#include "run/config_reader.h"
#include "rehearsal/scratch_game.h"
#include "command/tool_files.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kProgramName = "murvendi.exe";
#else
constexpr const char* kProgramName = "murvendi";
#endif

// What a night does with a file of the game directory, and so what it
// costs the night when the file is missing or cannot be written.
enum class Use {
  GameConfiguration,  // checked at the start; rewritten only by a move
  Records,            // read and rewritten every night
  Messages,           // appended to when there is something to say
  GameLog,            // two lines a night
};

// An empty what means that the file is named by its path alone in warnings.
struct GameFile {
  const char* name;
  const char* what;  // for the message files and the game's log
  Use use;
};

// QXCFIG_DAT has to stay first: night_warnings goes through the table in order and stops after it
// when it is missing. The order is also that of the warnings shown.
constexpr GameFile kGameFiles[] = {
    {QXCFIG_DAT, "", Use::GameConfiguration}, {QXUSER_DAT, "", Use::Records},
    {QXSHIP_DAT, "", Use::Records},           {QXSECT_DAT, "", Use::Records},
    {QXPLAN_DAT, "", Use::Records},           {MURVENDI_DAT, "", Use::Records},
    {QXOPENG_DAT, "the daily news", Use::Messages},
    {QXSMF_DAT, "the personal messages", Use::Messages},
    {QXGAME_LOG, "the game's log", Use::GameLog},
};

// Pads to three digits: 2 gives "Runtime error 002", 103 stays as it is. The size is tested first
// because 3 minus a larger unsigned size would wrap to a huge count of zeros.
std::string runtime_error_number(int number) {
  std::string digits = std::to_string(number);
  return "Runtime error " + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// One file's warning, or none. open_error: 0 when the file opens for
// reading and writing, else the night's error number for that.
std::optional<Warning> file_warning(const GameFile& file, const std::string& shown, int open_error, bool moving) {
  if (open_error == 0) return std::nullopt;
  std::string named = file.what[0] ? shown + " (" + file.what + ")" : shown;
  if (open_error == E_FILE_NOT_FOUND) {
    switch (file.use) {
      case Use::GameConfiguration:
        return Warning{shown + " does not exist: tonight's run stops at its start with exit code 1 "
                               "(\"...ERROR: Can't find QUEXAR ...\") and changes nothing",
                       true};
      case Use::Records:
        return Warning{shown + " does not exist: tonight's run stops with Runtime error 002 when it reads it", true};
      case Use::Messages:
      case Use::GameLog:
        return Warning{named + " does not exist: what tonight's run writes to it is lost (the night never creates it)",
                       false};
    }
  }
  std::string cannot = named + " cannot be written by this user (" + error_words(open_error) + ")";
  switch (file.use) {
    case Use::GameConfiguration:
      // A night that does not move the home sector never rewrites this file, so being unable to
      // write it matters only when moving.
      if (!moving) return std::nullopt;
      return Warning{cannot + ": tonight's run stops with " + runtime_error_number(open_error) +
                         " when it records the new home sector",
                     true};
    case Use::Records:
      return Warning{cannot + ": tonight's run stops with " + runtime_error_number(open_error) +
                         " when it opens it to write, and changes nothing",
                     true};
    case Use::Messages:
    case Use::GameLog:
      return Warning{cannot + ": tonight's run stops with " + runtime_error_number(open_error) +
                         " when it writes to it, and changes nothing",
                     true};
  }
  return std::nullopt;
}

}  // namespace

NightArgs night_arguments(const std::vector<std::string>& args) {
  // Declared outside the try block so that the lines GET_PARAMETER wrote to its console can still
  // be read after Stop was thrown. They are joined with line breaks into the message, and nothing
  // reaches the real console.
  ScratchEnv env;
  NightOptions options;
  try {
    options = GET_PARAMETER(env, args);
  } catch (const Stop&) {
    std::string said;
    for (const std::string& line : env.console) said += (said.empty() ? "" : "\n") + line;
    throw UsageError{said};
  }
  NightArgs night;
  night.args = args;
  night.INSTMSG = options.INSTMSG;
  night.FORCE = options.FORCE;
  night.MURVSEK = options.MURVSEK;
  night.CFG_EXT = options.CFG_EXT;
  return night;
}

std::optional<int> take_night_arguments(const CommandLine& command_line, const std::vector<std::string>& args,
                                        NightArgs& night, std::ostream& err) {
  try {
    // The assignment happens only when night_arguments returns, so on a bad argument the caller's
    // night keeps its old contents.
    night = night_arguments(args);
  } catch (const UsageError& e) {
    return command_line.usage_failure(err, e.message);
  }
  return std::nullopt;
}

std::string night_command_line(const std::vector<std::string>& args) {
  // As the operator types it, without the .exe that Windows adds.
  std::string text = "murvendi";
  for (const std::string& arg : args) text += " " + arg;
  return text;
}

std::vector<std::string> later_night_arguments(const NightArgs& first) {
  std::vector<std::string> later;
  // The rules of GET_PARAMETER for "!" and an extension; whatever else
  // passed it is "+" or a sector number.
  for (const std::string& arg : first.args) {
    // From "!", ".TST", "+" and "7" this keeps the first two, in the order given. The limit of 4
    // counts the dot, so an extension has at most three characters.
    if (arg == "!" || (!arg.empty() && arg[0] == '.' && arg.size() <= 4)) later.push_back(arg);
  }
  return later;
}

std::optional<std::string> murvendi_beside(const std::string& tool_path) {
  fs::path dir = fs::path(tool_path).parent_path();
  // For /build/tools/murvendi-tool this tries /build/tools/murvendi and then /build/murvendi; the
  // first regular file wins, and a directory of that name is passed over.
  for (const fs::path& where : {dir, dir.parent_path()}) {
    fs::path program = where / kProgramName;
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) continue;
    // A link to the program passes the test above, so it is followed here: the configuration is
    // named after the real program, not after the link. If it cannot be resolved, the path as
    // found is used.
    fs::path real = fs::canonical(program, ec);
    return (ec ? program : real).string();
  }
  return std::nullopt;
}

std::optional<std::string> default_config_file(const std::string& tool_path, const std::string& cfg_ext) {
  // The nightly program names its configuration after its real path.
  std::optional<std::string> program = murvendi_beside(tool_path);
  if (!program) return std::nullopt;
  // Only builds the name; whether such a file exists is left to the caller, and settings_for does
  // check it.
  return name_beside_program(*program, cfg_ext);
}

Settings settings_for(const std::optional<std::string>& config_option, const std::string& cfg_ext) {
  Settings settings;
  // With an explicit file, missing_config and night_qxpath stay unset, so night_warnings says
  // nothing about the configuration that the real night reads.
  if (config_option) {
    settings.config_file = *config_option;
    settings.text = read_whole_file(*config_option);
    settings.source = *config_option;
    return settings;
  }
  std::optional<std::string> beside = default_config_file(Env::Default()->program_path(), cfg_ext);
  if (!beside) {
    settings.source = "the built-in defaults (no murvendi beside murvendi-tool, and no --config FILE)";
    return settings;
  }
  if (!Env::Default()->exists(*beside)) {
    settings.source = "the built-in defaults (" + *beside + ", which murvendi reads, does not exist)";
    // Kept besides source so that night_warnings can name the file. config_file stays unset, which
    // is how the other functions know that no file was read.
    settings.missing_config = *beside;
    return settings;
  }
  settings.config_file = *beside;
  settings.text = read_whole_file(*beside);
  settings.source = *beside + " (the one murvendi beside murvendi-tool reads)";
  Config cfg;
  // A refused line is not reported here: night_qxpath just stays unset, and read_settings parses
  // the same text again and throws with the line number.
  if (parse_config_text(settings.text, cfg).line == 0) settings.night_qxpath = cfg.QXPATH;
  return settings;
}

Config read_settings(const Settings& settings, const std::string& game_dir) {
  Config cfg;
  ConfigProblem problem = parse_config_text(settings.text, cfg);
  if (problem.line != 0) {
    throw ToolError{settings.config_file.value_or("the configuration") + " line " + std::to_string(problem.line) +
                    ": " + problem.line_as_read + ": " + problem.message};
  }
  // Set after parsing, so that the directory being rehearsed replaces any QXPATH from the file.
  // Done earlier, the file's own value would overwrite it.
  cfg.QXPATH = ADD_BACKSLASH(game_dir);
  return cfg;
}

std::vector<Warning> night_warnings(const std::string& game_dir, const Settings& settings, const NightArgs& night) {
  std::vector<Warning> warnings;
  if (settings.missing_config) {
    // Not counted as a stop: a bare game directory is looked at with the
    // defaults on purpose.
    warnings.push_back({"murvendi beside murvendi-tool has no configuration file " + *settings.missing_config +
                            " (it stops with Runtime error 002 without one); shown with the built-in defaults",
                        false});
  }
  if (settings.night_qxpath) {
    // Both sides are resolved before they are compared, so another spelling of the same directory,
    // or a link to it, gives no warning.
    std::string night_game = real_path(*settings.night_qxpath);
    std::string here = real_path(ADD_BACKSLASH(game_dir));
    if (night_game != here) {
      warnings.push_back({"the configuration " + settings.config_file.value_or("") + " names the game directory " +
                              (night_game.empty() ? *settings.night_qxpath + " (not found)" : night_game) +
                              " (QXPATH), not " + (here.empty() ? game_dir : here) +
                              ": the real night runs on that one; this shows " + game_dir + " with its settings",
                          false});
    }
  }
  Env& env = *Env::Default();
  const std::string qxpath = ADD_BACKSLASH(game_dir);
  for (const GameFile& file : kGameFiles) {
    std::unique_ptr<File> opened;
    // Opened for update as the night opens it, and closed unwritten.
    int error = env.open(qxpath + file.name, OpenMode::Update, &opened);
    if (opened) opened->close();
    std::optional<Warning> warning =
        file_warning(file, operator_path(game_dir, file.name), error, night.MURVSEK != 0);
    if (warning) warnings.push_back(*warning);
    // Without the game's configuration the night reads nothing else.
    if (file.use == Use::GameConfiguration && error == E_FILE_NOT_FOUND) break;
  }
  return warnings;
}

bool any_stops(const std::vector<Warning>& warnings) {
  for (const Warning& warning : warnings) {
    if (warning.stops_night) return true;
  }
  return false;
}

void print_warnings(const std::vector<Warning>& warnings, std::ostream& out) {
  // Adds the full stop itself, so the texts are built without one; the JSON form takes them
  // unchanged.
  for (const Warning& warning : warnings) out << "WARNING: " << warning.text << ".\n";
  if (!warnings.empty()) out << "\n";
}

void warnings_json(JsonWriter& json, const std::vector<Warning>& warnings) {
  object_lines(json, "warnings", warnings, [&](const Warning& warning) {
    json.field("text", warning.text);
    json.field("stops_night", warning.stops_night);
  });
}

void configuration_json(JsonWriter& json, const Settings& settings) {
  // A key has to be followed by exactly one value, so null is written when the built-in defaults
  // are in use; configuration_source then says why.
  json.key("configuration");
  if (settings.config_file) {
    json.string(*settings.config_file);
  } else {
    json.null();
  }
  json.field("configuration_source", settings.source);
}

}  // namespace murvendi::tools
