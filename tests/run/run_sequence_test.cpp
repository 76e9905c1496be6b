// Whole nights in process: the banner, the seed, the daily activation, the
// closing lines and the exit codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostdata/records.h"
#include "platform/scratch_env.h"
#include "log/run_log_texts.h"
#include "run/run_main.h"
#include "targets/target_kinds.h"
#include "support/game_builder.h"
#include "support/games.h"
#include "support/seeds.h"
#include "text/format.h"

namespace murvendi {
namespace {

using testing::NightResult;
using testing::NightSetup;
using testing::TempDir;

const std::string BANNER = "MURVENDI v1.01 - QUEXARV2-Extension  (C) 2026 MURVENDI contributors";
const std::string NOTHING = "...nothing to steal today...";

// A seed whose first uniform draw lies in [lo, hi).
std::uint32_t seed_with_first_draw(double lo, double hi) {
  // The predicate makes the draw itself, so a match means that a generator started from that seed
  // gives this value on its first uniform(). The half-open range lets two cases meet at a
  // threshold without sharing a value: [0.9899, 0.99) lies wholly below 0.99, and [0.99, 0.9901)
  // starts on it.
  return testing::seed_where([&](Rng& r) {
    double u = r.uniform();
    return u >= lo && u < hi;
  });
}

// Puts the raid game into root's game directory and runs one night there. With with_game false it
// writes no game files, which is how a test reaches the host check's failure. A test that must
// damage the game first calls write_game and run_night_in itself, because this helper would write
// the files afresh.
NightResult night(const TempDir& root, NightSetup setup, bool with_game = true) {
  if (with_game) testing::write_game(testing::game_dir(root.path()), testing::raid_game());
  return testing::run_night_in(root.path(), setup);
}

// The seed is the time packed into two 16-bit halves, hour*256+minute low and
// second*256+hundredths high, plus month*131268143 and day*173. At midnight on January 1 the time
// part is 0, which leaves 131268143 + 173 = 131268316. In the last case minute 1 gives 1 in the
// low half, hundredth 1 gives 1 << 16, and day 2 gives 2*173.
TEST(RunSequence, Seed) {
  struct {
    ClockReading clock;
    std::uint32_t seed;
  } cases[] = {
      {{2026, 1, 1, 0, 0, 0, 0}, 131268316u},
      {{1995, 1, 1, 0, 0, 0, 0}, 131268316u},  // the year is not used
      // low word 12*256+34, high word 56*256+78, plus 12*131268143 + 22*173
      {{2026, 12, 22, 12, 34, 56, 78}, 944639010u + 1575217716u + 3806u},
      {{2026, 2, 1, 0, 0, 0, 0}, 2u * 131268143u + 173u},
      {{2026, 1, 2, 0, 1, 0, 1}, (1u << 16) + 1u + 131268143u + 2u * 173u},
  };
  for (const auto& c : cases) {
    ScratchEnv env;
    env.clock = c.clock;
    EXPECT_EQ(EXT_RANDOMIZE(env).state, c.seed) << c.clock.month << "/" << c.clock.day;
  }
}

// Runs the same pair of nights twice: outcomes[0] with a new Night for each, outcomes[1] with one
// Night for both. State that run_night fails to reset would show as a difference between the two.
TEST(RunSequence, OneNightsStateRunsTwoNightsAsTwoFreshOnesDo) {
  // The first night is forced to raid and moves the home world; the second,
  // without "!", stays at home on its roll. Nothing of the first (its
  // options, its loot) reaches the second when the same state runs both.
  struct Outcome {
    std::vector<std::string> log;
    std::map<std::string, std::string> files;
    // Read from the report after both nights, so these two fields describe the second one. A raid
    // sector or loot left over from the first would show here even if the log and the game files
    // agreed.
    std::uint16_t raid_sector = 0;
    Loot loot;
  };
  std::vector<Outcome> outcomes;
  for (bool reused : {false, true}) {
    TempDir root;
    testing::Game g = testing::raid_game();
    testing::player(g, 2, 4, 5e6);
    testing::write_game(testing::game_dir(root.path()), g);
    // These nights go through run_night directly, so the test lays out the configuration and an
    // empty log itself, beside the program path set below. A rate of 1 keeps the second night at
    // home unless its draw reaches 0.99.
    testing::write_file(root.path() / "MURVENDI.CFG",
                        "QXPATH=" + testing::game_dir(root.path()).string() + "\r\nLOGPATH=" + root.path().string() +
                            "\r\nLOWERLIMIT=1000\r\nACTIVATIONRATE=1\r\n");
    testing::write_file(root.path() / "MURVENDI.LOG", "");
    ScratchEnv env;
    env.clock = testing::kTestClock;
    env.program = (root.path() / "MURVENDI.EXE").string();
    std::unique_ptr<Night> night;
    Outcome o;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"!", "7"}, std::vector<std::string>{}}) {
      // With reused false a new Night replaces the old one before each run. With reused true the
      // first pass creates it and the second finds it set. The environment is shared within the
      // pair either way, so the Night is what differs.
      if (!night || !reused) night = std::make_unique<Night>(env);
      ASSERT_EQ(run_night(*night, args), 0);
    }
    for (const std::string& line : testing::read_lines(root.path() / "MURVENDI.LOG")) {
      // Each pair works in its own temporary directory, whose path appears in the log's
      // game-directory line. The lines are made relative to the root so that the two logs can be
      // compared as text.
      o.log.push_back(testing::relative_to(root.path(), line));
    }
    o.files = testing::snapshot_files(testing::game_dir(root.path()));
    o.raid_sector = night->report.raid_sector;
    o.loot = night->report.loot;
    outcomes.push_back(o);
  }
  EXPECT_EQ(outcomes[1].log, outcomes[0].log);
  EXPECT_EQ(outcomes[1].files, outcomes[0].files);
  EXPECT_EQ(outcomes[1].raid_sector, outcomes[0].raid_sector);
  EXPECT_EQ(outcomes[1].loot.STEAL_TYPE, outcomes[0].loot.STEAL_TYPE);
  EXPECT_EQ(outcomes[1].loot.STEAL_AMOUNT, outcomes[0].loot.STEAL_AMOUNT);
  EXPECT_EQ(outcomes[0].loot.STEAL_TYPE, T_NONE) << "the second night's own";
  // One such line against two closing lines shows that the first night did raid and that both
  // nights ran to their end. Without this the comparisons above could hold between nights that
  // never had anything to carry over.
  EXPECT_EQ(std::count(outcomes[0].log.begin(), outcomes[0].log.end(), NOTHING), 1);
  EXPECT_EQ(std::count(outcomes[0].log.begin(), outcomes[0].log.end(), "...done."), 2);
}

