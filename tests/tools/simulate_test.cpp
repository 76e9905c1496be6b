// murvendi-tool simulate: many nights of the nightly program in a row on a
// scratch copy, night by night and in total, as a table, CSV and a chart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "night_tools_fixture.h"
#include "rehearsal/simulate.h"
#include "support/games.h"
#include "charts/svg_chart.h"
#include "targets/target_kinds.h"
#include "xml_check.h"
#include "support/text_search.h"
#include "support/command_run.h"

namespace murvendi::testing {
namespace {

using tools::NightRow;
using tools::Simulation;
using tools::SimulateOptions;

// Simulates runs of nights on small built games and checks the rows, totals, CSV, chart and
// command output that come back. A test writes a game into a ToolGame, takes its settings from
// options_for, calls run_simulation and compares the rows with their totals, with the files left
// in a scratch directory, or with the CSV read back through parse_csv. The seed and starting clock
// in the options make a run repeatable, which is what lets one run be held against another.
// Setting scratch_at keeps the final state of the copy, so that a test can read it afterwards.
SimulateOptions options_for(const ToolGame& t, std::uint32_t days, std::uint64_t seed) {
  SimulateOptions o;
  o.game_dir = t.game();
  o.settings = tools::settings_for(t.config(), "CFG");
  o.days = days;
  o.seed = seed;
  o.start = kNightClock;
  return o;
}

// RFC 4180: fields split at commas, quoted fields with doubled quotes.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  // Starts with one row of one empty field, so that rows.back().back() exists from the first
  // character on.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Fetched anew for each character: the emplace_back calls below may move the fields, and a
    // reference kept from an earlier round would dangle.
    std::string& field = rows.back().back();
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and ++i steps over the second: "Kzar,
      // ""the"" Tolvak" comes back as Kzar, "the" Tolvak. A lone quote ends the quoted part. The
      // test of i + 1 keeps a quote at the very end from looking past the text.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      // The 1 is the new row's field count: one empty field, ready for the next character.
      rows.emplace_back(1);
    } else if (c != '\r') {
      // A carriage return outside quotes is dropped, so CRLF and bare LF end a row alike; inside
      // quotes it is kept as text.
      field += c;
    }
  }
  // The line end after the last row has opened one more row with a single empty field, which is
  // removed here. Text without a final line end keeps its last row, and empty text gives no rows.
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

TEST(Simulate, NNightsGiveNRowsAndTheTotalsAreTheirSums) {
  ToolGame t;
  t.write_sample("DESERTMINRATFIG=1000\r\n");
  // Compared again after the run: the nights work on a copy, and the game itself must keep its
  // bytes.
  auto before = snapshot_files(t.game());
  Simulation s = tools::run_simulation(options_for(t, 12, 3));
  ASSERT_EQ(s.nights.size(), 12u);
  EXPECT_EQ(snapshot_files(t.game()), before);

  tools::SimulationTotals sum;
  for (std::size_t i = 0; i < s.nights.size(); ++i) {
    const NightRow& r = s.nights[i];
    EXPECT_EQ(r.night, i + 1);
    EXPECT_EQ(r.exit_code, 0);
    // The first night is on the 22nd, so i = 9 is the 31st, i = 10 gives 10 - 9 = 1 and i = 11
    // gives 2.
    EXPECT_EQ(r.clock.day, i < 10 ? 22 + static_cast<int>(i) : static_cast<int>(i) - 9);  // into January
    sum.raids += r.raided ? 1 : 0;
    sum.thefts += r.target_kind != T_NONE ? 1 : 0;
    bool fighters = r.target_kind == T_DEPFI || r.target_kind == T_SHPFI || r.target_kind == T_PLNFI;
    // The amount counts fighters for the three kinds above and credits for the other thefts. The
    // conditional picks the sum that is added to, which compiles only while both sums have the
    // same type.
    if (r.target_kind != T_NONE) (fighters ? sum.fighters_stolen : sum.credits_stolen) += r.amount;
    sum.desertions += r.deserted ? 1 : 0;
    sum.deserted_fighters += r.deserted_fighters;
    sum.news_lines += r.news_lines;
    sum.message_lines += r.message_lines;
  }
  EXPECT_EQ(s.totals.nights, 12u);
  EXPECT_EQ(s.totals.raids, sum.raids);
  EXPECT_EQ(s.totals.thefts, sum.thefts);
  EXPECT_EQ(s.totals.fighters_stolen, sum.fighters_stolen);
  EXPECT_EQ(s.totals.credits_stolen, sum.credits_stolen);
  EXPECT_EQ(s.totals.desertions, sum.desertions);
  EXPECT_EQ(s.totals.deserted_fighters, sum.deserted_fighters);
  EXPECT_EQ(s.totals.news_lines, sum.news_lines);
  EXPECT_EQ(s.totals.message_lines, sum.message_lines);
  // The sample is rich: a dozen nights raid and post.
  EXPECT_GT(sum.thefts, 0u);
  EXPECT_GT(sum.news_lines, 0u);

  // The message lines are the records that the nights appended.
  Game start = read_game(t.game());
  // The first run named no scratch directory, so the same nights are run again with one. This
  // leans on equal seeds giving equal nights: rows of the first run are held against files of the
  // second.
  SimulateOptions kept = options_for(t, 12, 3);
  kept.scratch_at = t.root.path() / "scratch";
  tools::run_simulation(kept);
  Game end = read_game(*kept.scratch_at / "game");
  EXPECT_EQ(end.news.size() - start.news.size(), sum.news_lines);
  EXPECT_EQ(end.messages.size() - start.messages.size(), sum.message_lines);
}

