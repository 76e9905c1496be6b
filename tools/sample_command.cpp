/*
 * Reads the arguments of the sample command, gets the target directory ready and has a sample game
 * built and written into it. The whole command line is checked before the disk is looked at, so a
 * wrong one changes nothing. The state of the directory then decides whether to create it, use it
 * or refuse, and only after that is the game built and written. Failures become a message on err
 * and an exit code: 2 for a wrong command line or an unfit directory, 1 for what fails in the file
 * system or in making the game.
 */
#include "sample_command.h"

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "args.h"
#include "sample_game.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

// The ranges are written out by hand here, while parse checks against sample_limits(), so a
// changed limit must be changed in this text too.
const char* const kSampleHelp =
    R"HELP(Usage: murvendi-tool sample DIR [options]

Writes a complete sample game into the directory DIR (created when missing),
to try MURVENDI on before it meets the real game, or to test and measure it:

  QXCFIG.DAT    the game's configuration: MAXSECTORS, the race's home sector
                MURVENDAL and plausible values for the other settings
  QXSECT.DAT    the sectors: warps (1 to 6 per sector, all sectors reachable
                from sector 1, most warps two-way), ports, nebulae, beacons,
                navigation hazards, mines, and fighters deployed by players,
                corporations, mercenaries and the race
  QXUSER.DAT    the players, active and inactive, some in corporations, with
                credits from hundreds to hundreds of millions
  QXSHIP.DAT    the players' ships, active and destroyed
  QXPLAN.DAT    the planets of players, corporations, the race and nobody,
                with citadels of levels 0 to 6, fighters and credits; the
                race's home planet "Murvendal" (citadel 7) in its home sector
  MURVENDI.DAT  the race's ships and captains, active and inactive
  QXOPENG.DAT   the daily news, empty
  QXSMF.DAT     the personal messages, empty
  QXGAME.LOG    the game's log, one line

Every record file starts with its record 0, as the game writes them. The
default game is small and rich enough that a forced night ("murvendi !")
with the default settings finds sectors worth a raid and fighters that can
desert. The same options and seed always give the same bytes, on every
platform.

Options (counts are of data records; record 0 comes on top):
  --sectors N       sectors, 1 to 5000 (default 1000)
  --players N       players, 1 to 65269 (default 50)
  --planets N       planets including the home planet, 1 to 65535 (default 200)
  --ships N         players' ships, 1 to 65535 (default 60)
  --race-ships N    ships of the race, 1 to 65535 (default 12)
  --corporations N  corporations, 0 to 255 (default 6)
  --seed S          any whole number from 0 to 18446744073709551615 (default 1)
  --force           write into a DIR that is not empty: its game files are
                    replaced (also ones whose names differ only in case),
                    every other file is left alone
  --help            this text
An option's value may also be given as --sectors=N.

Exit codes:
  0  the game was written; a summary line names the home sector
  1  a file could not be written (the message names it)
  2  a wrong command line, or DIR is not empty and --force was not given;
     nothing was written

Example:
  murvendi-tool sample /tmp/game --sectors 5000 --players 400 --seed 7
)HELP";

namespace {

// With help set, the other fields may be half filled and dir empty, so help must be tested before
// they are used.
struct Parsed {
  SampleOptions options;
  std::string dir;
  bool force = false;
  bool help = false;
};

Parsed parse(const std::vector<std::string>& args) {
  Parsed p;
  bool have_dir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help ends the parsing at once. What stands before it has been checked by then, so --bogus
    // --help is still an error while --help --bogus prints the help.
    if (wants_help(a)) {
      p.help = true;
      return p;
    }
    if (a == "--force") {
      p.force = true;
      continue;
    }
    if (is_option(a, "seed")) {
      p.options.seed = whole_option(args, i, "seed", 0, std::numeric_limits<std::uint64_t>::max());
      continue;
    }
    bool matched = false;
    // A row of the table carries an option's name, its range and the member of SampleOptions it
    // sets, so a new count needs no code here. The name is compared without its two leading
    // dashes.
    for (const SampleLimit& limit : sample_limits()) {
      std::string_view name = std::string_view(limit.option).substr(2);
      if (!is_option(a, name)) continue;
      std::string v = option_value(args, i, name);
      auto n = parse_whole(v);
      if (!n) {
        throw UsageError{std::string(limit.option) + " must be a whole number from " + std::to_string(limit.lo) +
                         " to " + std::to_string(limit.hi) + ", not '" + v + "'"};
      }
      // An empty text means that the number is within its limits. This has to be settled before
      // the cast below, which would turn 4294967297 into 1.
      if (std::string problem = sample_limit_problem(limit, *n); !problem.empty()) throw UsageError{problem};
      p.options.*limit.field = static_cast<std::uint32_t>(*n);
      matched = true;
      break;
    }
    if (matched) continue;
    // A lone dash passes this test and is taken as a directory name.
    if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option '" + a + "'"};
    // The flag, not an empty p.dir, tells that a directory was given, so an empty argument counts
    // as one too.
    if (have_dir) throw UsageError{"one directory only: '" + p.dir + "' and '" + a + "'"};
    p.dir = a;
    have_dir = true;
  }
  if (!have_dir) throw UsageError{"no directory given"};
  return p;
}

}  // namespace

int sample_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Parsed p;
  try {
    p = parse(args);
  } catch (const UsageError& e) {
    return usage_failure(err, "sample", e);
  }
  if (p.help) {
    out << kSampleHelp;
    return 0;
  }

  fs::path dir = p.dir;
  std::error_code ec;
  // A missing path does not throw here: exists is then false for st, and the directory is created
  // below.
  fs::file_status st = fs::status(dir, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) {
      err << "murvendi-tool sample: " << p.dir << " exists and is not a directory\n";
      return 2;
    }
    // An iterator that could not be opened also equals the end iterator, so the result means
    // nothing until ec has been checked.
    bool empty = fs::directory_iterator(dir, ec) == fs::directory_iterator();
    if (ec) {
      err << "murvendi-tool sample: cannot read the directory " << p.dir << ": " << ec.message() << "\n";
      return 1;
    }
    if (!empty && !p.force) {
      err << "murvendi-tool sample: " << p.dir << " is not empty; nothing was written.\n"
          << "Give --force to replace the game files in it (other files are left alone).\n";
      return 2;
    }
  } else {
    // Missing parent directories are made as well. ec may still hold the missing path's code from
    // status; success clears it.
    fs::create_directories(dir, ec);
    if (ec) {
      err << "murvendi-tool sample: cannot create the directory " << p.dir << ": " << ec.message() << "\n";
      return 1;
    }
  }

  try {
    // The game is complete in memory before the first write, so an exception from make_sample_game
    // leaves the files in dir as they were.
    SampleGame game = make_sample_game(p.options);
    write_sample_game(dir, game);
    const SampleOptions& o = p.options;
    out << "Sample game written to " << p.dir << ": " << o.sectors << " sectors, " << o.players << " players, "
        << o.planets << " planets, " << o.ships << " ships, " << o.race_ships << " race ships, " << o.corporations
        << " corporations, seed " << o.seed << ".\n"
        << "The race's home sector is " << game.config.MURVENDAL << ", with Murvendal as planet " << game.home_planet
        << ".\n";
  } catch (const std::exception& e) {
    err << "murvendi-tool sample: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace murvendi::tools