// An argument error ends the run with code 1 after the banner is out and the generator is seeded.
// The expected state is the January 1 midnight value from the Seed test, so a draw made before the
// arguments are checked would change it.
TEST(RunSequence, BannerAndSeedComeBeforeTheArguments) {
  ScratchEnv env;
  env.clock = {2026, 1, 1, 0, 0, 0, 0};
  murvendi::Night run(env);
  EXPECT_EQ(run_night(run, {"0"}), 1);
  EXPECT_EQ(env.console, (std::vector<std::string>{BANNER, "Parameter-Error: Not a sectornumber - 0",
                                                   "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]"}));
  EXPECT_EQ(run.rng.state, 131268316u);  // seeded, and no draw made
}

// A raid happens when the draw is at least 1 - rate/100. Rate 80 gives a threshold of 0.2: a draw
// just under 0.2 stays at home and one from 0.2 up raids. Rate 100 gives 0, so even the smallest
// draw raids. The cases sit on both sides of each threshold.
TEST(RunSequence, ActivationThreshold) {
  struct {
    double rate, lo, hi;
    bool raids;
  } cases[] = {
      {1, 0.0, 0.001, false},    {1, 0.9899, 0.99, false}, {1, 0.99, 0.9901, true},  {1, 0.9999, 1.0, true},
      {50, 0.4999, 0.5, false},  {50, 0.5, 0.5001, true},  {80, 0.1999, 0.19999, false},
      {80, 0.2, 0.2001, true},   {100, 0.0, 0.0001, true}, {100, 0.9999, 1.0, true},
  };
  for (const auto& c : cases) {
    ScratchEnv env;
    murvendi::Night run(env);
    run.cfg.ACTIVATIONRATE = c.rate;
    run.rng.state = seed_with_first_draw(c.lo, c.hi);
    // A copy moved on by one step gives the state that the roll must leave behind. Later draws of
    // the night depend on that position, so a roll that took two steps, or none, would change
    // everything drawn after it.
    Rng after = run.rng;
    after.next_u32();
    EXPECT_EQ(raid_today(run.options.FORCE, run.cfg, run.rng), c.raids) << c.rate << " " << c.lo;
    EXPECT_EQ(run.rng.state, after.state) << "one draw";
  }
}

