/*
 * Works out the chances of tonight's raid and desertion for a game directory and prints them as
 * text or JSON. odds_command parses the arguments, takes a hold on the game, gathers the settings
 * and warnings, and stops with exit code 3 if a warning says the night would stop. Otherwise
 * compute_odds runs the survey and weighting steps for the raid, passes its Odds record to
 * desertion_odds for the second half, and returns it. The command then adds the settings and
 * warnings before a printer reads the record, so the printers do no reading of game files
 * themselves. Survey lists run from sector 1 with slot 0 unused, while the lists given to
 * walk_chances start at 0, hence the shifts by one.
 */
#include "rehearsal/odds.h"

#include <cstdio>
#include <optional>

#include "command/tool_command_line.h"
#include "hostdata/game.h"
#include "homeworld/desert.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "command/json.h"
#include "command/tool_failures.h"
#include "command/plain_text.h"
#include "gamefiles/record_text.h"
#include "rehearsal/scratch_game.h"
#include "run/config_reader.h"
#include "run/run_main.h"
#include "base/stop.h"
#include "command/tool_files.h"
#include "targets/select_sector.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi::tools {

// The paragraph on how a draw works is the rule behind the figures of walk_chances, and the exit
// codes are those that odds_command returns. A change to either has to be made here as well.
const char* const kOddsHelp =
    R"HELP(Usage: murvendi-tool odds DIR [--config FILE] [--json]

Shows tonight's chances for the game in DIR, from its files as they stand,
worked out by the very survey and weighting steps the nightly run uses.
Nothing is written.

First come warnings of what would make the real night stop or lose
something: a missing QXCFIG.DAT or other game file, a missing news or
message file, a game file that you cannot write. When tonight's run would
stop, there are no odds to show: odds says so and exits with 3.

The raid:
  - the chance that the race raids tonight (ACTIVATIONRATE percent; a run
    started with "!" always raids),
  - every sector worth at least LOWERLIMIT credits: its value, its size
    class (value / LOWERLIMIT: 1, 2-3, 4-7, 8-15, 16-31, >=32), its weight
    in the draw, its chance of being drawn in a raid and of being raided
    tonight, and the chance that the draw finds no sector.
The desertion:
  - TOTAL, the deployed fighters of players and corporations that may
    desert, and whether it reaches DESERTMINRATFIG,
  - the dynamic rate,
  - every candidate sector with its fighters, owner, weight, its chance of
    being drawn and of deserting tonight, and the chance that none is drawn,
  - the sectors shielded by a guarding planet (an active planet with a
    citadel of level 3 or more, in the sector or one warp away either way)
    that hold players' fighters, with the planets that shield them.

How a draw works: the weights of all entries add up to a total T (at least
1); the draw point lies between 1 and T + 1, and the first entry whose
running sum reaches it is drawn. So an entry's chance is its weight / T,
except that the first unit of the running sum is never drawn (the first
entry loses one unit), and no entry is drawn with chance 1 / T.

Tonight the raid and the home-world upkeep run before the desertion and may
change what it finds; the odds are those of the files as they are now.

Options:
  --config FILE  the configuration to use (default: the one murvendi beside
                 murvendi-tool reads; with neither, the built-in defaults,
                 which the output says); its QXPATH is replaced by DIR
  --json         one JSON document instead of text
  --help         this text

Exit codes:
  0  shown
  1  a game file or the configuration could not be read, or the
     configuration has an error (the message says)
  2  a wrong command line
  3  tonight's run would stop (the warnings say why): no odds
)HELP";

namespace {

// Takes a chance as a fraction and shows it with three decimals, so 0.0625 becomes "6.250%". A
// chance below 0.000005 is shown as "0.000%" although it is not zero; the JSON output gives the
// plain fraction instead.
std::string percent(double chance) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f%%", chance * 100.0);
  return buf;
}

// The name comes from a game record and goes through printable_text before it reaches the
// operator's screen. The JSON output hands over the name as it was read.
std::string guard_text(const Guard& guard) {
  return "planet " + std::to_string(guard.planet) + " " + printable_text(guard.name, true) + " (citadel " +
         std::to_string(guard.citadel) + ", " + owner_text(guard.owner) + ")";
}

