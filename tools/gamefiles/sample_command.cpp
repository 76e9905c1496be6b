/*
 * Carries out the sample command: reads the options, settles whether the directory may be used,
 * then builds the game in memory and writes it out. The options are bound to variables before
 * parse() fills them, so nothing may read them earlier. The directory checks come before the game
 * is made, and each refusal returns its exit code with a message on err. The summary goes to out
 * only after the writing returned without an exception.
 */
#include "gamefiles/sample_command.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "command/tool_command_line.h"
#include "gamefiles/sample_game.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

// The limits and defaults are repeated here by hand; a change to sample_limits() or SampleOptions
// needs the same change in this text.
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

int sample_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SampleOptions options;
  std::optional<std::string> dir_arg;
  bool force = false;
  CommandLine command_line("sample", kSampleHelp);
  command_line.positional("DIR", dir_arg, "DIR, the game directory, is needed");
  command_line.flag("force", force);
  // Bound apart from the counts below, as the seed takes the full 64-bit range while those are
  // narrowed to 32 bits.
  command_line.whole("seed", 0, std::numeric_limits<std::uint64_t>::max(), [&](std::uint64_t v) { options.seed = v; });
  for (const SampleLimit& limit : sample_limits()) {
    // substr(2) drops the two leading dashes, so "--sectors" is declared as "sectors". The lambda
    // runs later, inside parse(), and holds a reference to limit, so the table must outlive this
    // loop; a limit's hi must fit in 32 bits or the cast would cut the value.
    command_line.whole(std::string(limit.option).substr(2), limit.lo, limit.hi,
                       [&options, &limit](std::uint64_t v) { options.*limit.field = static_cast<std::uint32_t>(v); });
  }
  if (auto code = command_line.parse(args, out, err)) return *code;
  // parse() has refused a command line without DIR, so the value is there.
  const std::string& dir_name = *dir_arg;

  fs::path dir = dir_name;
  std::error_code ec;
  fs::file_status st = fs::status(dir, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) {
      err << "murvendi-tool sample: " << dir_name << " exists and is not a directory\n";
      return 2;
    }
    // A failed open also yields the end iterator and would look like an empty directory, so ec
    // must be tested before empty is used.
    bool empty = fs::directory_iterator(dir, ec) == fs::directory_iterator();
    if (ec) {
      err << "murvendi-tool sample: cannot read the directory " << dir_name << ": " << ec.message() << "\n";
      return 1;
    }
    if (!empty && !force) {
      err << "murvendi-tool sample: " << dir_name << " is not empty; nothing was written.\n"
          << "Give --force to replace the game files in it (other files are left alone).\n";
      return 2;
    }
  } else {
    // Missing parent directories are created too.
    fs::create_directories(dir, ec);
    if (ec) {
      err << "murvendi-tool sample: cannot create the directory " << dir_name << ": " << ec.message() << "\n";
      return 1;
    }
  }

  try {
    // Building comes first, so a failure there leaves the files in the directory untouched; a
    // failure during the writing may leave some of them replaced.
    SampleGame game = make_sample_game(options);
    write_sample_game(dir, game);
    // The counts come from the options, the home sector and planet from the game that was made.
    out << "Sample game written to " << dir_name << ": " << options.sectors << " sectors, " << options.players
        << " players, " << options.planets << " planets, " << options.ships << " ships, " << options.race_ships
        << " race ships, " << options.corporations << " corporations, seed " << options.seed << ".\n"
        << "The race's home sector is " << game.config.MURVENDAL << ", with Murvendal as planet " << game.home_planet
        << ".\n";
  } catch (const std::exception& e) {
    err << "murvendi-tool sample: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace murvendi::tools
