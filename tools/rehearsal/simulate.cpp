/*
 * Runs the nightly program for a number of nights in a row on one scratch copy and reports what
 * became of the game. simulate_command reads the command line and hands the options to
 * run_simulation, which plays the nights in order, each on the files the one before left behind,
 * and fills one NightRow a night plus running totals. The finished Simulation is then only read:
 * print_simulation, write_simulation_csv and simulation_svg each turn the same rows into their own
 * form, so the table, the figures and the chart agree. A night with a nonzero exit code is the
 * last one.
 */
#include "rehearsal/simulate.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "command/tool_command_line.h"
#include "targets/target_kinds.h"
#include "hostdata/game.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "journal/journal_env.h"
#include "platform/path.h"
#include "command/tool_failures.h"
#include "command/plain_text.h"
#include "gamefiles/record_text.h"
#include "rehearsal/scratch_game.h"
#include "gamefiles/splitmix64.h"
#include "command/output_file.h"
#include "charts/svg_chart.h"
#include "command/tool_files.h"

#include <tuple>
#include "text/format.h"

namespace murvendi::tools {

const char* const kSimulateHelp =
    R"HELP(Usage: murvendi-tool simulate DIR [ARGS] --days N [--config FILE] [--seed S]
                              [--csv FILE] [--svg FILE]

Runs the nightly procedure of MURVENDI, exactly the code of murvendi, N
nights in a row on a scratch copy of the game in DIR, the clock one day
further each night, and reports for every night and in total:
  - whether the race set out to raid, what it stole (target kind, sector,
    amount, thief),
  - whether a group of fighters deserted (sector, fighters),
  - the home planet's fighters, shields and credits and the home sector's
    navigation hazard and fighters after the night,
  - the lines posted to the daily news and the personal messages.
Nobody plays between the nights: this is where the race alone takes the
game. DIR itself is only read; the copy is removed afterwards.

ARGS are murvendi's own arguments, with the same meaning and the same
errors. "+" (the announcement) and a sector number (the home world moves
there) are requests for once: they go to the first night only. "!" (raid
without the daily roll) and ".ext" (the configuration file with that
extension) go to every night.

Options:
  --days N       the number of nights, 1 to 36500 (needed)
  --config FILE  the configuration to use (default: the one murvendi beside
                 murvendi-tool reads; with neither, the built-in defaults,
                 which the output says); QXPATH and LOGPATH are replaced by
                 the scratch copy's
  --seed S       a whole number from 0 to 18446744073709551615: night i is
                 seeded with a number derived from S and i, so the same S
                 gives the same nights; without it each night is seeded from
                 its clock as the nightly run is
  --csv FILE     write the figures of every night to FILE, comma-separated
                 with a header line; FILE ends in .csv (or has no extension)
  --svg FILE     write a chart of the main figures over the nights to FILE,
                 a plain SVG picture for any web browser; FILE ends in .svg
                 (or has no extension)
  --help         this text

The console gets one line per night and the totals.

Exit codes:
  0  every night ran to its end
  1  the simulation itself failed: DIR, the configuration or an output file
     could not be read or written (the message says)
  2  a wrong command line
  3  a night stopped early; the nights before it are reported, with that
     night's console
)HELP";