// The guarding planets by the sector they stand in.
std::vector<std::vector<Guard>> guards_by_sector(const Game& game) {
  // Indexed by sector number, so slot 0 stays empty and a sector without a guarding planet has an
  // empty list.
  std::vector<std::vector<Guard>> by(MAX_SECTOR + 1);
  RecFile planf = open_records<PLANDATA>(game, OpenMode::ReadOnly);
  planf.scan<PLANDATA>([&](std::uint32_t n, const PLANDATA& p) {
    // LOCATION becomes an index just below, so a planet whose location is outside 1 to MAX_SECTOR
    // has to be dropped here; it would otherwise write outside the table.
    if (!is_guarding_planet(p) || p.LOCATION < 1 || p.LOCATION > MAX_SECTOR) return;
    by[p.LOCATION].push_back(Guard{n, p.PLANNAME.str(), p.CITLEVEL, p.OWNER, p.LOCATION});
  });
  planf.close();
  return by;
}

// Appends the guards that the list does not hold yet, told apart by planet number. The same guard
// arrives twice when two sectors have warps to each other: with 10 guarded and warps 10 to 20 and
// 20 to 10, sector 20 is offered the guards of 10 once while 10 is handled and again while 20 is
// handled.
void add_guards(std::vector<Guard>& to, const std::vector<Guard>& from) {
  for (const Guard& guard : from) {
    bool known = false;
    for (const Guard& h : to) known = known || h.planet == guard.planet;
    if (!known) to.push_back(guard);
  }
}

// Fills the desertion half of odds. It adds to desertion, shielded_with_targets and the two lists
// instead of resetting them, so it needs an Odds on which it has not run before.
void desertion_odds(const Game& game, const Config& cfg, Odds& odds) {
  DESRARR list(MAX_SECTOR + 1);
  survey_desertion(game, cfg, list);
  // The total comes first because both the minimum test and the dynamic rate are taken from it.
  odds.TOTAL = desertion_total(list);
  odds.below_minimum = below_desertion_minimum(cfg, odds.TOTAL);
  odds.rate = desertion_rate(cfg, odds.TOTAL);

  std::vector<double> hits(MAX_SECTOR);
  // Sector s goes to position s - 1. The order must stay that of the sectors, since the draw walks
  // a running sum and its first entry is treated differently from the rest.
  for (std::size_t i = 1; i <= MAX_SECTOR; ++i) hits[i - 1] = list[i].HIT;
  WalkChances chances = walk_chances(hits);
  double range = 0.0;
  for (double h : hits) range += h;
  // The draw takes a total of at least 1, so an empty list still shows 1 here and not 0.
  odds.range = range < 1.0 ? 1.0 : range;
  // Below the minimum there is no draw at all, so finding no candidate is certain whatever the
  // weights say.
  odds.no_candidate = odds.below_minimum ? 1.0 : chances.none;

  // The owners and counts of the fighters, for the candidates and for the
  // shielded sectors.
  std::vector<SECTDATA> sectors(MAX_SECTOR + 1, zeroed<SECTDATA>());
  {
    // The survey list has the fighters it counted but not their owner, so the sector file is read
    // once more. Records past MAX_SECTOR are ignored, and a sector without a record keeps the
    // zeroed entry.
    RecFile sectf = open_records<SECTDATA>(game, OpenMode::ReadOnly);
    sectf.scan<SECTDATA>([&](std::uint32_t n, const SECTDATA& s) {
      if (n <= MAX_SECTOR) sectors[n] = s;
    });
    sectf.close();
  }
  for (std::uint16_t s = 1; s <= MAX_SECTOR; ++s) {
    const DESRREC& entry = list[s];
    // Zero fighters in the survey list means that the sector is no candidate. A shielded sector
    // can still hold fighters in its own record, which is why the shielded list below reads
    // sectors and not this entry.
    if (entry.FIGHTERS == 0) continue;
    DesertionCandidate candidate{s, entry.FIGHTERS, sectors[s].FOWNER, entry.HIT, 0.0, 0.0};
    // Below the minimum the candidates are still listed with their fighters and weights, but both
    // chances stay 0.
    if (!odds.below_minimum) {
      candidate.drawn = chances.entry[s - 1u];
      candidate.deserts = candidate.drawn * odds.rate;
    }
    // One draw picks at most one entry, so these chances exclude each other and may be added. Two
    // candidates drawn with 0.25 and 0.5 at a rate of 0.1 give 0.025 + 0.05 = 0.075.
    odds.desertion += candidate.deserts;
    odds.candidates.push_back(candidate);
  }

  // The survey's flags tell that a sector is guarded but not by which planet, so the planets are
  // looked up separately to be named in the output.
  std::vector<std::vector<Guard>> guards = guards_by_sector(game);
  std::vector<ShieldedSector> shielded(MAX_SECTOR + 1);
  for (std::uint16_t s = 1; s <= MAX_SECTOR; ++s) {
    const DESRREC& entry = list[s];
    if (entry.FLAGS & GUARDED) add_guards(shielded[s].in_sector, guards[s]);
    // A guarded sector shields the sectors its warps lead to, and a warp
    // into a guarded sector shields the sector it leaves.
    for (std::uint16_t warp : entry.WARP) {
      // An entry outside 1 to MAX_SECTOR leads to no sector and must not be used as an index into
      // list, shielded or guards.
      if (warp < 1 || warp > MAX_SECTOR) continue;
      // The two tests cover the two directions of one warp. If 10 is guarded and warps to 20, the
      // first gives the guards of 10 to 20; if 20 is guarded, the second gives its guards to 10.
      // When both are guarded, both lines apply.
      if (entry.FLAGS & GUARDED) add_guards(shielded[warp].next_door, guards[s]);
      if (list[warp].FLAGS & GUARDED) add_guards(shielded[s].next_door, guards[warp]);
    }
  }
  // This needs its own pass: a sector can receive guards from a higher-numbered one, so no entry
  // of shielded is complete until the loop above has ended.
  for (std::uint16_t s = 1; s <= MAX_SECTOR; ++s) {
    if ((list[s].FLAGS & (GUARDED | NEXT_GUARD)) == 0) continue;
    ShieldedSector& sh = shielded[s];
    sh.sector = s;
    sh.fighters = sectors[s].FIGHTERS;
    sh.owner = sectors[s].FOWNER;
    // The first argument is 0 and not the sector's own flags, which asks whether the fighters
    // would count if no planet shielded them.
    sh.would_count = counts_for_desertion(0, sectors[s].FIGHTERS, owner_qualifies(sectors[s].FOWNER));
    if (sh.would_count) ++odds.shielded_with_targets;
    odds.shielded.push_back(sh);
  }
}

