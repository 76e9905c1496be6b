/*
 * Works out which configuration file the nightly program would read and where the directories
 * named in it lead, then prints the result or one value of it. night_config does the work in a
 * fixed order: program, configuration name, real file, parsed text, QXPATH, LOGPATH, each step
 * using what the one before found. What would stop a night leaves as a ToolError; what would only
 * surprise the operator is collected in warnings. config_command checks the command line first and
 * writes to out only after night_config has returned, so a failure leaves no partial output there.
 */
#include "rehearsal/night_config.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "command/tool_command_line.h"
#include "command/tool_failures.h"
#include "rehearsal/night_setup.h"
#include "platform/env.h"
#include "platform/path.h"
#include "platform/real_path.h"
#include "hostdata/game.h"
#include "hostdata/records.h"
#include "run/config_reader.h"
#include "rehearsal/scratch_game.h"
#include "text/format.h"
#include "command/tool_files.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

// The header declares this pointer extern; without that declaration in view, a const at namespace
// scope would be visible in this file only and other files could not link to it.
const char* const kConfigHelp =
    R"HELP(Usage: murvendi-tool config [ARGS] [--program FILE] [--get NAME]

Prints the configuration that the nightly program murvendi reads, and where
its settings point on disk, as the night finds them:
  configuration: the file murvendi reads, by its real path (through any
                 link, as /etc/murvendi/murvendi.cfg for the package)
  QXPATH:        the game directory, as found on disk (murvendi finds
                 names in any case; this is the real one)
  LOGPATH:       the directory of the run log MURVENDI.LOG
and a 'warning: ...' line for anything that the night would not do as the
configuration seems to say (a relative QXPATH, a missing log directory).
Scripts, the nightly wrapper among them, take the game directory from here
so that they and the night never name two different games.

ARGS are murvendi's own arguments: ".ext" reads the configuration with
that extension, as "murvendi .ext" would; the others change nothing here.

Options:
  --program FILE  the murvendi whose configuration to read (default: the
                  murvendi beside murvendi-tool, as preview finds it)
  --get NAME      print only one value, CONFIG, QXPATH or LOGPATH, on one
                  line; on any failure nothing is printed on standard
                  output and the message goes to standard error
  --help          this text

Exit codes:
  0  a night could use the configuration (warnings may have been printed)
  1  it could not: no murvendi, no configuration file, a line the night
     stops at, or no game (QXCFIG.DAT) in QXPATH; the message says which
     and what the night would do
  2  a wrong command line

Examples:
  murvendi-tool config
  game=$(murvendi-tool config --get QXPATH) || exit 1
)HELP";

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A configured directory ("C:\GAME\", "./game\") as the operator writes
// it: without the trailing backslash that the reader adds.
std::string as_written(const std::string& dir) {
  // A lone "\" is kept, since removing it would turn the root into an empty name. Elsewhere than
  // on Windows ".\game\" becomes "./game", and "\" becomes "/".
  std::string d = dir;
  if (d.size() > 1 && d.back() == '\\') d.pop_back();
#ifndef _WIN32
  for (char& c : d) {
    if (c == '\\') c = '/';
  }
#endif
  return d;
}

// Tests the form that as_written gives, so that outside Windows a configured "\games\qx\" counts
// as absolute: it is compared as "/games/qx". An empty name is relative.
bool relative(const std::string& dir) {
  std::string d = as_written(dir);
#ifdef _WIN32
  // C:\GAME and \\server\share are absolute; C:GAME and GAME are not.
  return !(d.size() >= 3 && d[1] == ':' && (d[2] == '\\' || d[2] == '/')) && d.rfind("\\\\", 0) != 0;
#else
  return d.empty() || d[0] != '/';
#endif
}

// A directory that does not exist, named by what of its path does: the
// part found on disk (in its real case), then the rest as written.
std::string missing_directory(const std::string& dir) {
  // Climbs from the full path towards the root until real_path finds something, gathering the
  // names it passed in rest. With only /var/log on disk, /var/log/night/run fails twice, rest
  // grows from "run" to "night/run", and the answer is the real name of /var/log followed by
  // night/run.
  fs::path written = as_written(dir);
  std::error_code ec;
  fs::path absolute = fs::absolute(written, ec).lexically_normal();
  // The error is looked at only after lexically_normal, which is harmless on the empty path that a
  // failed absolute returns.
  if (ec) return written.string();
  fs::path rest;
  for (fs::path part = absolute; !part.empty(); part = part.parent_path()) {
    std::string found = real_path(part.string());
    if (!found.empty()) {
      // When the very first part is found, as when a plain file bears the directory's name, rest
      // is empty and joining it adds a separator at the end; the loop below takes that off but
      // leaves a bare root alone.
      std::string named = (fs::path(found) / rest).string();
      while (named.size() > 1 && named.back() == kSeparator) named.pop_back();
      return named;
    }
    // The parent of a root is that root itself, so without this test the loop would never end when
    // not even the root is found.
    if (part == part.parent_path()) break;
    // Joining an empty rest would leave a separator after the last name, so the first name is
    // taken alone.
    rest = rest.empty() ? part.filename() : part.filename() / rest;
  }
  return absolute.string();
}

}  // namespace

std::string directory_on_disk(const std::string& dir) {
  std::string real = real_path(dir);
  return real.empty() ? dir : real;
}

