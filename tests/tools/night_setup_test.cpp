// What preview, odds and simulate take before a night: the nightly
// program's own arguments, the operator's settings, and the warnings of
// what would make the real night stop or lose something.

#include <gtest/gtest.h>

#include <sstream>

#include "command/tool_command_line.h"
#include "rehearsal/night_setup.h"
#include "night_tools_fixture.h"
#include "rehearsal/preview.h"
#include "support/raid_night.h"
#include "rehearsal/scratch_game.h"
#include "command/output_file.h"
#include "rehearsal/simulate.h"
#include "text/format.h"
#include "support/text_search.h"

namespace murvendi::testing {
namespace {

TEST(NightArguments, MeanWhatTheyMeanToTheNight) {
  // The order of the arguments is free, and of two sector numbers the last one counts: 17 gives
  // way to 23. The extension is kept without its dot and in upper case.
  tools::NightArgs first = tools::night_arguments({"17", ".alt", "+", "23"});
  EXPECT_TRUE(first.INSTMSG);
  EXPECT_TRUE(first.FORCE);  // the announcement comes with a raid
  EXPECT_EQ(first.MURVSEK, 23);
  EXPECT_EQ(first.CFG_EXT, "ALT");
  // The announcement and the move are for the first night only.
  EXPECT_EQ(tools::later_night_arguments(first), (std::vector<std::string>{".alt"}));
  // An "!" given by the operator stays for the later nights, while the sector 100 is dropped. In
  // the case above no "!" is left, because there the force came only from "+".
  EXPECT_EQ(tools::later_night_arguments(tools::night_arguments({"!", "100"})), (std::vector<std::string>{"!"}));

  // 0 and 5001 are refused as sectors, as are a negative number and one with a letter behind it.
  // An extension of four letters and a doubled plus end in the same error.
  for (const char* bad : {"0", "5001", "-3", "12a", ".conf", "++"}) {
    try {
      tools::night_arguments({"!", bad});
      ADD_FAILURE() << "took " << bad;
    } catch (const tools::UsageError& e) {
      // The valid "!" stands first, so the message must pick out the argument that is wrong.
      EXPECT_EQ(e.message, std::string("Parameter-Error: Not a sectornumber - ") + bad +
                               "\nSyntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]");
    }
  }
}

// One way to damage a sample game and the single warning expected from it. The text in says need
// only occur somewhere in the warning; stops tells whether the real night would end because of it.
struct WarningCase {
  const char* name;
  std::function<void(const fs::path& game)> damage;
  std::vector<std::string> args;
  const char* says;  // nullptr: no warning
  bool stops;
};

TEST(NightWarnings, NameWhatWouldStopTheRealNightOrLoseSomething) {
  // Both helpers return a function that keeps the file name and gets the game directory later,
  // since each case has a directory of its own.
  auto remove = [](const char* file) { return [file](const fs::path& game) { fs::remove(game / file); }; };
  auto read_only = [](const char* file) {
    return [file](const fs::path& game) {
      // Takes away only the write permissions, so the file is still found and can be read.
      fs::permissions(game / file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    };
  };
  // A missing file and a read-only one can differ in effect: without the news file the night runs
  // on and loses what it writes, but with a read-only one it stops. The last two cases damage the
  // same file, and only the sector argument 5 makes it matter.
  const WarningCase cases[] = {
      {"nothing amiss", [](const fs::path&) {}, {}, nullptr, false},
      {"no game configuration", remove(QXCFIG_DAT), {},
       "QXCFIG.DAT does not exist: tonight's run stops at its start with exit code 1", true},
      {"no sectors", remove(QXSECT_DAT), {}, "QXSECT.DAT does not exist: tonight's run stops with Runtime error 002",
       true},
      {"no race ships", remove(MURVENDI_DAT), {}, "MURVENDI.DAT does not exist", true},
      {"no news", remove(QXOPENG_DAT), {},
       "QXOPENG.DAT (the daily news) does not exist: what tonight's run writes to it is lost", false},
      {"no messages", remove(QXSMF_DAT), {}, "QXSMF.DAT (the personal messages) does not exist", false},
      {"no game log", remove(QXGAME_LOG), {}, "QXGAME.LOG (the game's log) does not exist", false},
      {"read-only planets", read_only(QXPLAN_DAT), {},
       "QXPLAN.DAT cannot be written by this user (access denied, or it is a directory): tonight's run stops with "
       "Runtime error 005",
       true},
      {"read-only news", read_only(QXOPENG_DAT), {},
       "QXOPENG.DAT (the daily news) cannot be written by this user (access denied, or it is a directory): tonight's "
       "run stops with Runtime error 005 when it writes to it, and changes nothing",
       true},
      // The game's configuration is written only when the home world moves.
      {"read-only configuration", read_only(QXCFIG_DAT), {}, nullptr, false},
      {"read-only configuration and a move", read_only(QXCFIG_DAT), {"5"},
       "QXCFIG.DAT cannot be written by this user (access denied, or it is a directory): tonight's run stops with "
       "Runtime error 005 when it records the new home sector",
       true},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case, so the damage does not add up.
    ToolGame t;
    t.write_sample("");
    c.damage(t.game());
    // Default settings name no other game directory, so the damage is the only thing to warn of.
    std::vector<tools::Warning> warnings =
        tools::night_warnings(t.game().string(), tools::Settings{}, tools::night_arguments(c.args));
    if (!c.says) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(warnings.empty()) << warnings.front().text;
      continue;
    }
    // Exactly one: the damage must not set off a second warning, and the checks below need the
    // first.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(has(warnings[0].text, c.says)) << warnings[0].text;
    // rfind with position 0 finds the text only at the very start, so this asks whether the
    // warning begins with the game path.
    EXPECT_EQ(warnings[0].text.rfind(t.game().string(), 0), 0u) << "named as given: " << warnings[0].text;
    EXPECT_EQ(warnings[0].stops_night, c.stops);
    // With a single warning, the answer for the whole list must equal that warning's own flag.
    EXPECT_EQ(tools::any_stops(warnings), c.stops);
  }
}

TEST(NightWarnings, AreFoundTheWayTheNightFindsItsFiles) {
  // DOS-era names in any case are the night's files all the same.
  ToolGame t;
  t.write_sample("");
  // The new name stays for the rest of the test, so the snapshots below contain the lower-case
  // one.
  fs::rename(t.game() / QXSECT_DAT, t.game() / "qxsect.dat");
  EXPECT_TRUE(tools::night_warnings(t.game().string(), tools::Settings{}, tools::NightArgs{}).empty());
  // Taken before the messages file is removed; its entry is then erased from the expected state.
  // If the search created the missing file again, the comparison would show it.
  auto before = snapshot_files(t.game());
  fs::remove(t.game() / QXSMF_DAT);
  // The warnings are ignored here, as only what the call does to the directory matters.
  tools::night_warnings(t.game().string(), tools::Settings{}, tools::NightArgs{});
  before.erase(QXSMF_DAT);
  EXPECT_EQ(snapshot_files(t.game()), before);  // looked at, never created or written
}

// The configuration that the real night reads may name another game than
// the one looked at: said, whatever spelling names the same directory.
TEST(NightWarnings, TellWhenTheNightsConfigurationNamesAnotherGame) {
  ToolGame t;
  t.write_sample("");
  // An existing directory that is not the game. The "none" of the last case is never created, and
  // both must warn.
  fs::create_directories(t.root.path() / "copy");
#ifdef _WIN32
  fs::create_directories(t.root.path() / "link");  // no links under wine: one more other game
#else
  fs::create_directory_symlink(t.game(), t.root.path() / "link");
#endif
  struct Case {
    std::string qxpath;
    bool warns;
  };
  // The first path is the game's own in upper case with a backslash at the end, and the link leads
  // to the same directory: neither is another game. Comparing the spellings alone would warn for
  // both.
  const Case cases[] = {
      {UPSTRING(t.game().string()) + "\\", false},
#ifdef _WIN32
      {(t.root.path() / "link").string() + "\\", true},
#else
      {(t.root.path() / "link").string() + "\\", false},
#endif
      {(t.root.path() / "copy").string() + "\\", true},
      {(t.root.path() / "none").string() + "\\", true},
  };
  for (const Case& c : cases) {
    tools::Settings settings;
    settings.config_file = (t.root.path() / "murvendi.cfg").string();
    settings.night_qxpath = c.qxpath;
    auto warnings = tools::night_warnings(t.game().string(), settings, tools::NightArgs{});
    ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.qxpath;
    if (c.warns) {
      EXPECT_TRUE(has(warnings[0].text, "names the game directory")) << warnings[0].text;
      EXPECT_TRUE(has(warnings[0].text, "the real night runs on that one")) << warnings[0].text;
      // The real night would run to its end, only on another game, so this does not count as a
      // stop.
      EXPECT_FALSE(warnings[0].stops_night);
    }
  }
}

TEST(Preview, NamesTheOperatorsPathsWhereTheNightNamesItsCopy) {
  ToolGame t;
  t.write(home_game(), "LOGPATH=/var/log/bbs\r\n");
  // Without this file the night fails at its start with a message that contains a path, which is
  // the text to be checked.
  fs::remove(t.game() / QXCFIG_DAT);
  tools::PreviewOptions o;
  o.game_dir = t.game();
  o.settings = tools::settings_for(t.config(), "CFG");
  // A fixed seed and clock make the run repeatable.
  o.seed = 1;
  o.clock = kNightClock;
  tools::Preview p = tools::run_preview(o);
  EXPECT_EQ(p.night.exit_code, 1);
  std::ostringstream text, json;
  tools::print_preview(p, text);
  tools::print_preview_json(p, json);
  // Appending an empty name adds the separator at the end, as the printed paths have it.
  std::string game = (t.game() / "").string();
  EXPECT_TRUE(has(text.str(), "...ERROR: Can't find QUEXAR (" + game + "QXCFIG.DAT)...")) << text.str();
  // Upper-cased before the search, so that the name of the scratch copy is found in any spelling.
  // Neither form of the output may show it.
  for (const std::string& out : {text.str(), json.str()}) EXPECT_FALSE(has(UPSTRING(out), "MURVENDI-SCRATCH")) << out;
  EXPECT_TRUE(has(text.str(), "\nReading MURVENDI-Configuration: " + t.config() + "\n")) << text.str();
  // The log path appears as the night rewrites it, in upper case with a closing backslash:
  // /var/log/bbs becomes /VAR/LOG/BBS\.
  EXPECT_TRUE(has(text.str(), "\nLogPath: /VAR/LOG/BBS\\\n")) << text.str();
  EXPECT_TRUE(has(text.str(), "\nQxPath:  " + game + "\n")) << text.str();
}

TEST(Simulate, TheAnnouncementAndTheMoveGoToTheFirstNightOnly) {
  ToolGame t;
  t.write_sample("ACTIVATIONRATE=1\r\n");
  tools::SimulateOptions o;
  o.game_dir = t.game();
  o.settings = tools::settings_for(t.config(), "CFG");
  o.night = tools::night_arguments({"+", "7"});
  o.days = 3;
  // Fixes the random draws, so the raids and the counts of news lines below are the same on each
  // run.
  o.seed = 4;
  o.start = kNightClock;
  tools::Simulation s = tools::run_simulation(o);
  ASSERT_EQ(s.nights.size(), 3u);
  EXPECT_TRUE(s.nights[0].raided);  // "+" raids as well
  EXPECT_GE(s.nights[0].news_lines, 9u);
  EXPECT_EQ(s.nights[0].home_sector, 7);
  // The move is not asked for again, so sector 7 must carry over from one night's game to the
  // next.
  for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(s.nights[i].home_sector, 7) << i;
  // The first night had to bring at least nine lines of news. Both later nights together must stay
  // below nine, so neither can have repeated an announcement of that length.
  std::uint64_t later_news = s.nights[1].news_lines + s.nights[2].news_lines;
  EXPECT_LT(later_news, 9u);  // no second announcement
}

TEST(Simulate, OutputFilesNamedForAnotherKindOfFileAreRefused) {
  // An empty answer means that the name is accepted. The ending counts in any case, and a name
  // without one, such as "chart", passes too.
  EXPECT_EQ(tools::output_name_problem("--svg", "year.svg", ".svg", "an SVG picture"), "");
  EXPECT_EQ(tools::output_name_problem("--svg", "YEAR.SVG", ".svg", "an SVG picture"), "");
  EXPECT_EQ(tools::output_name_problem("--svg", "chart", ".svg", "an SVG picture"), "");
  // Only an ending that belongs to another kind of file is refused, and the message names the
  // option, the right ending and the file as given.
  EXPECT_EQ(tools::output_name_problem("--svg", "x.png", ".svg", "an SVG picture"),
            "--svg writes an SVG picture: name the file .svg, not 'x.png'");
  EXPECT_EQ(tools::output_name_problem("--csv", "nights.svg", ".csv", "comma-separated values"),
            "--csv writes comma-separated values: name the file .csv, not 'nights.svg'");
}

}  // namespace
}  // namespace murvendi::testing
