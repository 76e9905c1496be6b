/*
 * Runs the nightly procedure many times over on a scratch copy of a game and reports what each
 * night did. run_simulation makes the copy, runs the nights and fills one NightRow per night from
 * three sources: the night's outcome, its log lines and the copy's record files. The rows and
 * their totals then feed three independent outputs: the console table, the CSV file and the SVG
 * chart. A night that stops early is still recorded, always as the last row, and the outputs and
 * the exit code rely on that.
 */
#include "simulate.h"

#include <cstdio>
#include <fstream>
#include <limits>

#include "args.h"
#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "night_command.h"
#include "plain_text.h"
#include "record_text.h"
#include "scratch_game.h"
#include "splitmix64.h"
#include "svg_chart.h"
#include "text/format.h"

namespace murvendi::tools {

// The limits of --days stand both in this text and in the whole_option call of simulate_command,
// so they have to be changed together.
const char* const kSimulateHelp =
    R"HELP(Usage: murvendi-tool simulate DIR --days N [--config FILE] [--seed S]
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

Options:
  --days N       the number of nights, 1 to 36500 (needed)
  --config FILE  the configuration to use (default: the one murvendi beside
                 murvendi-tool reads); QXPATH and LOGPATH are replaced by the
                 scratch copy's
  --seed S       a whole number from 0 to 18446744073709551615: night i is
                 seeded with a number derived from S and i, so the same S
                 gives the same nights; without it each night is seeded from
                 its clock as the nightly run is
  --csv FILE     write the figures of every night to FILE, comma-separated
                 with a header line
  --svg FILE     write a chart of the main figures over the nights to FILE,
                 a plain SVG picture for any web browser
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

// These texts must match the night's log lines exactly. kNoRaid and kDeserted are compared with
// the whole line, the other two only with its beginning, because the line goes on after them.
constexpr const char* kNoRaid = "...nothing to steal today...";
constexpr const char* kDesertionBegins = "...-deployed-fighters-analyse";
constexpr const char* kTargetSector = "...target-sector: ";
constexpr const char* kDeserted = "...fighters deserted to the Murvendi...";

// rfind from position 0 can match only at the very start, so the rest of the line is not searched.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Takes the digits right behind kTargetSector, which the line must be known to start with, and
// stops at the first other character. No digits give 0, and so does a number above 65535: for
// 65536 the value goes 6, 65, 655, 6553, 65536 and is refused there. Testing after each digit also
// keeps v far from overflowing.
std::uint16_t sector_in(const std::string& line) {
  std::size_t n = std::char_traits<char>::length(kTargetSector);
  std::uint32_t v = 0;
  for (std::size_t i = n; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    v = v * 10 + static_cast<std::uint32_t>(line[i] - '0');
    if (v > 65535) return 0;
  }
  return static_cast<std::uint16_t>(v);
}

// False means credits only for a real theft: T_NONE is not a fighter kind either, so callers rule
// it out first.
bool is_fighters(std::uint8_t kind) { return kind == T_DEPFI || kind == T_SHPFI || kind == T_PLNFI; }

// What the run log tells of the raid and the desertion.
void read_log(const std::vector<std::string>& log, NightRow& row) {
  // Raid and desertion announce their sector with the same text. The line that opens the desertion
  // flips this flag, and sectors read from then on belong to the desertion.
  bool desertion = false;
  // A raid is assumed until the log says that there was nothing to steal.
  row.raided = true;
  for (const std::string& line : log) {
    if (line == kNoRaid) row.raided = false;
    if (starts_with(line, kDesertionBegins)) desertion = true;
    // The conditional picks the field itself, not its value, so the assignment lands in one of the
    // two. A later line of the same part replaces an earlier one.
    if (starts_with(line, kTargetSector)) (desertion ? row.desertion_sector : row.sector) = sector_in(line);
    if (line == kDeserted) row.deserted = true;
  }
  // A sector can be chosen without its fighters deserting. Clearing it keeps the rule that a row's
  // desertion sector is 0 unless row.deserted is set.
  if (!row.deserted) row.desertion_sector = 0;
}

// Where the home world stands after the night, read from the copy.
void read_home(const ScratchGame& game, const Config& cfg, NightRow& row) {
  Env& env = *Env::Default();
  const std::string dir = game.qxpath();
  {
    RecFile conff(env, dir + QXCFIG_DAT, sizeof(CONFIGFILE), OpenMode::ReadOnly);
    // Read anew from the copy after each night, so that a home sector changed during the night is
    // followed. The sector and planet lookups below depend on it.
    row.home_sector = conff.get<CONFIGFILE>(0).MURVENDAL;
    conff.close();
  }
  {
    RecFile sectf(env, dir + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
    std::uint32_t count = sectf.count();
    // Record 0 is not a sector, and count includes it: with 1001 records the sectors are 1 to
    // 1000. A home sector outside that range leaves the row's fields as they were.
    if (row.home_sector >= 1 && row.home_sector < count) {
      SECTDATA s = sectf.get<SECTDATA>(row.home_sector);
      row.home_navhaz = s.NAVHAZ;
      row.home_sector_fighters = s.FIGHTERS;
    }
    if (row.deserted && row.desertion_sector >= 1 && row.desertion_sector < count) {
      // The size of the group is what stands in its sector after the night; the log is used only
      // for the sector's number.
      row.deserted_fighters = sectf.get<SECTDATA>(row.desertion_sector).FIGHTERS;
    }
    sectf.close();
  }
  // The home planet as the upkeep finds it: the race's planet of the
  // configured name (as far as the record holds it) in the home sector.
  decltype(PLANDATA::PLANNAME) name;
  name.set(cfg.MURVENDALPLANAM);
  RecFile planf(env, dir + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::ReadOnly);
  std::uint32_t count = planf.count();
  // The first match ends the search through the flag in the loop condition. Without a match
  // home_planet_found stays false, and the outputs show dashes or empty fields for the planet.
  for (std::uint32_t n = 1; n < count && !row.home_planet_found; ++n) {
    PLANDATA p = planf.get<PLANDATA>(n);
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
}

// Raids and thefts are counted apart: a night that set out and found nothing adds 1 to raids and 0
// to thefts. The amount goes to fighters or to credits by its kind, as the two cannot be summed.
void add_to_totals(SimulationTotals& t, const NightRow& r) {
  ++t.nights;
  if (r.raided) ++t.raids;
  if (r.target_kind != T_NONE) {
    ++t.thefts;
    (is_fighters(r.target_kind) ? t.fighters_stolen : t.credits_stolen) += r.amount;
  }
  if (r.deserted) {
    ++t.desertions;
    t.deserted_fighters += r.deserted_fighters;
  }
  t.news_lines += r.news_lines;
  t.message_lines += r.message_lines;
}

// Zeros pad the month and day, so the dates have equal width in the table and sort as plain text,
// as in 2026-01-05.
std::string date_text(const ClockReading& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    // A quote within the field is doubled, so a"b,c becomes "a""b,c".
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

// Gives the upper 32 bits of the generator's output number night, counted from 1; night 0 gives 0.
// It steps through all earlier outputs, so one night's seed can be found without running the
// others. run_simulation draws the same numbers from a single running generator, and the two must
// stay in step.
std::uint32_t night_seed(std::uint64_t S, std::uint32_t night) {
  SplitMix64 g{S};
  std::uint64_t v = 0;
  for (std::uint32_t i = 0; i < night; ++i) v = g.next();
  return static_cast<std::uint32_t>(v >> 32);
}

// The names go into both the table and the CSV column target_kind, so renaming one changes the CSV
// for whoever reads it.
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
  std::string operator_config = read_whole_file(options.config_file);
  // The lock is taken before the copy starts and given up once the copy is complete, so the real
  // game is held only for the time of copying.
  std::unique_ptr<FileLock> held = hold_game(options.game_dir);
  ScratchGame game(options.game_dir, operator_config, options.scratch_at);
  held.reset();  // the nights run on the copy
  ScratchEnv env;
  env.clock = options.start;
  // The 0 is only a filler: without a seed option no number is drawn from this generator.
  SplitMix64 seeds{options.seed.value_or(0)};
  // The counts before the first night are the baseline, so lines already in the game are not
  // credited to night 1. With 40 news records at the start and 43 after the night, the row gets 3
  // and 43 becomes the next baseline.
  std::uint64_t news = scratch_records(game, QXOPENG_DAT, sizeof(MESSDATA));
  std::uint64_t messages = scratch_records(game, QXSMF_DAT, sizeof(PMESSDATA));
  for (std::uint32_t i = 1; i <= options.days; ++i) {
    // Kept because the clock in env may have moved by the end of the night. The row shows this
    // starting time, and the next night is reckoned from it.
    ClockReading night_clock = env.clock;
    std::optional<std::uint32_t> seed;
    if (options.seed) seed = static_cast<std::uint32_t>(seeds.next() >> 32);  // = night_seed(S, i)
    NightOutcome o = run_scratch_night(game, env, seed, {});
    NightRow row;
    row.night = i;
    row.clock = night_clock;
    // Taken from the outcome, since the local seed is empty when no --seed was given.
    row.seed = o.seed;
    row.exit_code = o.exit_code;
    read_log(o.log, row);
    row.target_kind = o.STEAL_TYPE;
    row.amount = o.STEAL_AMOUNT;
    row.thief = o.STEAL_MURVENDI;
    // The home world is read only after a night that ran to its end. For a stopped night the home
    // fields keep their initial values.
    if (o.exit_code == 0) read_home(game, o.cfg, row);
    std::uint64_t news_now = scratch_records(game, QXOPENG_DAT, sizeof(MESSDATA));
    std::uint64_t messages_now = scratch_records(game, QXSMF_DAT, sizeof(PMESSDATA));
    row.news_lines = news_now - news;
    row.message_lines = messages_now - messages;
    news = news_now;
    messages = messages_now;
    // The row is counted and stored before the exit code is tested, so a stopped night is part of
    // the totals and is the last row.
    add_to_totals(sim.totals, row);
    sim.nights.push_back(row);
    if (o.exit_code != 0) {
      sim.stopped_console = o.console;
      break;
    }
    // The next night starts a day later at the same time, as the board's
    // nightly event starts it.
    env.clock = night_clock;
    // One day in milliseconds, 86400000. Starting from the saved clock keeps the nights exactly a
    // day apart, however long each one ran.
    advance_clock(env.clock, 24ull * 60 * 60 * 1000);
  }
  return sim;
}

void print_simulation(const Simulation& s, std::ostream& out) {
  const SimulateOptions& o = s.options;
  out << "Simulation of " << o.days << (o.days == 1 ? " night" : " nights") << " on a scratch copy of "
      << o.game_dir.string() << "\n";
  out << "  configuration: " << o.config_file << "\n";
  out << "  first night:   " << clock_text(o.start) << "\n";
  out << "  seeds:         "
      << (o.seed ? "derived from --seed " + std::to_string(*o.seed) : std::string("from each night's clock")) << "\n\n";

  // The pad widths in the loop below belong to these headings; a column changed here needs its
  // width looked at there.
  out << "night  date        raid  stolen                    sector        amount  deserted (sector)   "
         "planet fi.  shields     planet credits  hazard  sector fi.  news  msgs\n";
  for (const NightRow& r : s.nights) {
    // Three cases are told apart: the kind of what was stolen, "nothing" for a raid that came back
    // without a theft, and a dash for no raid.
    std::string stolen = r.target_kind != T_NONE ? target_kind_name(r.target_kind) : (r.raided ? "nothing" : "-");
    std::string deserted = r.deserted ? std::to_string(r.deserted_fighters) + " (" + std::to_string(r.desertion_sector) + ")"
                                      : "-";
    // Sector 0 stands for no sector and is shown as a dash. The planet's columns get dashes when
    // no home planet was found, so a real 0 fighters or credits stays distinguishable.
    out << pad_left(std::to_string(r.night), 5) << "  " << date_text(r.clock) << "  " << pad_right(r.raided ? "yes" : "no", 4)
        << "  " << pad_right(stolen, 22) << pad_left(r.sector ? std::to_string(r.sector) : "-", 9)
        << pad_left(r.target_kind != T_NONE ? whole_number(r.amount) : "-", 14) << "  " << pad_right(deserted, 18)
        << pad_left(r.home_planet_found ? std::to_string(r.home_fighters) : "-", 12)
        << pad_left(r.home_planet_found ? std::to_string(r.home_shields) : "-", 9)
        << pad_left(r.home_planet_found ? whole_number(r.home_credits) : "-", 19) << pad_left(std::to_string(r.home_navhaz), 8)
        << pad_left(std::to_string(r.home_sector_fighters), 12) << pad_left(std::to_string(r.news_lines), 6)
        << pad_left(std::to_string(r.message_lines), 6) << "\n";
  }

  const SimulationTotals& t = s.totals;
  out << "\nTotals over " << t.nights << (t.nights == 1 ? " night" : " nights") << ":\n";
  out << "  raids set out:          " << t.raids << "\n";
  out << "  thefts:                 " << t.thefts << "\n";
  out << "  fighters stolen:        " << whole_number(t.fighters_stolen) << "\n";
  out << "  credits stolen:         " << whole_number(t.credits_stolen) << "\n";
  out << "  desertions:             " << t.desertions << " (" << t.deserted_fighters << " fighters)\n";
  out << "  news lines posted:      " << t.news_lines << "\n";
  out << "  personal message lines: " << t.message_lines << "\n";
  // back() needs at least one row, and a simulation of 0 days has none.
  if (!s.nights.empty()) {
    const NightRow& last = s.nights.back();
    out << "After the last night: home sector " << last.home_sector << " (hazard " << last.home_navhaz << ", "
        << last.home_sector_fighters << " fighters); ";
    if (last.home_planet_found) {
      out << "home planet " << last.home_planet << " with " << last.home_fighters << " fighters, " << last.home_shields
          << " shields and " << whole_number(last.home_credits) << " credits.\n";
    } else {
      out << "no home planet found.\n";
    }
  }
  // The second test catches a stopped night that left no console lines. Calling back() inside is
  // valid in both cases, because run_simulation stores the row before it sets stopped_console.
  if (!s.stopped_console.empty() || (!s.nights.empty() && s.nights.back().exit_code != 0)) {
    out << "\nNight " << s.nights.back().night << " stopped early with exit code " << s.nights.back().exit_code
        << "; the simulation ends there. Its console:\n";
    for (const std::string& line : s.stopped_console) out << "  " << printable_text(line, false) << "\n";
  }
}

// Every row must have the 21 fields of the header in the same order. Only the thief's name is free
// text and goes through csv_field; the rest are numbers, dates and fixed words.
void write_simulation_csv(const Simulation& s, std::ostream& out) {
  out << "night,date,seed,exit_code,raided,target_kind,sector,amount,thief,deserted,desertion_sector,"
         "deserted_fighters,home_planet,home_planet_fighters,home_planet_shields,home_planet_credits,home_sector,"
         "home_sector_navhaz,home_sector_fighters,news_lines,message_lines\n";
  for (const NightRow& r : s.nights) {
    out << r.night << "," << date_text(r.clock) << "," << r.seed << "," << r.exit_code << "," << (r.raided ? 1 : 0) << ","
        << target_kind_name(r.target_kind) << "," << r.sector << "," << real_text(r.amount) << ","
        << csv_field(r.thief) << "," << (r.deserted ? 1 : 0) << "," << r.desertion_sector << "," << r.deserted_fighters
        << ",";
    if (r.home_planet_found) {
      out << r.home_planet << "," << r.home_fighters << "," << r.home_shields << "," << real_text(r.home_credits);
    } else {
      // Three commas make the four empty planet fields. The comma before home_sector follows below
      // in both cases, so the later columns do not shift.
      out << ",,,";
    }
    out << "," << r.home_sector << "," << r.home_navhaz << "," << r.home_sector_fighters << "," << r.news_lines << ","
        << r.message_lines << "\n";
  }
}

std::string simulation_svg(const Simulation& s) {
  Chart c;
  c.title = "MURVENDI: " + std::to_string(s.nights.size()) + (s.nights.size() == 1 ? " night" : " nights") +
            " simulated on " + s.options.game_dir.filename().string();
  // A path that ends in a separator has an empty filename, which leaves the title ending in the
  // blank after "on". The full path is then appended: /tmp/game/ gives "simulated on /tmp/game/".
  if (c.title.back() == ' ') c.title += s.options.game_dir.string();
  c.subtitle = "Each line on its own scale: 100% is the largest value named in the legend. " +
               (s.options.seed ? "Seeds from --seed " + std::to_string(*s.options.seed) + "."
                               : std::string("Seeds from the clock."));
  c.x_label = "night";
  // Every series and event list gets exactly one entry per night in the loop below, so that an
  // index means the same night in all of them and in c.x.
  ChartSeries fighters{"home planet fighters", {}}, shields{"home planet shields", {}}, credits{"home planet credits", {}},
      hazard{"home sector hazard", {}}, sector_fighters{"home sector fighters", {}},
      stolen_f{"fighters stolen, running total", {}}, stolen_c{"credits stolen, running total", {}};
  ChartEvents fighter_raids{"fighters stolen", {}}, credit_raids{"credits stolen", {}}, desertions{"desertions", {}};
  // Running totals are pushed every night, with or without a theft. Thefts of 500 fighters,
  // nothing and 200 fighters give 500, 500, 700.
  double sum_f = 0.0, sum_c = 0.0;
  for (const NightRow& r : s.nights) {
    c.x.push_back(static_cast<int>(r.night));
    fighters.values.push_back(static_cast<double>(r.home_fighters));
    shields.values.push_back(static_cast<double>(r.home_shields));
    credits.values.push_back(r.home_credits);
    hazard.values.push_back(static_cast<double>(r.home_navhaz));
    sector_fighters.values.push_back(static_cast<double>(r.home_sector_fighters));
    bool took = r.target_kind != T_NONE;
    if (took) (is_fighters(r.target_kind) ? sum_f : sum_c) += r.amount;
    stolen_f.values.push_back(sum_f);
    stolen_c.values.push_back(sum_c);
    fighter_raids.marks.push_back(took && is_fighters(r.target_kind));
    // Without the test of took, a night with no theft would be marked as a theft of credits, since
    // T_NONE is not a fighter kind.
    credit_raids.marks.push_back(took && !is_fighters(r.target_kind));
    desertions.marks.push_back(r.deserted);
  }
  // The series and events are copied into the chart, so this has to come after the loop has filled
  // them.
  c.series = {fighters, shields, credits, hazard, sector_fighters, stolen_f, stolen_c};
  c.events = {fighter_raids, credit_raids, desertions};
  return chart_svg(c);
}

namespace {

// Replaces the file and lets the callable write fill it. Binary mode keeps the line ends the same
// on every platform. what only names the file's role in the error message.
void write_file_or_throw(const std::string& name, const std::string& what, const auto& write) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  if (!f) throw ToolError{"cannot write the " + what + " " + name};
  write(f);
  // Buffered output may fail only when it reaches the disk. Flushing before the last test brings
  // such a failure out here; in the stream's destructor it would pass unnoticed.
  f.flush();
  if (!f) throw ToolError{"cannot write the " + what + " " + name};
}

}  // namespace

// Checks the whole command line first, so a usage error is reported before the game is touched.
// The work itself runs in the lambda given to run_night_command, which returns 0, or 3 for a night
// that stopped early; it catches nothing, so exceptions pass out to run_night_command.
int simulate_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SimulateOptions o;
  std::optional<std::string> config, csv, svg;
  std::string dir;
  bool have_days = false;
  try {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (wants_help(a)) {
        out << kSimulateHelp;
        return 0;
      }
      if (is_option(a, "days")) {
        o.days = static_cast<std::uint32_t>(whole_option(args, i, "days", 1, 36500));
        have_days = true;
      } else if (is_option(a, "seed")) {
        o.seed = whole_option(args, i, "seed", 0, std::numeric_limits<std::uint64_t>::max());
      } else if (is_option(a, "config")) {
        config = option_value(args, i, "config");
      } else if (is_option(a, "csv")) {
        csv = option_value(args, i, "csv");
      } else if (is_option(a, "svg")) {
        svg = option_value(args, i, "svg");
      } else if (a.size() > 1 && a[0] == '-') {
        throw UsageError{"unknown option '" + a + "'"};
      } else {
        positional.push_back(a);
      }
    }
    dir = game_dir_argument(positional);
    if (!have_days) throw UsageError{"--days N is needed"};
  } catch (const UsageError& e) {
    return usage_failure(err, "simulate", e);
  }
  return run_night_command("simulate", err, [&] {
    o.game_dir = dir;
    o.config_file = config_file_for(config);
    // The real clock is read once here; the later nights count on from this moment and do not ask
    // it again.
    o.start = Env::Default()->now();
    Simulation s = run_simulation(o);
    // The report is printed before the files are written, so it is not lost when one of them
    // fails. Both files are also written after an early stop, with the nights up to it.
    print_simulation(s, out);
    if (csv) write_file_or_throw(*csv, "CSV file", [&](std::ostream& f) { write_simulation_csv(s, f); });
    if (svg) write_file_or_throw(*svg, "chart", [&](std::ostream& f) { f << simulation_svg(s); });
    // Only the last row can hold a nonzero exit code, because run_simulation stops at the first
    // one.
    bool stopped = !s.nights.empty() && s.nights.back().exit_code != 0;
    return stopped ? 3 : 0;
  });
}

}  // namespace murvendi::tools