namespace {

// Where the home world stands after the night, read from the copy.
void read_home(const ScratchGame& game, const Config& cfg, Env& env, NightRow& row) {
  // Through an overlay that writes nothing, so that the records are lent
  // from the views the nights keep of each file, as the night reads them,
  // instead of copied: the home planet may lie anywhere in a large
  // QXPLAN.DAT.
  JournalEnv lender(&env);
  lender.begin(game.qxpath());
  const Game copy{lender, game.qxpath()};
  {
    RecFile conff = open_records<CONFIGFILE>(copy, OpenMode::ReadOnly);
    // The configuration file's record 0 holds the home sector. It is read anew after each night
    // because a sector number among the arguments moves the home world.
    row.home_sector = conff.get<CONFIGFILE>(0).MURVENDAL;
    conff.close();
  }
  {
    RecFile sectf = open_records<SECTDATA>(copy, OpenMode::ReadOnly);
    std::uint32_t count = sectf.count();
    // Records count from 0, so with a count of 1001 the last usable sector is 1000. A home sector
    // of 0 or beyond the file leaves the row's hazard and fighters at their initial values.
    if (row.home_sector >= 1 && row.home_sector < count) {
      SECTDATA simulation = sectf.get<SECTDATA>(row.home_sector);
      row.home_navhaz = simulation.NAVHAZ;
      row.home_sector_fighters = simulation.FIGHTERS;
    }
    sectf.close();
  }
  // The home planet as the upkeep finds it: the race's planet of the
  // configured name (as far as the record holds it) in the home sector.
  decltype(PLANDATA::PLANNAME) name;
  name.set(cfg.MURVENDALPLANAM);
  RecFile planf = open_records<PLANDATA>(copy, OpenMode::ReadOnly);
  std::uint32_t count = planf.count();
  // The search starts at record 1 and stops at the first match, so of two planets that fit, the
  // one with the lower number is reported.
  for (std::uint32_t n = 1; n < count && !row.home_planet_found; ++n) {
    PLANDATA p = planf.get<PLANDATA>(n);
    // All four conditions have to hold. A planet of the right name and owner in another sector
    // does not count, so the row can end with home_planet_found false although the race still owns
    // planets.
    if (p.ACTIVE == 0 || p.OWNER != M_MURVENDI || p.LOCATION != row.home_sector || !p.PLANNAME.equals(name.str())) {
      continue;
    }
    row.home_planet_found = true;
    row.home_planet = n;
    row.home_fighters = p.FIGHTERS;
    row.home_shields = p.SHIELDS;
    row.home_credits = p.CREDITS;
  }
  planf.close();
  lender.end();
}

// Thefts are counted by the target kind, not by raided, so a raid that found nothing adds to raids
// alone. The amount goes to one of two sums, as fighters and credits cannot be added together.
void add_to_totals(SimulationTotals& totals, const NightRow& row) {
  ++totals.nights;
  if (row.raided) ++totals.raids;
  if (row.target_kind != T_NONE) {
    ++totals.thefts;
    (is_fighters(row.target_kind) ? totals.fighters_stolen : totals.credits_stolen) += row.amount;
  }
  if (row.deserted) {
    ++totals.desertions;
    totals.deserted_fighters += row.deserted_fighters;
  }
  totals.news_lines += row.news_lines;
  totals.message_lines += row.message_lines;
}

}  // namespace

// Draws from a generator started at S until the given night is reached and keeps the upper 32 bits
// of the last value: night 1 uses the first draw, night 3 the third. Night 0 draws nothing and
// gives 0. It starts over on every call, so run_simulation keeps one generator going instead; both
// must take the same bits of the same draw.
std::uint32_t night_seed(std::uint64_t S, std::uint32_t night) {
  SplitMix64 g{S};
  std::uint64_t v = 0;
  for (std::uint32_t i = 0; i < night; ++i) v = g.next();
  return static_cast<std::uint32_t>(v >> 32);
}

// False means credits only once T_NONE has been ruled out, since T_NONE gives false as well. The
// totals and the chart check for it before they ask.
bool is_fighters(std::uint8_t kind) { return kind == T_DEPFI || kind == T_SHPFI || kind == T_PLNFI; }

// These names appear in the console table and in the CSV column target_kind, so a changed spelling
// changes what readers of that file find. A kind outside the five cases is shown as none.
const char* target_kind_name(std::uint8_t kind) {
  switch (kind) {
    case T_DEPFI: return "deployed-fighters";
    case T_SHPFI: return "ship-fighters";
    case T_PLNFI: return "planet-fighters";
    case T_USRCR: return "player-credits";
    case T_PLNCR: return "planet-credits";
    default: return "none";
  }
}

