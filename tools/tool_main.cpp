/*
 * Turns the first argument into a call: it is looked up in a constant table, and the matching
 * function gets the remaining arguments and both output streams. That function's int goes back to
 * the caller unchanged as the exit code. Requests for help or the version are answered before the
 * lookup, so they run no command. Help that was asked for goes to out with 0, while a missing or
 * unknown command writes to err and returns 2.
 */
#include "tool_main.h"

#include <string_view>

#include "base/version.h"
#include "command/tool_command_line.h"
#include "runlog/history.h"
#include "backup/game_backup.h"
#include "runlog/last_night.h"
#include "rehearsal/night_config.h"
#include "rehearsal/odds.h"
#include "rehearsal/preview.h"
#include "gamefiles/sample_command.h"
#include "gamefiles/show.h"
#include "rehearsal/simulate.h"

namespace murvendi::tools {
namespace {

// One row of the table. The two texts are plain pointers that the row does not own, so they must
// last as long as the table does. run has the shape of tool_main itself, but its arguments start
// after the command's name.
struct Command {
  const char* name;
  const char* help;
  int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

// The search runs from the top and stops at the first match, so a second row with the same name
// would never be reached. A new command needs its row here and also its own entry in kHelp, which
// is written by hand and not built from this table.
const Command kCommands[] = {
    {"sample", kSampleHelp, sample_command},
    {"show", kShowHelp, show_command},
    {"preview", kPreviewHelp, preview_command},
    {"odds", kOddsHelp, odds_command},
    {"simulate", kSimulateHelp, simulate_command},
    {"last-night", kLastNightHelp, last_night_command},
    {"history", kHistoryHelp, history_command},
    {"config", kConfigHelp, config_command},
    {"backup", kBackupHelp, backup_command},
    {"restore", kRestoreHelp, restore_command},
};

// A raw string: line breaks and indentation are printed exactly as they stand, up to the closing
// delimiter. The exit codes listed here are a contract with the commands, since tool_main picks
// only 0 and 2 itself.
const char* const kHelp =
    R"HELP(Usage: murvendi-tool COMMAND [arguments]

The board operator's companion to MURVENDI, the nightly program that plays
the Murvendi race in a QUEXAR game. It never changes a game unless told to
write a new one: preview and simulate work on a scratch copy.

Commands:
  sample DIR [options]              write a complete sample game into DIR,
                                    to try MURVENDI on
  show DIR WHAT [RECORDS] [--json]  print the records of one of the game's
                                    files (users, ships, sectors, planets,
                                    race-ships, config, news, messages)
  preview DIR [ARGS] [options]      tonight's whole run on a scratch copy:
                                    its run log, every field it changes,
                                    the news and messages it posts; ARGS
                                    are murvendi's own (+, a sector, !)
  odds DIR [options]                tonight's chances: the raid, each
                                    sector's, the desertion's
  simulate DIR [ARGS] --days N [options]
                                    N nights in a row on a scratch copy,
                                    with a table, CSV and an SVG chart
  last-night [RUNLOG|LOGDIR] [options]
                                    last night in plain words, from the
                                    run log: the morning check
  history [RUNLOG|LOGDIR|-]... [options]
                                    every night of the run logs, rotated
                                    ones too, a row each, with CSV and an
                                    SVG chart
  config [--get NAME]               the configuration murvendi reads, and
                                    the game directory and log directory
                                    it names, as found on disk
  backup [DIR] DESTDIR              a copy of the game, taken under its
                                    lock, into a new folder in DESTDIR
  restore BACKUP [DIR]              put such a copy back, under the lock
  help [COMMAND]                    this text, or a command's own help

murvendi-tool COMMAND --help tells everything about a command.

Exit codes: 0 done; 1 a file could not be read or written (the message
names it); 2 a wrong command line (the message says what is wrong); 3 the
night that preview or simulate ran stopped early, a warning of preview or
odds says that the real night would stop, or last-night's night stopped;
4 last-night's night is older than --max-age; 5 the wrapper's status that
last-night --status reads is not a success.

Try a night on a sample game:
  murvendi-tool sample ./game
  murvendi-tool preview ./game !
  (put QXPATH=./game into the configuration file beside murvendi)
  murvendi !
  murvendi-tool show ./game news
)HELP";

// Compares characters, not addresses, and needs the whole name in the same case: "odds" matches,
// "odd" and "Odds" give nullptr. The result points into the constant table, so callers never free
// it and it stays valid.
const Command* find(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

}  // namespace

int tool_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Must come first, because args[0] is read right after it.
  if (args.empty()) {
    err << kHelp;
    return 2;
  }
  const std::string& first = args[0];
  // Only the first argument is tested here. In "preview --help" it is "preview", so the flag
  // travels on to preview_command among its arguments.
  if (wants_help(first) || first == "help") {
    // "help" is tested again because wants_help may have accepted another spelling, after which a
    // second argument is ignored and the general text printed. "help odds" prints kOddsHelp and
    // returns 0; anything after the second argument is ignored.
    if (args.size() >= 2 && first == "help") {
      const Command* c = find(args[1]);
      if (!c) {
        err << "murvendi-tool: no command '" << args[1] << "'; try 'murvendi-tool --help'.\n";
        return 2;
      }
      out << c->help;
      return 0;
    }
    out << kHelp;
    return 0;
  }
  if (first == "--version") {
    out << "murvendi-tool " << VERSION << "\n";
    return 0;
  }
  const Command* c = find(first);
  if (!c) {
    err << "murvendi-tool: no command '" << first << "'; try 'murvendi-tool --help'.\n";
    return 2;
  }
  // args is not empty here, so begin() + 1 is valid and at most equals end(). {"preview",
  // "./game", "!"} passes on {"./game", "!"}, and "preview" alone passes an empty vector.
  return c->run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
}

}  // namespace murvendi::tools
