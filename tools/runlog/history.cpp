/*
 * Turns the nights of a run log into one row each, in three forms: a text table closed by totals,
 * a CSV file and an SVG chart. history_command reads the command line, has the logs read into a
 * single RunLog and hands that same object to each writer, so the three forms tell of the same
 * nights. The writers take the log as const and keep nothing between calls. The raid result
 * decides much of a row: every value but NotReached and NoRaid counts as a raid that set out, and
 * amounts are taken from a night only when it is Stole.
 */
#include "runlog/history.h"

#include "runlog/log_files.h"

#include <cmath>
#include <limits>

#include "command/tool_command_line.h"
#include "command/tool_failures.h"
#include "command/output_file.h"
#include "command/plain_text.h"
#include "gamefiles/record_text.h"
#include "rehearsal/simulate.h"
#include "charts/svg_chart.h"
#include "text/format.h"
#include "command/tool_files.h"

namespace murvendi::tools {

// The options and exit codes are written out by hand here, so a change to what history_command
// registers or returns needs the same change in this text.
const char* const kHistoryHelp =
    R"HELP(Usage: murvendi-tool history [RUNLOG|LOGDIR|-]... [--csv FILE] [--svg FILE]

Shows every night of MURVENDI's run log, one row a night: when it ran,
whether the race raided, what and how much it stole and in which sector,
which sector's fighters deserted, and whether the night stopped early. The
run log stays as it is; a damaged or cut one is read as far as it goes,
with a warning.

RUNLOG is a run log, "-" reads one from standard input, and LOGDIR is the
directory that holds MURVENDI.LOG: the live log with the copies that log
rotation left beside it (MURVENDI.LOG.1, MURVENDI.LOG.2.gz,
MURVENDI.LOG-20270101.gz ...). Any number may be given; their nights are
shown together, the files in the order of their first nights, so the
oldest night comes first whatever the rotation named them. A log that is
gzip-compressed is unpacked as it is read (a murvendi-tool built without
zlib, as the Windows one may be, says so instead). With none of them: the
run log that murvendi's configuration names (see murvendi-tool last-night
--help).

Options:
  --csv FILE  write the rows to FILE, comma-separated with a header line;
              FILE ends in .csv (or has no extension)
  --svg FILE  write a chart of the nights over time to FILE, a plain SVG
              picture for any web browser: what was stolen and what
              deserted night by night, with the nights that stopped early
              marked; FILE ends in .svg (or has no extension)
  --help      this text

Exit codes:
  0  shown
  1  no run log could be read, or it holds no night, or an output file
     could not be written (the message says)
  2  a wrong command line