Simulation run_simulation(const SimulateOptions& options) {
  Simulation sim;
  sim.options = options;
  const std::string dir = options.game_dir.string();
  check_game_directory(dir);
  // The shared lock covers the reading of the real game while the copy is made; it is let go
  // straight afterwards so that a long simulation does not keep the real night waiting.
  std::unique_ptr<FileLock> held = hold_game(options.game_dir);
  ScratchGame game(options.game_dir, options.settings.text, options.scratch_at,
                   OperatorNames{dir, options.settings.config_file.value_or("(the built-in defaults)")});
  held.reset();  // the nights run on the copy
  // The copy's directories are the simulation's own and stay where they
  // are from night to night: found once, not again by every night.
  DirectoryCacheScope directories;
  // The first night gets the arguments as given. The later ones get this reduced list, so that an
  // announcement or a move of the home world happens once and not every night.
  const std::vector<std::string> later_args = later_night_arguments(options.night);
  ScratchEnv env;
  env.clock = options.start;
  env.keep_views = true;
  // Without --seed the generator starts at 0 but is not drawn from, because the loop leaves the
  // night's seed unset.
  SplitMix64 seeds{options.seed.value_or(0)};
  // The game may come with news and messages already in it. These counts before the first night
  // are the base from which its new lines are reckoned.
  std::uint64_t news = scratch_records(game, QXOPENG_DAT, sizeof(MESSDATA));
  std::uint64_t messages = scratch_records(game, QXSMF_DAT, sizeof(PMESSDATA));
  for (std::uint32_t night_number = 1; night_number <= options.days; ++night_number) {
    // Kept because the night's waits move env.clock. The row shows when the night began, and the
    // next night is set from this value.
    ClockReading night_clock = env.clock;
    std::optional<std::uint32_t> seed;
    if (options.seed) seed = static_cast<std::uint32_t>(seeds.next() >> 32);  // = night_seed(S, night_number)
    NightOutcome outcome = run_scratch_night(game, env, seed, night_number == 1 ? options.night.args : later_args);
    NightRow row;
    row.night = night_number;
    row.clock = night_clock;
    row.seed = outcome.seed;
    row.exit_code = outcome.exit_code;
    row.raided = outcome.report.raid_set_out;
    row.sector = outcome.report.raid_sector;
    row.deserted = outcome.report.desertion_sector != 0;
    row.desertion_sector = outcome.report.desertion_sector;
    row.deserted_fighters = outcome.report.deserted_fighters;
    row.target_kind = outcome.STEAL_TYPE;
    row.amount = outcome.STEAL_AMOUNT;
    row.thief = outcome.STEAL_MURVENDI;
    // A night that stopped may have left the files half changed, so they are not read; its row
    // keeps the initial values for the home world.
    if (outcome.exit_code == 0) read_home(game, outcome.cfg, env, row);
    std::uint64_t news_now = scratch_records(game, QXOPENG_DAT, sizeof(MESSDATA));
    std::uint64_t messages_now = scratch_records(game, QXSMF_DAT, sizeof(PMESSDATA));
    // The files grow from night to night, so the row gets the difference: 40 records before and 43
    // after make 3 lines. The new counts become the base for the next night.
    row.news_lines = news_now - news;
    row.message_lines = messages_now - messages;
    news = news_now;
    messages = messages_now;
    // The row is added before the exit code is looked at, so a stopped night counts in the totals
    // and stands last in the list, where print_simulation looks for it.
    add_to_totals(sim.totals, row);
    sim.nights.push_back(row);
    if (outcome.exit_code != 0) {
      sim.stopped_console = outcome.console;
      break;
    }
    // The next night starts a day later at the same time, as the board's
    // nightly event starts it.
    env.clock = night_clock;
    // Added to the start of this night, not to its end. A night begun at 04:30 that waited ten
    // minutes is still followed by one at 04:30; otherwise the start would drift later with each
    // night.
    advance_clock(env.clock, 24ull * 60 * 60 * 1000);
  }
  return sim;
}