// The fighters deployed in a sector and their owner.
void fighters_json(JsonWriter& json, std::uint16_t sector, std::int32_t fighters, std::uint16_t owner) {
  // Shared by the candidates and the shielded sectors, so that both use the same keys. It writes
  // into an object that the caller has opened.
  json.field("sector", sector);
  json.field("fighters", fighters);
  json.field("owner", owner);
}

}  // namespace

const char* size_class_label(int size_class) {
  // A number outside 0 to 5 gives "?" and does not read past the table. The labels are string
  // constants, so the pointer stays valid after the return; they also serve as JSON keys.
  static const char* const labels[6] = {"1", "2-3", "4-7", "8-15", "16-31", ">=32"};
  return size_class >= 0 && size_class < 6 ? labels[size_class] : "?";
}

// Leaves settings and warnings at their defaults; the caller has to set them before printing. The
// values are surveyed first, then weighed, then turned into chances, as each step needs the result
// of the one before.
Odds compute_odds(const Config& cfg, const std::string& game_dir) {
  Odds odds;
  odds.cfg = cfg;
  odds.game_dir = game_dir;
  // The game's file names are built on a directory that ends in a separator, while callers may
  // pass it without one.
  const Game game{*Env::Default(), ADD_BACKSLASH(game_dir)};

  // The threshold is the part of the nights without a raid, so a threshold of 0.75 leaves a raid
  // chance of 0.25.
  odds.raid = 1.0 - activation_threshold(cfg);

  SectorValues surveyed = survey_sector_values(game, cfg);
  const std::vector<double>& values = surveyed.SECTINF;
  // A copy, because weigh_sectors turns the values into weights in place. The untouched values are
  // still needed for the listing and the size classes.
  std::vector<double> weights = values;
  SectorWeighing weighing = weigh_sectors(cfg, weights);
  odds.ALLCRED = surveyed.figures.ALLCRED;
  odds.ALLFIGH = surveyed.figures.ALLFIGH;
  odds.MAXCRED = surveyed.figures.MAXCRED;
  odds.MAXFIGH = surveyed.figures.MAXFIGH;
  odds.classes = weighing.classes.counters;
  odds.weight_total = weighing.total < 1.0 ? 1.0 : weighing.total;
  // With weights 4 and 6 the total is 10. By the rule in the help text the first entry loses one
  // unit and has 3/10, the second has 6/10, and no entry is drawn with 1/10, which together make
  // 1.
  WalkChances chances = walk_chances(weights);
  odds.no_sector = chances.none;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // Sectors that cannot be drawn are left out of the list. They keep their place in weights, so
    // that i + 1 is still the sector number.
    if (weights[i] <= 0.0) continue;
    // A tally of this one value shows its class: the counter that is no longer 0 is the class
    // number. It goes through COUNT_TSIZE so that the class in the list cannot differ from the way
    // that function counts. With LOWERLIMIT 1000 a value of 5000 is 5 times the limit, class
    // "4-7", and k stops at 2. The loop does not test counter 5, so a value found in none of the
    // first five falls to ">=32".
    SizeClasses one{cfg.LOWERLIMIT};
    COUNT_TSIZE(one, values[i]);
    int k = 0;
    while (k < 5 && one.counters[static_cast<std::size_t>(k)] == 0) ++k;
    // The second chance is that of both events, a raid tonight and this sector drawn in it: 0.3 at
    // a raid chance of 0.25 gives 0.075.
    odds.sectors.push_back(SectorOdds{static_cast<std::uint16_t>(i + 1), values[i], k, weights[i], chances.entry[i],
                                   chances.entry[i] * odds.raid});
  }

  desertion_odds(game, cfg, odds);
  return odds;
}

