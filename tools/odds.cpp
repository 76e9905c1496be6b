/*
 * Works out the chances that tonight's run raids a sector or makes fighters desert, and prints
 * them as tables or as one JSON document. The command parses its arguments, reads the
 * configuration and hands it to compute_odds, which fills one Odds value while it holds the game;
 * both printers only read that value, so they report the same figures. The raid part and the
 * desertion part share one Run, whose configuration needs its game path before the first survey.
 * Chances are kept as fractions from 0 to 1 and become percentages only in the text output.
 */
#include "odds.h"

#include <cstdio>
#include <optional>

#include "args.h"
#include "base/context.h"
#include "homeworld/desert.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "json.h"
#include "night_command.h"
#include "plain_text.h"
#include "record_text.h"
#include "run/config_reader.h"
#include "run/run_main.h"
#include "scratch_game.h"
#include "targets/select_sector.h"
#include "targets/weights.h"
#include "text/format.h"

namespace murvendi::tools {

const char* const kOddsHelp =
    R"HELP(Usage: murvendi-tool odds DIR [--config FILE] [--json]

Shows tonight's chances for the game in DIR, from its files as they stand,
worked out by the very survey and weighting steps the nightly run uses.
Nothing is written.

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
                 murvendi-tool reads); its QXPATH is replaced by DIR
  --json         one JSON document instead of text
  --help         this text

Exit codes:
  0  shown
  1  a game file or the configuration could not be read, or the
     configuration has an error (the message says)
  2  a wrong command line
)HELP";

namespace {

// Takes a fraction, not a percentage: 0.12345 becomes "12.345%". Only three decimals are kept, so
// a chance of 0.000004 shows as 0.000% although it is not zero.
std::string percent(double chance) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f%%", chance * 100.0);
  return buf;
}

std::string guard_text(const Guard& g) {
  return "planet " + std::to_string(g.planet) + " " + printable_text(g.name, true) + " (citadel " +
         std::to_string(g.citadel) + ", " + owner_text(g.owner) + ")";
}

// The guarding planets by the sector they stand in.
std::vector<std::vector<Guard>> guards_by_sector(Run& run) {
  // Slot 0 stays empty so that a sector number serves as its own index, from 1 to LIST_SECTORS.
  std::vector<std::vector<Guard>> by(LIST_SECTORS + 1);
  RecFile planf(run.env, run.cfg.QXPATH + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::ReadOnly);
  planf.scan<PLANDATA>([&](std::uint32_t n, const PLANDATA& p) {
    // LOCATION comes from the file and is used below as an index, so the range test has to come
    // first. The record number n becomes the planet number.
    if (!is_guarding_planet(p) || p.LOCATION < 1 || p.LOCATION > LIST_SECTORS) return;
    by[p.LOCATION].push_back(Guard{n, p.PLANNAME.str(), p.CITLEVEL, p.OWNER, p.LOCATION});
  });
  planf.close();
  return by;
}

// Appends the guards that are not in the target list yet, matched by planet number. Repeats do
// occur: if sectors 5 and 9 warp to each other and 5 is guarded, the pass over 5 hands its guards
// to 9, and the pass over 9 finds 5 behind its own warp and offers the same guards again.
void add_guards(std::vector<Guard>& to, const std::vector<Guard>& from) {
  for (const Guard& g : from) {
    bool known = false;
    for (const Guard& h : to) known = known || h.planet == g.planet;
    if (!known) to.push_back(g);
  }
}