void print_simulation(const Simulation& simulation, std::ostream& out) {
  const SimulateOptions& options = simulation.options;
  out << "Simulation of " << count_of(options.days, "night", "nights") << " on a scratch copy of "
      << options.game_dir.string() << "\n";
  out << "  configuration: " << options.settings.source << "\n";
  out << "  first night:   " << clock_text(options.start) << "\n";
  std::vector<std::string> later = later_night_arguments(options.night);
  out << "  command line:  " << night_command_line(options.night.args);
  // The second command line is shown only if it differs and there is a later night to use it, so
  // --days 1 prints the first alone.
  if (later != options.night.args && options.days > 1) {
    out << " (first night), " << night_command_line(later) << " (the others)";
  }
  out << "\n";
  out << "  seeds:         "
      << (options.seed ? "derived from --seed " + std::to_string(*options.seed) : std::string("from each night's clock")) << "\n\n";

  out << "night  date        raid  stolen                    sector        amount  deserted (sector)   "
         "planet fi.  shields     planet credits  hazard  sector fi.  news  msgs\n";
  for (const NightRow& row : simulation.nights) {
    // Three cases are told apart: the kind that was stolen, "nothing" for a raid that came back
    // empty-handed, and "-" for a night without a raid.
    std::string stolen = row.target_kind != T_NONE ? target_kind_name(row.target_kind) : (row.raided ? "nothing" : "-");
    std::string deserted = row.deserted ? std::to_string(row.deserted_fighters) + " (" + std::to_string(row.desertion_sector) + ")"
                                      : "-";
    // The widths here follow the heading line printed above; a column changed in one has to be
    // changed in the other. Figures that do not apply show "-" and not 0, so that a missing home
    // planet is not taken for one with no fighters.
    out << pad_left(std::to_string(row.night), 5) << "  " << calendar_date(row.clock.year, row.clock.month, row.clock.day) << "  " << pad_right(row.raided ? "yes" : "no", 4)
        << "  " << pad_right(stolen, 22) << pad_left(row.sector ? std::to_string(row.sector) : "-", 9)
        << pad_left(row.target_kind != T_NONE ? whole_number(row.amount) : "-", 14) << "  " << pad_right(deserted, 18)
        << pad_left(row.home_planet_found ? std::to_string(row.home_fighters) : "-", 12)
        << pad_left(row.home_planet_found ? std::to_string(row.home_shields) : "-", 9)
        << pad_left(row.home_planet_found ? whole_number(row.home_credits) : "-", 19) << pad_left(std::to_string(row.home_navhaz), 8)
        << pad_left(std::to_string(row.home_sector_fighters), 12) << pad_left(std::to_string(row.news_lines), 6)
        << pad_left(std::to_string(row.message_lines), 6) << "\n";
  }

  const SimulationTotals& totals = simulation.totals;
  // Uses the nights actually played, which can be fewer than the days asked for in the heading
  // when a night stopped early.
  out << "\nTotals over " << count_of(totals.nights, "night", "nights") << ":\n";
  out << "  raids set out:          " << totals.raids << "\n";
  out << "  thefts:                 " << totals.thefts << "\n";
  out << "  fighters stolen:        " << whole_number(totals.fighters_stolen) << "\n";
  out << "  credits stolen:         " << whole_number(totals.credits_stolen) << "\n";
  out << "  desertions:             " << totals.desertions << " (" << totals.deserted_fighters << " fighters)\n";
  out << "  news lines posted:      " << totals.news_lines << "\n";
  out << "  personal message lines: " << totals.message_lines << "\n";
  // With no nights there is no last row to take the home world from, and back() on an empty list
  // is undefined.
  if (!simulation.nights.empty()) {
    const NightRow& last = simulation.nights.back();
    out << "After the last night: home sector " << last.home_sector << " (hazard " << last.home_navhaz << ", "
        << last.home_sector_fighters << " fighters); ";
    if (last.home_planet_found) {
      out << "home planet " << last.home_planet << " with " << last.home_fighters << " fighters, " << last.home_shields
          << " shields and " << whole_number(last.home_credits) << " credits.\n";
    } else {
      out << "no home planet found.\n";
    }
  }
  if (simulation.stopped()) {
    out << "\nNight " << simulation.nights.back().night << " stopped early with exit code " << simulation.nights.back().exit_code
        << "; the simulation ends there. Its console:\n";
    // Console lines can hold control characters, so they go through printable_text before they
    // reach the operator's screen.
    for (const std::string& line : simulation.stopped_console) out << "  " << printable_text(line, false) << "\n";
  }
}