TEST(Simulate, AnActivationRateOf100RaidsEveryNight) {
  ToolGame t;
  t.write_sample("ACTIVATIONRATE=100\r\n");
  Simulation s = tools::run_simulation(options_for(t, 8, 11));
  ASSERT_EQ(s.nights.size(), 8u);
  for (const NightRow& r : s.nights) EXPECT_TRUE(r.raided) << "night " << r.night;
  EXPECT_EQ(s.totals.raids, 8u);

  ToolGame rare;
  rare.write_sample("ACTIVATIONRATE=1\r\n");
  // At a rate of 1 the same seed must leave at least one of the 8 nights without a raid. The seed
  // is fixed, so the outcome does not change from one test run to the next.
  std::uint32_t raids = tools::run_simulation(options_for(rare, 8, 11)).totals.raids;
  EXPECT_LT(raids, 8u);
}

// The nights are those that murvendi runs night after night with the same
// seeds and clocks.
TEST(Simulate, AgreesWithTheNightlyProgramNightByNight) {
  ToolGame t;
  t.write_sample("ACTIVATIONRATE=70\r\n");
  SimulateOptions o = options_for(t, 4, 2026);
  o.scratch_at = t.root.path() / "scratch";
  Simulation s = tools::run_simulation(o);
  ASSERT_EQ(s.nights.size(), 4u);

  TempDir real;
  fs::create_directories(game_dir(real.path()));
  // Copied after the simulation has run, which works because the simulation leaves this game as it
  // was; the real nights thus start from the same files as the simulated ones.
  for (auto& e : fs::directory_iterator(t.game())) fs::copy_file(e.path(), game_dir(real.path()) / e.path().filename());
  ClockReading clock = kNightClock;
  for (std::uint32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.nights[i - 1].seed, tools::night_seed(2026, i));
    // Each night runs in the same directory and so starts from the files that the night before
    // left there. The exit code is asserted because the later nights mean nothing after a failed
    // one.
    NightResult n = run_night_in(real.path(), NightSetup{{}, "ACTIVATIONRATE=70\r\n", clock, tools::night_seed(2026, i)});
    ASSERT_EQ(n.exit_code, 0);
    // 24 * 60 * 60 * 1000 = 86400000 milliseconds, one day, so the next night gets the following
    // day's clock.
    advance_clock(clock, 86400000);
  }
  // Comparing the files themselves also covers changes that no row reports.
  EXPECT_EQ(snapshot_files(game_dir(real.path())), snapshot_files(*o.scratch_at / "game"));
}