// Takes the directory, settings and warnings separately, since no Odds is computed when the night
// would stop.
void print_no_odds(const std::string& game_dir, const Settings& settings, const std::vector<Warning>& warnings,
                   std::ostream& out) {
  print_warnings(warnings, out);
  out << "Odds for tonight's run on " << game_dir << "\n";
  out << "  configuration: " << settings.source << "\n\n";
  out << "No odds: tonight's run would stop (see the warnings above), so it neither raids nor lets fighters desert.\n";
}

void print_no_odds_json(const std::string& game_dir, const Settings& settings, const std::vector<Warning>& warnings,
                        std::ostream& out) {
  JsonWriter json(out);
  json.begin_object();
  json.field("game", game_dir);
  configuration_json(json, settings);
  warnings_json(json, warnings);
  // The same key is false in print_odds_json, so a reader can test it before looking for "raid"
  // and "desertion", which are absent here.
  json.field("stops", true);
  json.end_object();
  out << "\n";
}

// Expects a complete Odds, with settings and warnings filled in. The column titles and the padding
// widths of the rows belong together and have to be changed together.
void print_odds(const Odds& odds, std::ostream& out) {
  const Config& cfg = odds.cfg;
  print_warnings(odds.warnings, out);
  out << "Odds for tonight's run on " << odds.game_dir << "\n";
  out << "  configuration: " << odds.settings.source << "\n";

  out << "\nRaid\n----\n";
  out << "The race raids on " << percent(odds.raid) << " of the nights (ACTIVATIONRATE " << real_text(cfg.ACTIVATIONRATE)
      << "); a run started with \"!\" always raids.\n";
  out << "Survey: " << whole_number(odds.ALLFIGH) << " fighters and " << whole_number(odds.ALLCRED)
      << " credits overall; largest fighter target " << whole_number(odds.MAXFIGH) << ", largest credit target "
      << whole_number(odds.MAXCRED) << ".\n";
  out << "Sectors worth a raid (LOWERLIMIT " << real_text(cfg.LOWERLIMIT) << " credits, FIGHTERCREDITS "
      << real_text(cfg.FIGHTERCREDITS) << ", DOUBLECHANCEFAC " << real_text(cfg.DOUBLECHANCEFAC)
      << ") by size class:";
  for (int k = 0; k < 6; ++k) out << (k ? ", " : " ") << size_class_label(k) << ": " << odds.classes[static_cast<std::size_t>(k)];
  out << "\n";
  out << "Weight total " << whole_number(odds.weight_total) << "; the draw point lies from 1 to "
      << whole_number(odds.weight_total + 1.0) << ".\n\n";
  out << "sector            value  class      weight  drawn in a raid  raided tonight\n";
  for (const SectorOdds& s : odds.sectors) {
    out << pad_left(std::to_string(s.sector), 6) << pad_left(whole_number(s.value), 17) << "  "
        << pad_right(size_class_label(s.size_class), 5) << pad_left(whole_number(s.weight), 12)
        << pad_left(percent(s.chance), 17) << pad_left(percent(s.tonight), 16) << "\n";
  }
  // The width 42 is the sum of the columns before the chances: 6 + 17 + 2 + 5 + 12. The last
  // figure is the chance of a raid that finds no sector; nights without a raid are not in it.
  out << pad_right("  none", 42) << pad_left(percent(odds.no_sector), 17) << pad_left(percent(odds.no_sector * odds.raid), 16)
      << "\n";

  out << "\nDesertion\n---------\n";
  out << "Target fighters (TOTAL): " << odds.TOTAL << " in " << odds.candidates.size() << " sectors; DESERTMINRATFIG "
      << cfg.DESERTMINRATFIG << ": "
      << (odds.below_minimum ? "too few, nothing deserts tonight" : "enough for a draw") << ".\n";
  out << "Dynamic rate: " << percent(odds.rate) << " (DESERTMINRATE " << real_text(cfg.DESERTMINRATE) << "% at "
      << cfg.DESERTMINRATFIG << " fighters, rising to certainty at DESERTMAXRATFIG " << cfg.DESERTMAXRATFIG
      << "); the run log shows it rounded.\n";
  out << "Weight total " << whole_number(odds.range) << " (DESERTDOUBCHANC " << real_text(cfg.DESERTDOUBCHANC) << ").\n\n";
  out << "sector   fighters  owner                  weight      drawn  deserts tonight\n";
  for (const DesertionCandidate& candidate : odds.candidates) {
    out << pad_left(std::to_string(candidate.sector), 6) << pad_left(std::to_string(candidate.fighters), 11) << "  "
        << pad_right(owner_text(candidate.owner), 17) << pad_left(whole_number(candidate.weight), 11) << pad_left(percent(candidate.drawn), 11)
        << pad_left(percent(candidate.deserts), 17) << "\n";
  }
  // Here the columns before the chance add up to 6 + 11 + 2 + 17 + 11 = 47. There is no last
  // column, because nothing deserts when no entry is drawn.
  out << pad_right("  none", 47) << pad_left(percent(odds.no_candidate), 11) << "\n";
  out << "Chance that a group deserts tonight: " << percent(odds.desertion) << ".\n";

  out << "\nShielded sectors: " << odds.shielded.size()
      << " (an active planet with a citadel of level 3 or more in the sector or one warp away); " << odds.shielded_with_targets
      << " of them hold fighters of players or corporations:\n";
  for (const ShieldedSector& s : odds.shielded) {
    // The text names just the sectors with fighters that would count, while the heading gives the
    // number of all shielded sectors. The JSON output lists them all, with would_count to tell
    // them apart.
    if (!s.would_count) continue;
    out << "  sector " << s.sector << " (" << s.fighters << " fighters of " << owner_text(s.owner) << "):";
    for (const Guard& guard : s.in_sector) out << "\n    " << guard_text(guard) << " stands in it";
    for (const Guard& guard : s.next_door) out << "\n    " << guard_text(guard) << " stands next door, in sector " << guard.sector;
    out << "\n";
  }
  out << "\nTonight the raid and the home-world upkeep run before the desertion and may change what it finds.\n";
}