// One row a night under a fixed header of 21 columns; the fields below must keep the header's
// order. Yes and no are written as 1 and 0. The thief's name is free text from the game and goes
// through csv_field, so that a comma in it does not shift the columns after it.
void write_simulation_csv(const Simulation& simulation, std::ostream& out) {
  out << "night,date,seed,exit_code,raided,target_kind,sector,amount,thief,deserted,desertion_sector,"
         "deserted_fighters,home_planet,home_planet_fighters,home_planet_shields,home_planet_credits,home_sector,"
         "home_sector_navhaz,home_sector_fighters,news_lines,message_lines\n";
  for (const NightRow& row : simulation.nights) {
    out << row.night << "," << calendar_date(row.clock.year, row.clock.month, row.clock.day) << "," << row.seed << "," << row.exit_code << "," << (row.raided ? 1 : 0) << ","
        << target_kind_name(row.target_kind) << "," << row.sector << "," << real_text(row.amount) << ","
        << csv_field(row.thief) << "," << (row.deserted ? 1 : 0) << "," << row.desertion_sector << "," << row.deserted_fighters
        << ",";
    if (row.home_planet_found) {
      out << row.home_planet << "," << row.home_fighters << "," << row.home_shields << "," << real_text(row.home_credits);
    } else {
      // Three commas part four empty fields, for planet, fighters, shields and credits, so the
      // home sector stays in column 17 with or without a home planet.
      out << ",,,";
    }
    out << "," << row.home_sector << "," << row.home_navhaz << "," << row.home_sector_fighters << "," << row.news_lines << ","
        << row.message_lines << "\n";
  }
}

// Walks the nights once and adds one value to every series and one mark to every event strip for
// each, so that all of them stay as long as chart.x and index i means the same night everywhere.
std::string simulation_svg(const Simulation& simulation) {
  Chart chart;
  chart.title = "MURVENDI: " + count_of(simulation.nights.size(), "night", "nights") +
                " simulated on " + simulation.options.game_dir.filename().string();
  // A directory given with a trailing separator has an empty file name, which leaves the title
  // ending in the blank after "on"; the whole path is put there instead.
  if (chart.title.back() == ' ') chart.title += simulation.options.game_dir.string();
  chart.subtitle = "Each figure after each night, on its own axis. " +
                   (simulation.options.seed ? "Seeds from --seed " + std::to_string(*simulation.options.seed) + "."
                                   : std::string("Seeds from the clock."));
  chart.notes = {"Nobody plays between the simulated nights: the race alone changes the game."};
  chart.x_label = "night, and its date";
  if (!simulation.nights.empty()) {
    const ClockReading& first = simulation.nights.front().clock;
    chart.first_day = chart_day(first.year, first.month, first.day);
  }
  ChartSeries credits{"home planet credits", {}}, fighters{"home planet fighters", {}},
      shields{"home planet shields", {}}, sector_fighters{"home sector fighters", {}},
      hazard{"home sector navigation hazard (%)", {}}, stolen_credits{"credits stolen, all nights so far", {}},
      stolen_fighters{"fighters stolen, all nights so far", {}};
  // The two theft strips carry the name of the running-total series they belong to. It is taken
  // from the series itself, so renaming one keeps the link.
  ChartEvents credit_raids{"nights with credits stolen", {}, stolen_credits.name, false},
      fighter_raids{"nights with fighters stolen", {}, stolen_fighters.name, false},
      empty_raids{"raids that found nothing", {}, "", false}, home{"nights the race stayed home", {}, "", true},
      forced{"raids forced with ! (no daily roll)", {}, "", false}, desertions{"nights with a desertion", {}, "", false};
  // "!" counts on every night, "+" (which forces as well) on the first.
  const std::vector<std::string> later = later_night_arguments(simulation.options.night);
  const bool later_forced = std::find(later.begin(), later.end(), "!") != later.end();
  double fighters_so_far = 0.0, credits_so_far = 0.0;
  for (const NightRow& row : simulation.nights) {
    chart.x.push_back(static_cast<int>(row.night));
    credits.values.push_back(row.home_credits);
    fighters.values.push_back(static_cast<double>(row.home_fighters));
    shields.values.push_back(static_cast<double>(row.home_shields));
    sector_fighters.values.push_back(static_cast<double>(row.home_sector_fighters));
    hazard.values.push_back(static_cast<double>(row.home_navhaz));
    bool took = row.target_kind != T_NONE;
    // The sums grow only on a night with a theft but are stored every night, so the lines run
    // level in between: thefts of 500 on night 1 and 200 on night 3 give 500, 500, 700.
    if (took) (is_fighters(row.target_kind) ? fighters_so_far : credits_so_far) += row.amount;
    stolen_credits.values.push_back(credits_so_far);
    stolen_fighters.values.push_back(fighters_so_far);
    fighter_raids.marks.push_back(took && is_fighters(row.target_kind));
    credit_raids.marks.push_back(took && !is_fighters(row.target_kind));
    // With home below, this splits the nights without a theft: a raid that took nothing is marked
    // here, a night without a raid there.
    empty_raids.marks.push_back(row.raided && !took);
    home.marks.push_back(!row.raided);
    // The first night goes by FORCE from the parsed arguments, the others by whether "!" is left
    // in their list. With "+" alone only the first mark is set.
    forced.marks.push_back(row.night == 1 ? simulation.options.night.FORCE : later_forced);
    desertions.marks.push_back(row.deserted);
  }
  chart.series = {credits, fighters, shields, sector_fighters, hazard, stolen_credits, stolen_fighters};
  chart.events = {credit_raids, fighter_raids, empty_raids, home};
  // Without "!" or "+" every raid came from the roll: no strip to say so.
  if (std::find(forced.marks.begin(), forced.marks.end(), true) != forced.marks.end()) chart.events.push_back(forced);
  chart.events.push_back(desertions);
  return chart_svg(chart);
}