// FORCE decides before the generator is touched, so the state stays as it was. At rate 1 the
// threshold is 0.99, and a draw below 0.5 would have meant no raid.
TEST(RunSequence, ForcedRaidLeavesTheFirstDrawToTheRaid) {
  ScratchEnv env;
  murvendi::Night run(env);
  run.cfg.ACTIVATIONRATE = 1;
  run.options.FORCE = true;
  run.rng.state = seed_with_first_draw(0.0, 0.5);  // would not raid by the roll
  std::uint32_t before = run.rng.state;
  EXPECT_TRUE(raid_today(run.options.FORCE, run.cfg, run.rng));
  EXPECT_EQ(run.rng.state, before);
}

TEST(RunSequence, NoRaidDayIsACompleteRun) {
  TempDir root;
  NightSetup setup;
  setup.config_lines = "ACTIVATIONRATE=1\r\n";
  // At rate 1 any draw below 0.99 means no raid, so this range stays well clear of the threshold.
  setup.seed = seed_with_first_draw(0.5, 0.9);
  NightResult r = night(root, setup);
  ASSERT_EQ(r.exit_code, 0) << (r.console.empty() ? "" : r.console.back());
  ASSERT_GE(r.console.size(), 8u);
  EXPECT_EQ(r.console[0], BANNER);
  EXPECT_EQ(r.console[1], "Reading MURVENDI-Configuration: " + (root.path() / "MURVENDI.CFG").string());
  EXPECT_EQ(r.console[2], "QxPath:  " + UPSTRING(testing::game_dir(root.path()).string()) + "\\");
  EXPECT_EQ(r.console[3], "LogPath: " + UPSTRING(root.path().string()) + "\\");
  EXPECT_EQ(r.console[4], "03:15:42 AM 12/22/38:");
  EXPECT_EQ(r.console[5], "Running MURVENDI v1.01  (C) 2026 MURVENDI contributors  (Config: MURVENDI.CFG)...");
  EXPECT_EQ(r.console[6], NOTHING);
  EXPECT_EQ(r.console.back(), "...done.");

  ASSERT_GE(r.log.size(), 5u);
  EXPECT_EQ(r.log[0], "03:15:42 AM 12/22/38:");
  EXPECT_EQ(r.log[1], r.console[5]);
  // The game as found on disk, in the run log only.
  EXPECT_EQ(r.log[2], "...game directory: " + testing::fs::canonical(testing::game_dir(root.path())).string());
  EXPECT_EQ(r.log[3], NOTHING);
  EXPECT_EQ(r.log[r.log.size() - 2], "...done.");
  EXPECT_EQ(r.log.back(), "");
  // The file ends with the empty line's CR LF.
  std::string text = testing::read_file(root.path() / "MURVENDI.LOG");
  // "...done." is 8 characters and the two CR LF pairs are 4, hence the last 12.
  EXPECT_EQ(text.substr(text.size() - 12), "...done.\r\n\r\n");
}

// The line about a day without a raid must be missing whether the raid came from the roll or from
// an argument. "!" and "+" both override a draw that fails at rate 1, but the start-up messages
// belong to "+" alone, which the last check compares case by case.
TEST(RunSequence, RaidDaysHaveNoNothingLine) {
  struct {
    std::vector<std::string> args;
    const char* rate;
    double lo, hi;
  } cases[] = {
      {{}, "100", 0.0, 0.01},   // rate 100: threshold 0
      {{}, "1", 0.995, 1.0},    // rate 1: a draw of 0.99 or more
      {{"!"}, "1", 0.0, 0.5},   // forced: the roll would have said no
      {{"+"}, "1", 0.0, 0.5},   // "+" forces too
  };
  for (const auto& c : cases) {
    TempDir root;
    NightSetup setup;
    setup.args = c.args;
    setup.config_lines = std::string("ACTIVATIONRATE=") + c.rate + "\r\n";
    setup.seed = seed_with_first_draw(c.lo, c.hi);
    NightResult r = night(root, setup);
    EXPECT_FALSE(testing::has_line(r.log, NOTHING)) << c.rate;
    EXPECT_FALSE(testing::has_line(r.console, NOTHING)) << c.rate;
    EXPECT_EQ(testing::has_line(r.log, "...sending First-Time-StartUp-Messages..."), c.args == std::vector<std::string>{"+"});
  }
}