// Fills the desertion half of the odds in three stages: the survey and its totals, the candidates
// with their chances, and the shielded sectors with the planets responsible. It reads the game
// through run.cfg.QXPATH, so the caller must have set that path.
void desertion_odds(Run& run, Odds& o) {
  DESRARR list(LIST_SECTORS + 1);
  survey_desertion(run, list);
  o.TOTAL = desertion_total(list);
  o.below_minimum = below_desertion_minimum(run.cfg, o.TOTAL);
  // The rate is stored even when the total is below the minimum; the candidates' chances ignore it
  // in that case.
  o.rate = desertion_rate(run.cfg, o.TOTAL);

  // The survey list counts sectors from 1 and the weights count from 0, so sector s has its
  // weight, and later its chance, at s - 1.
  std::vector<double> hits(LIST_SECTORS);
  for (std::size_t i = 1; i <= LIST_SECTORS; ++i) hits[i - 1] = list[i].HIT;
  WalkChances chances = walk_chances(hits);
  double range = 0.0;
  for (double h : hits) range += h;
  // The reported total is at least 1, the same floor the draw uses, so a game without candidates
  // shows 1 and not 0.
  o.range = range < 1.0 ? 1.0 : range;
  // Below the minimum nothing can be drawn, so "none" is certain whatever the weights would have
  // given.
  o.no_candidate = o.below_minimum ? 1.0 : chances.none;

  // The owners and counts of the fighters, for the candidates and for the
  // shielded sectors.
  std::vector<SECTDATA> sectors(LIST_SECTORS + 1, zeroed<SECTDATA>());
  {
    // The records start zeroed, so a sector the file does not reach reads as having no fighters
    // and owner 0.
    RecFile sectf(run.env, run.cfg.QXPATH + QXSECT_DAT, sizeof(SECTDATA), OpenMode::ReadOnly);
    sectf.scan<SECTDATA>([&](std::uint32_t n, const SECTDATA& s) {
      // Records beyond the listed sectors are passed over, since they would index past the end of
      // the vector.
      if (n <= LIST_SECTORS) sectors[n] = s;
    });
    sectf.close();
  }
  for (std::uint16_t s = 1; s <= LIST_SECTORS; ++s) {
    const DESRREC& e = list[s];
    // A sector without fighters in the survey list is no candidate and gets no row.
    if (e.FIGHTERS == 0) continue;
    DesertionCandidate c{s, e.FIGHTERS, sectors[s].FOWNER, e.HIT, 0.0, 0.0};
    // Both chances start at 0 and stay there when the total is too small. Otherwise the group must
    // first be drawn and then pass the rate: drawn 0.2 at a rate of 0.5 gives 0.1.
    if (!o.below_minimum) {
      c.drawn = chances.entry[s - 1u];
      c.deserts = c.drawn * o.rate;
    }
    // One draw picks at most one sector, so the candidates' chances exclude each other and may
    // simply be added.
    o.desertion += c.deserts;
    o.candidates.push_back(c);
  }

  std::vector<std::vector<Guard>> guards = guards_by_sector(run);
  // Also indexed by sector number. Guards are gathered for all sectors first, because a later
  // sector can still add a neighbour to an earlier one; the rows are picked out in a separate loop
  // below.
  std::vector<ShieldedSector> shielded(LIST_SECTORS + 1);
  for (std::uint16_t s = 1; s <= LIST_SECTORS; ++s) {
    const DESRREC& e = list[s];
    if (e.FLAGS & GUARDED) add_guards(shielded[s].in_sector, guards[s]);
    // A guarded sector shields the sectors its warps lead to, and a warp
    // into a guarded sector shields the sector it leaves.
    for (std::uint16_t w : e.WARP) {
      // Warp numbers outside the listed sectors lead nowhere here and must not be used as an
      // index.
      if (w < 1 || w > LIST_SECTORS) continue;
      if (e.FLAGS & GUARDED) add_guards(shielded[w].next_door, guards[s]);
      if (list[w].FLAGS & GUARDED) add_guards(shielded[s].next_door, guards[w]);
    }
  }
  for (std::uint16_t s = 1; s <= LIST_SECTORS; ++s) {
    // The survey's own flags decide which sectors count as shielded; the guards gathered above
    // only explain why.
    if ((list[s].FLAGS & (GUARDED | NEXT_GUARD)) == 0) continue;
    ShieldedSector& sh = shielded[s];
    sh.sector = s;
    sh.fighters = sectors[s].FIGHTERS;
    sh.owner = sectors[s].FOWNER;
    // Sorts the shielded sectors that hold fighters open to desertion from the rest. The text
    // output lists only those, while the JSON output lists all shielded sectors with this flag.
    sh.would_count = counts_for_desertion(0, sectors[s]);
    o.shielded.push_back(sh);
  }
}

// The fighters deployed in a sector and their owner.
void fighters_json(JsonWriter& w, std::uint16_t sector, std::int32_t fighters, std::uint16_t owner) {
  w.key("sector");
  w.integer(sector);
  w.key("fighters");
  w.integer(fighters);
  w.key("owner");
  w.integer(owner);
}

}  // namespace