Examples:
  murvendi-tool history
  murvendi-tool history /var/log/murvendi/MURVENDI.LOG --svg nights.svg
  murvendi-tool history /var/log/murvendi          every night, rotated ones too
  zcat old-logs/*.gz | murvendi-tool history -
)HELP";

namespace {

// "-" keeps a night that ended before the roll apart from "no", where the roll was made. The
// default takes in the raids that set out, whether or not they found something to steal.
const char* raid_column(const LoggedNight& night) {
  switch (night.raid) {
    case LoggedNight::Raid::NotReached: return "-";
    case LoggedNight::Raid::NoRaid: return "no";
    default: return "yes";
  }
}

// "(stopped)" is a raid that set out and has no outcome in the log, while the default, "nothing",
// is one that ended without a theft: no sector or no target. Only Stole has a kind worth naming.
const char* kind_column(const LoggedNight& night) {
  switch (night.raid) {
    case LoggedNight::Raid::NotReached:
    case LoggedNight::Raid::NoRaid: return "-";
    case LoggedNight::Raid::SetOut: return "(stopped)";
    case LoggedNight::Raid::Stole: return target_kind_name(night.kind);
    default: return "nothing";
  }
}

// The missing game is asked for before the general text, as it names the cause and not just the
// stage. A finished night leaves the column empty, and as the last column it needs no padding.
std::string stop_column(const LoggedNight& night) {
  if (night.finished) return "";
  if (!night.game_not_found.empty()) return "stopped: no game";
  return "stopped during " + night.stopped_during;
}

}  // namespace

void print_history(const RunLog& log, std::ostream& out) {
  print_log_warnings(log, out);
  out << "Nights in " << log.name << ": " << log.nights.size() << "\n\n";
  out << "date        time      raid  stolen                   amount  sector  deserted (sector)  stop\n";
  std::size_t raids = 0, stopped = 0, desertions = 0;
  double fighters = 0, credits = 0;
  for (const LoggedNight& night : log.nights) {
    bool stole = night.raid == LoggedNight::Raid::Stole;
    // The widths here must match the header line printed above the loop. The sector is shown
    // whenever one was drawn, even if nothing was stolen there, so a row can read "nothing", "-"
    // and then a sector number.
    out << calendar_date(night.year, night.month, night.day) << "  "
        << clock_time(night.hour, night.minute, night.second) << "  " << pad_right(raid_column(night), 4) << "  "
        << pad_right(kind_column(night), 17) << pad_left(stole ? whole_number(night.amount) : "-", 14)
        << pad_left(night.raid_sector != 0 ? std::to_string(night.raid_sector) : "-", 8) << "  "
        << pad_right(night.desertion == LoggedNight::Desertion::Deserted ? std::to_string(night.desertion_sector) : "-",
                     17)
        << "  " << stop_column(night) << "\n";
    // The same test as the "yes" of raid_column, so the total equals the number of rows with
    // "yes", stopped raids included.
    if (night.raid != LoggedNight::Raid::NoRaid && night.raid != LoggedNight::Raid::NotReached) ++raids;
    // The conditional picks the variable to add to, not a value: 300 fighters go to the one sum
    // and 5000 credits to the other, and the two units are never mixed.
    if (stole) (is_fighters(night.kind) ? fighters : credits) += night.amount;
    if (night.desertion == LoggedNight::Desertion::Deserted) ++desertions;
    if (!night.finished) ++stopped;
  }
  out << "\n" << count_of(log.nights.size(), "night", "nights") << ": " << count_of(raids, "raid set out", "raids set out") << ", "
      << grouped(fighters) << " fighters and " << grouped(credits) << " credits stolen, "
      << count_of(desertions, "desertion", "desertions") << ", " << stopped << " stopped early.\n";
}

void write_history_csv(const RunLog& log, std::ostream& out) {
  // Thirteen names, in the order in which the loop writes its values; a column added to one must
  // be added to the other at the same place.
  out << "date,time,first_line,finished,stopped_during,raided,target_kind,amount,sector,thief,deserted,"
         "desertion_sector,desertion_rate\n";
  for (const LoggedNight& night : log.nights) {
    bool stole = night.raid == LoggedNight::Raid::Stole;
    bool raided = night.raid != LoggedNight::Raid::NoRaid && night.raid != LoggedNight::Raid::NotReached;
    // Flags are written as 1 or 0. A night without a theft has "none" and 0 for kind and amount,
    // and a desertion rate below zero, meaning that the log gave none, becomes an empty field, so
    // that it cannot be taken for a rate of 0. Texts from the log go through csv_field.
    out << calendar_date(night.year, night.month, night.day) << ","
        << clock_time(night.hour, night.minute, night.second) << "," << night.first_line << "," << (night.finished ? 1 : 0)
        << "," << csv_field(night.finished ? "" : night.stopped_during) << "," << (raided ? 1 : 0) << ","
        << (stole ? target_kind_name(night.kind) : "none") << "," << (stole ? real_text(night.amount) : "0") << ","
        << night.raid_sector << "," << csv_field(night.thief) << ","
        << (night.desertion == LoggedNight::Desertion::Deserted ? 1 : 0) << "," << night.desertion_sector << ","
        << (night.desertion_rate >= 0 ? std::to_string(night.desertion_rate) : "") << "\n";
  }
}

std::string history_svg(const RunLog& log) {
  Chart chart;
  chart.title = "MURVENDI: " + count_of(log.nights.size(), "night", "nights") +
                " of " + log.name;
  chart.subtitle = "From the run log: what the race stole and what deserted, night by night.";
  // The run log has no line for "!": a raid that the roll allowed and a
  // forced one read the same.
  chart.notes = {"The run log does not tell a raid forced with ! from one the daily roll allowed."};
  chart.x_label = "date";
  chart.x_dates = true;
  // Not-a-number stands for "no reading", as 0 is a hazard that a sector can really have.
  const double none = std::numeric_limits<double>::quiet_NaN();
  ChartSeries credits{"credits stolen", {}, SeriesStyle::Bars}, fighters{"fighters stolen", {}, SeriesStyle::Bars},
      hazard{"hazard of the raided sector (%)", {}, SeriesStyle::Points};
  ChartEvents stops{"stopped early", {}, "", false}, desertions{"desertions", {}, "", false},
      raids{"raids that found nothing", {}, "", false}, home{"nights the race stayed home", {}, "", true};
  for (const LoggedNight& night : log.nights) {
    // A night without a usable date has no place on the date axis and is left out before anything
    // is pushed. Each night that stays adds exactly one entry to x, to every series and to every
    // event list, which keeps index i the same night in all of them.
    std::optional<int> day = night_day(night);
    if (!day) continue;
    chart.x.push_back(*day);
    bool stole = night.raid == LoggedNight::Raid::Stole;
    // One of the two bars at most is above zero: a theft of 300 fighters pushes 0 here and 300 to
    // the fighters.
    credits.values.push_back(stole && !is_fighters(night.kind) ? night.amount : 0.0);
    fighters.values.push_back(stole && is_fighters(night.kind) ? night.amount : 0.0);
    hazard.values.push_back(stole && night.hazard >= 0 ? night.hazard : none);
    // These marks exclude one another with the home ones below, and a raid cut short (SetOut) gets
    // neither: it shows through the stop mark instead.
    raids.marks.push_back(night.raid == LoggedNight::Raid::NoSector || night.raid == LoggedNight::Raid::NoTarget);
    home.marks.push_back(night.raid == LoggedNight::Raid::NoRaid);
    desertions.marks.push_back(night.desertion == LoggedNight::Desertion::Deserted);
    stops.marks.push_back(!night.finished);
  }
  // Handed over after the loop, since the lists are filled in the local objects.
  chart.series = {credits, fighters, hazard};
  chart.events = {raids, home, desertions, stops};
  return chart_svg(chart);
}

int history_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> csv, svg;
  std::vector<std::string> given;
  CommandLine command_line("history", kHistoryHelp);
  command_line.rest(given);
  command_line.text("csv", csv);
  command_line.text("svg", svg);
  // A value here means that the command is already over, with the exit code to return; otherwise
  // parsing goes on to the check of the two output names, which ends as a wrong command line.
  if (auto code = command_line.parse(args, out, err)) return *code;
  if (std::string problem = output_names_problem(csv, svg); !problem.empty()) {
    return command_line.usage_failure(err, problem);
  }
  return run_telling_failures("history", err, [&] {
    // Both output files are checked before the logs are read, so a problem with one comes up ahead
    // of the table and not after it.
    if (csv) check_output_file(*csv, "CSV file");
    if (svg) check_output_file(*svg, "chart");
    RunLog log = read_run_logs(given);
    print_history(log, out);
    if (csv) {
      write_output_file(*csv, "CSV file", [&](std::ostream& f) { write_history_csv(log, f); });
      out << "wrote " << count_of(log.nights.size(), "row", "rows") << " to " << *csv << "\n";
    }
    if (svg) {
      write_output_file(*svg, "chart", [&](std::ostream& f) { f << history_svg(log); });
      out << "wrote the chart of " << count_of(log.nights.size(), "night", "nights") << " to " << *svg << "\n";
    }
    return 0;
  });
}

}  // namespace murvendi::tools