TEST(RunSequence, PlusPostsTheAnnouncementAfterTheStartLines) {
  TempDir root;
  NightSetup setup;
  setup.args = {"+"};
  NightResult r = night(root, setup);
  ASSERT_GE(r.log.size(), 3u);
  EXPECT_EQ(r.log[0], "03:15:42 AM 12/22/38:");
  EXPECT_EQ(r.log[3], "...sending First-Time-StartUp-Messages...");
  // The announcement pauses once for 6000 ms, and the scratch clock moves with it. That is why the
  // first six news entries are stamped 03:15:42 and the next three 03:15:48.
  EXPECT_EQ(r.sleeps, std::vector<unsigned>{6000});
  const auto game = testing::game_dir(root.path());
  testing::Game after = testing::read_game(game);
  ASSERT_GE(after.news.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(after.news[i].TIME.str(), i < 6 ? "03:15:42 AM" : "03:15:48 AM") << i;
    EXPECT_EQ(after.news[i].DATE.str(), "12/22/38") << i;
  }
  EXPECT_EQ(after.news[6].MESSAGE.str(), "~1The Murvendi~3 postet this unviversal announcement:");
  EXPECT_EQ(testing::read_file(game / QXGAME_LOG),
            "\x1b[0;32m\r\n03:15:42 AM 12/22/38   :\x1b[0;34m MURVENDI v1.01 ran\x1b[0m\r\n");
}

// The argument replaces the extension of the configuration's name. The file on disk is written as
// ".ini" while both lines show "INI", and exit code 0 shows that it was found all the same.
TEST(RunSequence, OtherExtensionNamesTheFileAndTheStartLine) {
  TempDir root;
  testing::write_file(root.path() / "MURVENDI.ini", "QXPATH=" + testing::game_dir(root.path()).string() +
                                                        "\r\nLOGPATH=" + root.path().string() +
                                                        "\r\nACTIVATIONRATE=1\r\n");
  NightSetup setup;
  setup.args = {".ini"};
  // Keeps run_night_in from writing its own configuration, so the settings can come only from the
  // file written above.
  setup.write_config = false;
  setup.seed = seed_with_first_draw(0.0, 0.5);
  NightResult r = night(root, setup);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.log.size(), 2u);
  EXPECT_EQ(r.log[1], "Running MURVENDI v1.01  (C) 2026 MURVENDI contributors  (Config: MURVENDI.INI)...");
  ASSERT_GE(r.console.size(), 2u);
  EXPECT_EQ(r.console[1], "Reading MURVENDI-Configuration: " + (root.path() / "MURVENDI.INI").string());
}

TEST(RunSequence, NoGameFilesStopsAtTheHostCheck) {
  TempDir root;
  NightResult r = night(root, NightSetup{}, /*with_game=*/false);
  EXPECT_EQ(r.exit_code, 1);
  const std::string error =
      "...ERROR: Can't find QUEXAR (" + UPSTRING(testing::game_dir(root.path()).string()) + "\\QXCFIG.DAT)...";
  EXPECT_EQ(r.log, (std::vector<std::string>{
                       "03:15:42 AM 12/22/38:",
                       "Running MURVENDI v1.01  (C) 2026 MURVENDI contributors  (Config: MURVENDI.CFG)...",
                       error,
                   }));
  // Banner, configuration name, two directories, two start lines and the error make seven. Unlike
  // on a complete night, the log has no game-directory line here.
  ASSERT_EQ(r.console.size(), 7u);
  EXPECT_EQ(r.console.back(), error);
  // No closing lines: the file ends with the error line.
  std::string text = testing::read_file(root.path() / "MURVENDI.LOG");
  EXPECT_EQ(text.substr(text.size() - error.size() - 2), error + "\r\n");
}

TEST(RunSequence, RuntimeErrorStopsWithoutClosingLines) {
  TempDir root;
  testing::write_game(testing::game_dir(root.path()), testing::raid_game());
  // The file exists, so the host check passes, and the failure comes later, when a record is read
  // from it. The argument 5 requests a new home sector, and checking that sector against the size
  // of the universe needs this record.
  testing::write_file(testing::game_dir(root.path()) / QXCFIG_DAT, "");  // opens, but holds no record
  NightSetup setup;
  setup.args = {"5"};
  NightResult r = testing::run_night_in(root.path(), setup);
  EXPECT_EQ(r.exit_code, 100);
  // rfind with position 0 can match only at the start of the string, so a result of 0 means the
  // line begins with this text. What follows the prefix is left open.
  EXPECT_EQ(r.console.back().rfind("Runtime error 100: ", 0), 0u) << r.console.back();
  // The start lines and the game's, then the one line that says the game
  // is untouched (the night had written its game-log lines).
  ASSERT_EQ(r.log.size(), 4u);
  EXPECT_EQ(r.log.back(), stopped_unwritten_line(r.console.back()));
  EXPECT_FALSE(testing::has_line(r.log, "...done."));
  EXPECT_FALSE(testing::has_line(r.log, ""));
}

}  // namespace
}  // namespace murvendi