// Class k starts at 2 to the power k times LOWERLIMIT, and class 5 has no upper end. The labels
// also serve as JSON keys, so changing one changes the output format. An index outside 0 to 5
// gives "?".
const char* size_class_label(int size_class) {
  static const char* const labels[6] = {"1", "2-3", "4-7", "8-15", "16-31", ">=32"};
  return size_class >= 0 && size_class < 6 ? labels[size_class] : "?";
}

// Surveys the game once for the raid and once for the desertion, with the same steps the nightly
// run uses. The result keeps the configuration as it was read, while the copy in run has its path
// pointed at game_dir. The name of the configuration file is not known here; the caller fills in
// config_file.
Odds compute_odds(const Config& cfg, const std::string& game_dir) {
  Odds o;
  o.cfg = cfg;
  o.game_dir = game_dir;
  // Kept until the function returns, so that both surveys and the later scans of the sector and
  // planet files see one state of the game.
  std::unique_ptr<FileLock> held = hold_game(game_dir);
  Run run(*Env::Default());
  run.cfg = cfg;
  run.cfg.QXPATH = ADD_BACKSLASH(game_dir);

  // The threshold is the part of the nights without a raid, so the raid takes the remainder: a
  // threshold of 0.7 gives 0.3.
  o.raid = 1.0 - activation_threshold(cfg);

  std::vector<double> values = survey_sector_values(run);
  // The weighing changes its vector in place, so it gets a copy; the plain values are still needed
  // for the size class and the value column.
  std::vector<double> weights = values;
  SectorWeighing weighing = weigh_sectors(cfg, weights);
  // These totals are a by-product of the survey and may be read only after survey_sector_values
  // has run.
  o.ALLCRED = run.ALLCRED;
  o.ALLFIGH = run.ALLFIGH;
  o.MAXCRED = run.MAXCRED;
  o.MAXFIGH = run.MAXFIGH;
  o.classes = weighing.classes.counters;
  o.weight_total = weighing.total < 1.0 ? 1.0 : weighing.total;
  WalkChances chances = walk_chances(weights);
  o.no_sector = chances.none;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // A sector without weight can never be drawn and is left out of the table.
    if (weights[i] <= 0.0) continue;
    // The size class is found by letting the nightly run's own counting step count this one value
    // into fresh counters and looking for the counter that moved. With LOWERLIMIT 1000, a value of
    // 5000 is 5 times the limit and lands in "4-7", so k stops at 2. The search ends at 5, the
    // open class, without testing it.
    SizeClasses one{cfg.LOWERLIMIT};
    COUNT_TSIZE(one, values[i]);
    int k = 0;
    while (k < 5 && one.counters[static_cast<std::size_t>(k)] == 0) ++k;
    // Position i in the vectors stands for sector i + 1.
    o.sectors.push_back(SectorOdds{static_cast<std::uint16_t>(i + 1), values[i], k, weights[i], chances.entry[i]});
  }

  desertion_odds(run, o);
  return o;
}