void print_odds_json(const Odds& odds, std::ostream& out) {
  JsonWriter json(out);
  // Writes one list of guards as an array under the given key. An empty list still gives an empty
  // array, so both keys are present for every shielded sector.
  auto guards = [&](const char* key, const std::vector<Guard>& gs) {
    json.key(key);
    json.begin_array();
    for (const Guard& guard : gs) {
      json.begin_object();
      json.field("planet", guard.planet);
      json.field("name", guard.name);
      json.field("citadel", guard.citadel);
      json.field("owner", guard.owner);
      json.field("owner_explain", owner_text(guard.owner));
      json.field("sector", guard.sector);
      json.end_object();
    }
    json.end_array();
  };
  json.begin_object();
  json.field("game", odds.game_dir);
  configuration_json(json, odds.settings);
  warnings_json(json, odds.warnings);
  json.field("stops", false);
  json.key("raid");
  json.begin_object();
  json.field("chance", odds.raid);
  json.field("ALLFIGH", odds.ALLFIGH);
  json.field("ALLCRED", odds.ALLCRED);
  json.field("MAXFIGH", odds.MAXFIGH);
  json.field("MAXCRED", odds.MAXCRED);
  json.key("size_classes");
  json.begin_object();
  for (int k = 0; k < 6; ++k) {
    json.field(size_class_label(k), odds.classes[static_cast<std::size_t>(k)]);
  }
  json.end_object();
  json.field("weight_total", odds.weight_total);
  object_lines(json, "sectors", odds.sectors, [&](const SectorOdds& s) {
    json.field("sector", s.sector);
    json.field("value", s.value);
    json.field("size_class", size_class_label(s.size_class));
    json.field("weight", s.weight);
    json.field("chance", s.chance);
    json.field("tonight", s.tonight);
  });
  json.field("none", odds.no_sector);
  json.end_object();

  json.newline();
  json.key("desertion");
  json.begin_object();
  json.field("TOTAL", odds.TOTAL);
  json.field("below_minimum", odds.below_minimum);
  json.field("rate", odds.rate);
  json.field("weight_total", odds.range);
  // drawn is the chance in the draw alone; deserts also includes the dynamic rate. Both are
  // fractions, not percentages.
  object_lines(json, "candidates", odds.candidates, [&](const DesertionCandidate& candidate) {
    fighters_json(json, candidate.sector, candidate.fighters, candidate.owner);
    json.field("owner_explain", owner_text(candidate.owner));
    json.field("weight", candidate.weight);
    json.field("drawn", candidate.drawn);
    json.field("deserts", candidate.deserts);
  });
  json.field("none", odds.no_candidate);
  json.field("chance", odds.desertion);
  object_lines(json, "shielded", odds.shielded, [&](const ShieldedSector& s) {
    fighters_json(json, s.sector, s.fighters, s.owner);
    json.field("would_count", s.would_count);
    guards("in_sector", s.in_sector);
    guards("next_door", s.next_door);
  });
  json.end_object();
  json.end_object();
  out << "\n";
}