TEST(Simulate, EachRowTellsWhatTheNightDidToTheGame) {
  ToolGame t;
  Game g = home_game();
  player(g, 1, 4, 500000000.0);  // the one target worth a raid
  deploy(g, 6, 600000, 2);        // a group that is certain to desert, too small to raid
  t.write(g, "LOWERLIMIT=1000000\r\nFIGHTERCREDITS=1\r\nACTIVATIONRATE=100\r\n");
  SimulateOptions o = options_for(t, 1, 8);
  o.scratch_at = t.root.path() / "scratch";
  Simulation s = tools::run_simulation(o);
  ASSERT_EQ(s.nights.size(), 1u);
  const NightRow& r = s.nights[0];
  // The copy as the night left it. Figures that depend on luck are checked against these records
  // instead of against fixed numbers.
  Game after = read_game(*o.scratch_at / "game");

  EXPECT_TRUE(r.raided);
  EXPECT_EQ(r.target_kind, T_USRCR);
  EXPECT_EQ(r.sector, 4);
  // The player's credits are stored back as the game's 6-byte real.
  EXPECT_NEAR(r.amount, 500000000.0 - after.users[1].CREDITS.get(), 0.01);
  EXPECT_GT(r.amount, 0);
  EXPECT_FALSE(r.thief.empty());
  EXPECT_TRUE(r.deserted);
  EXPECT_EQ(r.desertion_sector, 6);
  EXPECT_EQ(r.deserted_fighters, 600000);
  EXPECT_EQ(std::uint16_t{after.sectors[6].FOWNER}, M_MURVENDI);
  ASSERT_TRUE(r.home_planet_found);
  EXPECT_EQ(r.home_planet, 1u);
  EXPECT_EQ(r.home_fighters, std::int64_t{after.planets[1].FIGHTERS});
  EXPECT_EQ(r.home_shields, std::int64_t{after.planets[1].SHIELDS});
  EXPECT_EQ(r.home_credits, double{after.planets[1].CREDITS});
  EXPECT_GT(r.home_credits, 0);  // part of the loot is stored there
  EXPECT_EQ(r.home_sector, 1);
  EXPECT_EQ(r.home_navhaz, std::int64_t{after.sectors[1].NAVHAZ});
  EXPECT_EQ(r.home_sector_fighters, std::int64_t{after.sectors[1].FIGHTERS});
  // The whole size can stand for the night's own lines because this game starts without news or
  // messages; a game that has some needs the difference, as in the test of the totals.
  EXPECT_EQ(r.news_lines, after.news.size());
  EXPECT_EQ(r.message_lines, after.messages.size());
}

TEST(Simulate, TheSameSeedGivesTheSameNights) {
  ToolGame t;
  t.write_sample("");
  std::ostringstream a, b;
  // Two separate runs start from the same unchanged game, and comparing their CSV text covers all
  // written columns at once.
  tools::write_simulation_csv(tools::run_simulation(options_for(t, 6, 42)), a);
  tools::write_simulation_csv(tools::run_simulation(options_for(t, 6, 42)), b);
  EXPECT_EQ(a.str(), b.str());
}