// Writes the text report. It calculates only the products with the raid chance and the count of
// shielded sectors that hold fighters; the rest comes ready from compute_odds.
void print_odds(const Odds& o, std::ostream& out) {
  const Config& cfg = o.cfg;
  out << "Odds for tonight's run on " << o.game_dir << "\n";
  out << "  configuration: " << o.config_file << "\n";

  out << "\nRaid\n----\n";
  out << "The race raids on " << percent(o.raid) << " of the nights (ACTIVATIONRATE " << real_text(cfg.ACTIVATIONRATE)
      << "); a run started with \"!\" always raids.\n";
  out << "Survey: " << whole_number(o.ALLFIGH) << " fighters and " << whole_number(o.ALLCRED)
      << " credits overall; largest fighter target " << whole_number(o.MAXFIGH) << ", largest credit target "
      << whole_number(o.MAXCRED) << ".\n";
  out << "Sectors worth a raid (LOWERLIMIT " << real_text(cfg.LOWERLIMIT) << " credits, FIGHTERCREDITS "
      << real_text(cfg.FIGHTERCREDITS) << ", DOUBLECHANCEFAC " << real_text(cfg.DOUBLECHANCEFAC)
      << ") by size class:";
  for (int k = 0; k < 6; ++k) out << (k ? ", " : " ") << size_class_label(k) << ": " << o.classes[static_cast<std::size_t>(k)];
  out << "\n";
  out << "Weight total " << whole_number(o.weight_total) << "; the draw point lies from 1 to "
      << whole_number(o.weight_total + 1.0) << ".\n\n";
  // The widths of the rows below must match this heading: 6, 17, 2 + 5, 12, 17 and 16 characters.
  // The "none" row fills the first 42 of them as one column.
  out << "sector            value  class      weight  drawn in a raid  raided tonight\n";
  for (const SectorOdds& s : o.sectors) {
    out << pad_left(std::to_string(s.sector), 6) << pad_left(whole_number(s.value), 17) << "  "
        << pad_right(size_class_label(s.size_class), 5) << pad_left(whole_number(s.weight), 12)
        << pad_left(percent(s.chance), 17) << pad_left(percent(s.chance * o.raid), 16) << "\n";
  }
  // The last column covers only nights with a raid: with 2% for none and a raid chance of 30% it
  // shows 0.600%. Nights without a raid are in neither column.
  out << pad_right("  none", 42) << pad_left(percent(o.no_sector), 17) << pad_left(percent(o.no_sector * o.raid), 16)
      << "\n";

  out << "\nDesertion\n---------\n";
  out << "Target fighters (TOTAL): " << o.TOTAL << " in " << o.candidates.size() << " sectors; DESERTMINRATFIG "
      << cfg.DESERTMINRATFIG << ": "
      << (o.below_minimum ? "too few, nothing deserts tonight" : "enough for a draw") << ".\n";
  out << "Dynamic rate: " << percent(o.rate) << " (DESERTMINRATE " << real_text(cfg.DESERTMINRATE) << "% at "
      << cfg.DESERTMINRATFIG << " fighters, rising to certainty at DESERTMAXRATFIG " << cfg.DESERTMAXRATFIG
      << "); the run log shows it rounded.\n";
  out << "Weight total " << whole_number(o.range) << " (DESERTDOUBCHANC " << real_text(cfg.DESERTDOUBCHANC) << ").\n\n";
  out << "sector   fighters  owner                  weight      drawn  deserts tonight\n";
  for (const DesertionCandidate& c : o.candidates) {
    out << pad_left(std::to_string(c.sector), 6) << pad_left(std::to_string(c.fighters), 11) << "  "
        << pad_right(owner_text(c.owner), 17) << pad_left(whole_number(c.weight), 11) << pad_left(percent(c.drawn), 11)
        << pad_left(percent(c.deserts), 17) << "\n";
  }
  // 47 is the width of the four columns before "drawn": 6, 11, 2 + 17 and 11.
  out << pad_right("  none", 47) << pad_left(percent(o.no_candidate), 11) << "\n";
  out << "Chance that a group deserts tonight: " << percent(o.desertion) << ".\n";

  std::size_t holding = 0;
  for (const ShieldedSector& s : o.shielded) holding += s.would_count ? 1 : 0;
  // The first number counts all shielded sectors, the second only those listed below it.
  out << "\nShielded sectors: " << o.shielded.size()
      << " (an active planet with a citadel of level 3 or more in the sector or one warp away); " << holding
      << " of them hold fighters of players or corporations:\n";
  for (const ShieldedSector& s : o.shielded) {
    if (!s.would_count) continue;
    out << "  sector " << s.sector << " (" << s.fighters << " fighters of " << owner_text(s.owner) << "):";
    for (const Guard& g : s.in_sector) out << "\n    " << guard_text(g) << " stands in it";
    for (const Guard& g : s.next_door) out << "\n    " << guard_text(g) << " stands next door, in sector " << g.sector;
    out << "\n";
  }
  out << "\nTonight the raid and the home-world upkeep run before the desertion and may change what it finds.\n";
}