// Warnings gathered before a throw are lost with the half-filled result, so a caller gets either a
// complete NightConfig or only the error.
NightConfig night_config(const std::optional<std::string>& program, const std::string& cfg_ext) {
  NightConfig night;
  if (program) {
    std::string real = real_path(*program);
    if (real.empty()) throw ToolError{*program + ": no such file"};
    // The error code overload returns false instead of throwing, so a directory and a file that
    // cannot be examined both end in this ToolError.
    std::error_code ec;
    if (!fs::is_regular_file(real, ec)) throw ToolError{*program + ": not a program file"};
    night.program = real;
  } else {
    std::optional<std::string> beside = murvendi_beside(Env::Default()->program_path());
    if (!beside) {
      throw ToolError{"there is no murvendi beside murvendi-tool (in " +
                      fs::path(Env::Default()->program_path()).parent_path().string() +
                      "); name it with --program FILE"};
    }
    night.program = *beside;
  }
  // Named as the night names it, and found as the night finds it.
  const std::string name = name_beside_program(night.program, cfg_ext);
  // The name before resolving is kept apart because real_path gives an empty string for a missing
  // file, and the message still has to say which name was looked for.
  night.file = real_path(name);
  if (night.file.empty()) {
    throw ToolError{name + ", the configuration that " + night.program +
                    " reads, does not exist: the night stops with Runtime error 002"};
  }
  const std::string text = read_whole_file(night.file);
  ConfigProblem problem = parse_config_text(text, night.cfg);
  if (problem.line != 0) {
    throw ToolError{night.file + " line " + std::to_string(problem.line) + ": " + problem.line_as_read + ": " +
                    problem.message + " (the night stops there with exit code 1)"};
  }
  const Config& cfg = night.cfg;
  if (relative(cfg.QXPATH)) {
    night.warnings.push_back("QXPATH (" + as_written(cfg.QXPATH) +
                             ") is relative: the night finds it from the directory it is started in; shown "
                             "here from the current directory");
  }
  // Resolved from the configured spelling, trailing backslash included; as_written is for the
  // messages.
  night.game_dir = real_path(cfg.QXPATH);
  std::error_code ec;
  if (night.game_dir.empty() || !fs::is_directory(night.game_dir, ec)) {
    throw ToolError{"QXPATH=" + as_written(cfg.QXPATH) + " in " + night.file +
                    " names no directory: the night stops at its start (\"...ERROR: Can't find QUEXAR ...\")"};
  }
  // Looked up through Env and record_file with the configured QXPATH, not by adding the file name
  // to game_dir. The directory test comes first so that a wrong directory and a directory without
  // a game get different messages.
  if (!Env::Default()->exists(record_file<CONFIGFILE>(Game{*Env::Default(), cfg.QXPATH}))) {
    throw ToolError{"QXPATH=" + as_written(cfg.QXPATH) + " in " + night.file + ": " + night.game_dir +
                    " holds no " + QXCFIG_DAT + ": the night stops at its start (\"...ERROR: Can't find QUEXAR ...\")"};
  }
  if (relative(cfg.LOGPATH)) {
    night.warnings.push_back("LOGPATH (" + as_written(cfg.LOGPATH) +
                             ") is relative: the night finds it from the directory it is started in; shown "
                             "here from the current directory");
  }
  night.log_dir = real_path(cfg.LOGPATH);
  // Unlike the game directory, a missing log directory is no error: log_dir is replaced by the
  // best name that can be given, so the LOGPATH line is never left blank by a failed lookup.
  if (night.log_dir.empty() || !fs::is_directory(night.log_dir, ec)) {
    night.log_dir = missing_directory(cfg.LOGPATH);
    night.warnings.push_back("the log directory " + night.log_dir +
                             " does not exist: the night writes its run log beside the program instead, as " +
                             name_beside_program(night.program, "LOG"));
  }
  return night;
}

int config_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> program, get;
  std::vector<std::string> night_args;
  CommandLine command_line("config", kConfigHelp);
  // The destinations are registered before parse, which fills them. They have to outlive that
  // call, and program and get stay unset when their options are not given.
  command_line.text("program", program);
  command_line.text("get", get);
  command_line.rest(night_args);
  if (auto code = command_line.parse(args, out, err)) return *code;
  NightArgs night_arguments_read;
  if (auto code = take_night_arguments(command_line, night_args, night_arguments_read, err)) return *code;
  // Upper case makes "--get qxpath" the same as "--get QXPATH"; the refusal below still quotes
  // what was typed. An unknown name is refused here, before the disk is looked at.
  std::string wanted = get ? UPSTRING(*get) : "";
  if (get && wanted != "CONFIG" && wanted != "QXPATH" && wanted != "LOGPATH") {
    return command_line.usage_failure(err, "--get takes CONFIG, QXPATH or LOGPATH, not '" + *get + "'");
  }
  return run_telling_failures("config", err, [&] {
    // Called inside the function handed to run_telling_failures, so that a ToolError passes
    // through there. Of the night's own arguments only the extension matters here.
    NightConfig night = night_config(program, night_arguments_read.CFG_EXT);
    if (get) {
      // The single value goes out without the warnings, which keeps a script's captured output to
      // one line.
      out << (wanted == "CONFIG" ? night.file : wanted == "QXPATH" ? night.game_dir : night.log_dir) << "\n";
      return 0;
    }
    out << "configuration: " << night.file << "\n";
    out << "QXPATH: " << night.game_dir << "\n";
    out << "LOGPATH: " << night.log_dir << "\n";
    for (const std::string& warning : night.warnings) out << "warning: " << warning << "\n";
    return 0;
  });
}

}  // namespace murvendi::tools