TEST(Simulate, TheCsvParsesBackToTheRows) {
  ToolGame t;
  Game g = home_game();
  player(g, 1, 4, 5000000.0);
  g.murv(1).MURVNAME.set("Kzar, \"the\" Tolvak");  // a thief's name that needs quoting
  t.write(g, "LOWERLIMIT=1000\r\nACTIVATIONRATE=100\r\n");
  Simulation s = tools::run_simulation(options_for(t, 5, 1));
  std::ostringstream out;
  tools::write_simulation_csv(s, out);
  auto rows = parse_csv(out.str());
  // The header and 5 nights. Asserted, because the loop below indexes the rows up to 5.
  ASSERT_EQ(rows.size(), 6u);
  const std::vector<std::string>& head = rows[0];
  // Finds a column by its header, so the test does not depend on the order of the columns.
  // ADD_FAILURE is used because FAIL returns without a value, which a lambda that returns an index
  // cannot do. After an unknown name, column 0 is read and the test goes on, already failed.
  auto col = [&](const char* name) {
    for (std::size_t i = 0; i < head.size(); ++i) {
      if (head[i] == name) return i;
    }
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };
  for (std::size_t i = 0; i < s.nights.size(); ++i) {
    const NightRow& r = s.nights[i];
    const std::vector<std::string>& row = rows[i + 1];
    // Asserted before the lookups: col gives an index into the header, and a shorter row would be
    // read past its end.
    ASSERT_EQ(row.size(), head.size());
    EXPECT_EQ(row[col("night")], std::to_string(r.night));
    EXPECT_EQ(row[col("raided")], r.raided ? "1" : "0");
    EXPECT_EQ(row[col("target_kind")], tools::target_kind_name(r.target_kind));
    EXPECT_EQ(row[col("sector")], std::to_string(r.sector));
    // Compared exactly, so the CSV has to carry enough digits for the double to come back
    // unchanged.
    EXPECT_EQ(std::strtod(row[col("amount")].c_str(), nullptr), r.amount);
    EXPECT_EQ(row[col("thief")], r.thief);
    EXPECT_EQ(std::strtod(row[col("home_planet_credits")].c_str(), nullptr), r.home_credits);
    EXPECT_EQ(row[col("home_sector_navhaz")], std::to_string(r.home_navhaz));
    EXPECT_EQ(row[col("news_lines")], std::to_string(r.news_lines));
    EXPECT_EQ(row[col("message_lines")], std::to_string(r.message_lines));
  }
  // Checks the literal name as well, since the comparison in the loop would also pass if the row
  // itself had lost a quote.
  EXPECT_EQ(rows[1][col("thief")], "Kzar, \"the\" Tolvak");
}

TEST(Simulate, TheChartIsWellFormedSvg) {
  ToolGame t;
  t.write_sample("");
  fs::path file = t.root.path() / "chart.svg";
  // One day leaves a single point with nothing to join it to, two days the shortest line, and 40 a
  // longer run.
  for (std::uint32_t days : {1u, 2u, 40u}) {
    Simulation s = tools::run_simulation(options_for(t, days, 9));
    std::string svg = tools::simulation_svg(s);
    EXPECT_EQ(xml::root_of(svg), "svg") << days;
    write_file(file, svg);
    // A second check, on the file as written to disk; only the answer -1 fails the test.
    EXPECT_NE(xml::python_check(file), -1) << days;
    EXPECT_TRUE(has(svg, "home planet fighters"));
    EXPECT_TRUE(has(svg, "nights with a desertion"));
  }
  // The checker itself finds the faults it is there for.
  for (const char* bad : {"<svg><g></svg>", "<svg a=1/>", "<svg>&nbsp;</svg>", "<svg/><svg/>", "<svg a='1' a='2'/>",
                          "<svg>a < b</svg>"}) {
    // The faults in turn: a group left open, an attribute without quotes, an entity XML does not
    // define, two roots, an attribute given twice, and a bare < in text. A checker that accepted
    // anything would let the checks above pass for nothing.
    EXPECT_THROW(xml::root_of(bad), std::runtime_error) << bad;
  }
}

TEST(Simulate, NamesInTheChartAreEscaped) {
  tools::Chart c;
  // Holds the characters &, <, > and the double quote, and the byte E9 from beyond ASCII, which
  // has to come out as a numeric reference.
  c.title = "A & B <game> \"q\" \xE9";
  c.x = {1, 2, 3};
  // Two of the series are edge cases for the scaling: one whose highest and lowest values are both
  // 0, and one that runs from -5 to 5 across zero.
  c.series = {{"x < y", {1, 2, 3}}, {"zero", {0, 0, 0}}, {"negative", {-5, 0, 5}}};
  c.events = {{"a&b", {true, false, true}, "", false}};
  std::string svg = tools::chart_svg(c);
  EXPECT_EQ(xml::root_of(svg), "svg");
  EXPECT_TRUE(has(svg, "A &amp; B &lt;game&gt; &quot;q&quot; &#xE9;"));
}