// Writes the same figures as print_odds, but chances stay fractions from 0 to 1 and numbers are
// not rounded for display. Keys and begin and end calls must stay paired in this order, as the
// document is streamed straight to out.
void print_odds_json(const Odds& o, std::ostream& out) {
  JsonWriter w(out);
  // Shared by the two guard lists of a shielded sector, so that both have the same members.
  auto guards = [&](const char* key, const std::vector<Guard>& gs) {
    w.key(key);
    w.begin_array();
    for (const Guard& g : gs) {
      w.begin_object();
      w.key("planet");
      w.integer(g.planet);
      w.key("name");
      w.string(g.name);
      w.key("citadel");
      w.integer(g.citadel);
      w.key("owner");
      w.integer(g.owner);
      w.key("owner_explain");
      w.string(owner_text(g.owner));
      w.key("sector");
      w.integer(g.sector);
      w.end_object();
    }
    w.end_array();
  };
  w.begin_object();
  w.key("game");
  w.string(o.game_dir);
  w.key("configuration");
  w.string(o.config_file);
  w.key("raid");
  w.begin_object();
  w.key("chance");
  w.number(o.raid);
  w.key("ALLFIGH");
  w.number(o.ALLFIGH);
  w.key("ALLCRED");
  w.number(o.ALLCRED);
  w.key("MAXFIGH");
  w.number(o.MAXFIGH);
  w.key("MAXCRED");
  w.number(o.MAXCRED);
  w.key("size_classes");
  w.begin_object();
  for (int k = 0; k < 6; ++k) {
    w.key(size_class_label(k));
    w.integer(o.classes[static_cast<std::size_t>(k)]);
  }
  w.end_object();
  w.key("weight_total");
  w.number(o.weight_total);
  object_lines(w, "sectors", o.sectors, [&](const SectorOdds& s) {
    w.key("sector");
    w.integer(s.sector);
    w.key("value");
    w.number(s.value);
    w.key("size_class");
    w.string(size_class_label(s.size_class));
    w.key("weight");
    w.number(s.weight);
    w.key("chance");
    w.number(s.chance);
    w.key("tonight");
    // As in the text table, the chance in a raid times the chance of a raid.
    w.number(s.chance * o.raid);
  });
  w.key("none");
  w.number(o.no_sector);
  w.end_object();

  w.newline();
  w.key("desertion");
  w.begin_object();
  w.key("TOTAL");
  w.integer(o.TOTAL);
  w.key("below_minimum");
  w.boolean(o.below_minimum);
  w.key("rate");
  w.number(o.rate);
  w.key("weight_total");
  w.number(o.range);
  object_lines(w, "candidates", o.candidates, [&](const DesertionCandidate& c) {
    fighters_json(w, c.sector, c.fighters, c.owner);
    w.key("owner_explain");
    w.string(owner_text(c.owner));
    w.key("weight");
    w.number(c.weight);
    w.key("drawn");
    w.number(c.drawn);
    w.key("deserts");
    w.number(c.deserts);
  });
  w.key("none");
  w.number(o.no_candidate);
  w.key("chance");
  w.number(o.desertion);
  object_lines(w, "shielded", o.shielded, [&](const ShieldedSector& s) {
    fighters_json(w, s.sector, s.fighters, s.owner);
    w.key("would_count");
    w.boolean(s.would_count);
    guards("in_sector", s.in_sector);
    guards("next_door", s.next_door);
  });
  w.end_object();
  w.end_object();
  out << "\n";
}

// Parses the arguments completely before any file is touched, so a wrong command line ends with
// code 2 even if the game is unreadable. Arguments are taken from left to right: a help option
// ends the parsing at once, but an unknown option before it is still an error.
int odds_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dir;
  std::optional<std::string> config;
  bool json = false;
  try {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (wants_help(a)) {
        out << kOddsHelp;
        return 0;
      }
      if (a == "--json") {
        json = true;
      } else if (is_option(a, "config")) {
        config = option_value(args, i, "config");
      } else if (a.size() > 1 && a[0] == '-') {
        throw UsageError{"unknown option '" + a + "'"};
      } else {
        positional.push_back(a);
      }
    }
    dir = game_dir_argument(positional);
  } catch (const UsageError& e) {
    return usage_failure(err, "odds", e);
  }
  return run_night_command("odds", err, [&] {
    std::string file = config_file_for(config);
    Config cfg;
    ConfigProblem problem = parse_config_text(read_whole_file(file), cfg);
    if (problem.line != 0) {
      err << "murvendi-tool odds: " << file << " line " << problem.line << ": " << problem.line_as_read << ": "
          << problem.message << "\n";
      return 1;
    }
    Odds o = compute_odds(cfg, dir);
    o.config_file = file;
    if (json) {
      print_odds_json(o, out);
    } else {
      print_odds(o, out);
    }
    return 0;
  });
}

}  // namespace murvendi::tools