// Wrong command lines are answered before any game file is touched; the work itself runs inside
// run_telling_failures, whose result is the exit code.
int simulate_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SimulateOptions options;
  std::optional<std::string> dir, config, csv, svg;
  std::optional<std::uint32_t> days;
  CommandLine command_line("simulate", kSimulateHelp);
  command_line.positional("DIR", dir, "DIR, the game directory, is needed");
  std::vector<std::string> night_args;
  command_line.rest(night_args);
  command_line.whole("days", 1, 36500, days);
  command_line.whole("seed", 0, std::numeric_limits<std::uint64_t>::max(), options.seed);
  command_line.text("config", config);
  command_line.text("csv", csv);
  command_line.text("svg", svg);
  // A value here means the command is already finished, as after --help or a wrong option, and is
  // the exit code to return.
  if (auto code = command_line.parse(args, out, err)) return *code;
  // The parser leaves days unset when the option is missing, so the need for it is checked here,
  // after parsing.
  if (!days) return command_line.usage_failure(err, "--days N is needed");
  options.days = *days;
  if (std::string problem = output_names_problem(csv, svg); !problem.empty()) {
    return command_line.usage_failure(err, problem);
  }
  if (auto code = take_night_arguments(command_line, night_args, options.night, err)) return *code;
  return run_telling_failures("simulate", err, [&] {
    options.game_dir = *dir;
    options.settings = settings_for(config, options.night.CFG_EXT);
    // The real clock is read once, for the first night; every later start is reckoned from it, so
    // the dates do not depend on how long the simulation takes.
    options.start = Env::Default()->now();
    // A file that cannot be written fails now, not after all the nights.
    if (csv) check_output_file(*csv, "CSV file");
    if (svg) check_output_file(*svg, "chart");
    Simulation simulation = run_simulation(options);
    print_simulation(simulation, out);
    const std::string nights = count_of(simulation.nights.size(), "night", "nights");
    if (csv) {
      write_output_file(*csv, "CSV file", [&](std::ostream& f) { write_simulation_csv(simulation, f); });
      out << "wrote the figures of " << nights << " to " << *csv << "\n";
    }
    if (svg) {
      write_output_file(*svg, "chart", [&](std::ostream& f) { f << simulation_svg(simulation); });
      out << "wrote the chart of " << nights << " to " << *svg << "\n";
    }
    // A stopped simulation still prints its report and writes both files with the nights it has;
    // only the exit code 3 tells a script that fewer nights ran.
    return simulation.stopped() ? 3 : 0;
  });
}

}  // namespace murvendi::tools