TEST(Simulate, TheCommandWritesTableCsvAndChart) {
  ToolGame t;
  t.write_sample("ACTIVATIONRATE=100\r\n");
  fs::path csv = t.root.path() / "nights.csv", svg = t.root.path() / "nights.svg";
  Ran r = run_command(tools::simulate_command, {t.game().string(), "--days", "3", "--seed", "5", "--config", t.config(), "--csv", csv.string(),
                    "--svg", svg.string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has(r.out, "Totals over 3 nights:")) << r.out;
  // The activation rate of 100 makes this count certain. The CSV below then has 4 rows, the header
  // and 3 nights.
  EXPECT_TRUE(has(r.out, "  raids set out:          3\n")) << r.out;
  EXPECT_EQ(parse_csv(read_file(csv)).size(), 4u);
  EXPECT_EQ(xml::root_of(read_file(svg)), "svg");
  EXPECT_TRUE(has(r.out, "wrote the figures of 3 nights to " + csv.string() + "\n")) << r.out;
  EXPECT_TRUE(has(r.out, "wrote the chart of 3 nights to " + svg.string() + "\n")) << r.out;

  // A file that cannot be written fails before a single night is run.
  for (const char* option : {"--csv", "--svg"}) {
    // The missing parent directory makes the path unwritable for every user, where mere file
    // permissions would not stop a superuser.
    Ran unwritable = run_command(tools::simulate_command, {t.game().string(), "--days", "365", "--config", t.config(), option,
                               (t.root.path() / "no-such-dir" / "x").string()});
    EXPECT_EQ(unwritable.exit_code, 1) << option;
    EXPECT_TRUE(has(unwritable.err, "cannot write the ")) << unwritable.err;
    EXPECT_EQ(unwritable.out, "") << option << ": nothing computed";
  }
  // An existing file it can write is left as it is until it is written.
  write_file(csv, "kept");
  // A day count of 0 is refused as a wrong command line before the CSV is touched; had the file
  // been emptied first, its old text would be gone.
  Ran bad = run_command(tools::simulate_command, {t.game().string(), "--days", "0", "--config", t.config(), "--csv", csv.string()});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(read_file(csv), "kept");
}

TEST(Simulate, ANightThatStopsEndsTheSimulationWithExitCode3) {
  ToolGame t;
  t.write(home_game(), "");
  // Without this file the first night fails. The simulation then reports its own code 3, not the
  // night's 1, and the night that stopped still counts in the totals.
  fs::remove(t.game() / "QXCFIG.DAT");
  Ran r = run_command(tools::simulate_command, {t.game().string(), "--days", "5", "--config", t.config()});
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "Night 1 stopped early with exit code 1")) << r.out;
  EXPECT_TRUE(has(r.out, "Totals over 1 night:")) << r.out;
}

TEST(Simulate, WrongCommandLines) {
  // Each case pairs the arguments with a part of the expected message. 36500 days is the highest
  // accepted number, so 36501 is the first one refused.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"dir"}, "--days N is needed"},
      {{"dir", "--days", "0"}, "--days must be a whole number from 1 to 36500"},
      {{"dir", "--days", "36501"}, "--days must be"},
      {{"dir", "--days", "3", "--seed", "-1"}, "--seed must be"},
      {{"--days", "3"}, "DIR, the game directory, is needed"},
      {{"dir", "--days", "3", "--json"}, "unknown option '--json'"},
  };
  for (const auto& [args, says] : cases) {
    Ran r = run_command(tools::simulate_command, args);
    // Code 2 shows that the arguments are judged before the directory is looked for, so 'dir' need
    // not exist.
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, says)) << r.err;
  }
}

}  // namespace
}  // namespace murvendi::testing