int odds_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir, config;
  bool json = false;
  CommandLine command_line("odds", kOddsHelp);
  command_line.positional("DIR", dir, "DIR, the game directory, is needed");
  command_line.text("config", config);
  command_line.flag("json", json);
  // A value means that the command is finished already and holds its exit code; no game file has
  // been touched by then.
  if (auto code = command_line.parse(args, out, err)) return *code;
  return run_telling_failures("odds", err, [&] {
    check_game_directory(*dir);
    // No night may rewrite the game while its files are read.
    std::unique_ptr<FileLock> held = hold_game(*dir);
    Settings settings = settings_for(config, "CFG");
    Config cfg = read_settings(settings, *dir);
    // This command takes no arguments of the nightly run, so the warnings are those for a night
    // started with none. For the same reason the configuration extension above is the fixed "CFG".
    std::vector<Warning> warnings = night_warnings(*dir, settings, NightArgs{});
    // Tested before compute_odds, as the survey reads the very game files whose absence the
    // warnings report.
    if (any_stops(warnings)) {
      if (json) {
        print_no_odds_json(*dir, settings, warnings, out);
      } else {
        print_no_odds(*dir, settings, warnings, out);
      }
      return 3;
    }
    Odds odds;
    try {
      odds = compute_odds(cfg, *dir);
    } catch (const RuntimeError& entry) {
      // Named as the operator named the directory.
      std::string said = runtime_error_line(entry);
      // The message may hold the directory in the form that compute_odds gave to the file
      // operations, with its separator added. The first place where that form occurs is replaced;
      // a message without it passes unchanged.
      std::string program_form = ADD_BACKSLASH(*dir);
      std::size_t at = said.find(program_form);
      if (at != std::string::npos) said.replace(at, program_form.size(), operator_path(*dir, ""));
      throw ToolError{said};
    }
    // Both printers read these two, and compute_odds does not set them.
    odds.settings = settings;
    odds.warnings = warnings;
    if (json) {
      print_odds_json(odds, out);
    } else {
      print_odds(odds, out);
    }
    return 0;
  });
}

}  // namespace murvendi::tools
