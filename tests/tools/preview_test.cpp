// murvendi-tool preview: the nightly program's own night on a scratch copy,
// with every change it made, while the game directory is only read.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "mini_json.h"
#include "night_tools_fixture.h"
#include "rehearsal/preview.h"
#include "run/config_reader.h"
#include "rehearsal/scratch_game.h"
#include "support/games.h"
#include "support/text_search.h"
#include "support/command_run.h"

namespace murvendi::testing {
namespace {

using tools::Preview;
using tools::PreviewOptions;

// The tests run the night on a scratch copy through run_preview and compare the changes it lists
// with two other sources: the game files read back, and a real night run with the same seed and
// clock. The game directory itself is compared before and after. Further tests cover the printed
// text and JSON, the command's exit codes, and the helpers that find the default configuration and
// write the scratch one. The paths in this configuration lead nowhere, so a night that used them
// instead of the scratch paths would fail.
const char* const kOperatorConfig =
    "; the operator's own settings\r\nQXPATH=C:\\NOWHERE\r\nLOGPATH=C:\\NOWHERE\r\nACTIVATIONRATE=100\r\n";

// Seed and clock are both fixed, so a run can be repeated exactly. The force flag plays the part
// of the "!" that the real nights below get as their argument. Tests that look into the copy
// afterwards set scratch_at themselves.
PreviewOptions options_for(const ToolGame& t, std::uint32_t seed) {
  PreviewOptions o;
  o.game_dir = t.game();
  o.settings = tools::settings_for(t.config(), "CFG");
  o.force = true;
  o.seed = seed;
  o.clock = kNightClock;
  return o;
}

// For lists that hold the same changes in different orders. Duplicates stay, so a change listed
// twice still makes the comparison fail.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::string text_of(const Preview& p) {
  std::ostringstream s;
  tools::print_preview(p, s);
  return s.str();
}

std::string json_of(const Preview& p) {
  std::ostringstream s;
  tools::print_preview_json(p, s);
  return s.str();
}

TEST(Preview, ListsEveryChangeOfTheCopyAndLeavesTheGameByteForByte) {
  ToolGame t;
  t.write_sample(kOperatorConfig);
  auto before = snapshot_files(t.game());
  PreviewOptions o = options_for(t, 4242);
  // A scratch directory named by the caller is still there after run_preview returns, which lets
  // the test read the copy. It lies under t.root, beside the game and not in it.
  o.scratch_at = t.root.path() / "scratch";
  Preview p = tools::run_preview(o);
  ASSERT_EQ(p.night.exit_code, 0) << text_of(p);

  EXPECT_EQ(snapshot_files(t.game()), before);
  std::vector<std::string> diff = changed_fields(read_game(t.game()), read_game(*o.scratch_at / "game"));
  // Makes sure that the night did something, since two empty lists would also be equal below.
  ASSERT_GT(diff.size(), 3u);
  std::vector<std::string> changes = builder_words(p.changes);
  // The preview keeps news and messages apart from the other changes. Only the three lists
  // together must match the differences of the files, with nothing missing and nothing listed
  // twice.
  for (const auto& lines : {p.news, p.messages}) {
    for (const std::string& words : builder_words(lines)) changes.push_back(words);
  }
  EXPECT_EQ(sorted(changes), sorted(diff));
}

TEST(Preview, IsTheNightThatMurvendiRunsWithTheSameSeedAndClock) {
  ToolGame t;
  t.write_sample(kOperatorConfig);
  PreviewOptions o = options_for(t, 777);
  o.scratch_at = t.root.path() / "scratch";
  Preview p = tools::run_preview(o);
  ASSERT_EQ(p.night.exit_code, 0);

  TempDir real;
  fs::create_directories(game_dir(real.path()));
  // Copied after the preview has run: both nights start from the same files only because the
  // preview left the game as it was.
  for (auto& e : fs::directory_iterator(t.game())) fs::copy_file(e.path(), game_dir(real.path()) / e.path().filename());
  // The operator's two path lines are not needed here; apart from them and the remark, the
  // settings are the same. Seed and clock must be those of options_for, or the files below would
  // differ.
  NightResult night = run_night_in(real.path(), NightSetup{{"!"}, "ACTIVATIONRATE=100\r\n", kNightClock, 777});
  ASSERT_EQ(night.exit_code, 0);
  EXPECT_EQ(snapshot_files(game_dir(real.path())), snapshot_files(*o.scratch_at / "game"));
  // The same lines, each naming its own game: the preview the operator's.
  auto named = [](std::vector<std::string> log, const fs::path& root) {
    for (std::string& line : log) line = testing::relative_to(root, line);
    return log;
  };
  EXPECT_EQ(named(p.night.log, t.root.path()), named(night.log, real.path()));
  // The night worked in the scratch directory, yet its log must name the operator's own, in
  // canonical form.
  EXPECT_TRUE(std::find(p.night.log.begin(), p.night.log.end(),
                        "...game directory: " + fs::canonical(t.game()).string()) != p.night.log.end());
}

TEST(Preview, TheSameSeedGivesTheSamePreview) {
  ToolGame t;
  t.write_sample(kOperatorConfig);
  Preview a = tools::run_preview(options_for(t, 99));
  Preview b = tools::run_preview(options_for(t, 99));
  // Neither run names a scratch directory. A scratch path or a real time of day that slipped into
  // the output would make the two texts differ.
  EXPECT_EQ(text_of(a), text_of(b));
  EXPECT_EQ(json_of(a), json_of(b));
  EXPECT_FALSE(a.changes.empty());
}

TEST(Preview, ARunWithoutSeedIsSeededFromTheClockAsTheNightIs) {
  ToolGame t;
  t.write_sample(kOperatorConfig);
  PreviewOptions o = options_for(t, 0);
  // Seed 0 is a seed like any other; only an empty optional asks for the one from the clock.
  o.seed.reset();
  Preview p = tools::run_preview(o);
  // 04:30:00.00 on 22 December: 4 * 256 + 30 = 1054, plus the date's
  // 12 * 131268143 + 22 * 173 = 1575217716 + 3806.
  const std::uint32_t want = 1575222576u;
  EXPECT_EQ(p.night.seed, want);
  EXPECT_TRUE(has(text_of(p), "repeat this preview with --seed " + std::to_string(want)));
  o.seed = want;
  EXPECT_EQ(builder_words(tools::run_preview(o).changes), builder_words(p.changes));
}

TEST(Preview, AReadOnlyGameDirectoryIsPreviewedAndStaysAsItWas) {
  ToolGame t;
  t.write_sample(kOperatorConfig);
  // Must follow write_sample, which still has to write these files. Only the files lose their
  // write permission, not the directory.
  make_read_only(t.game());
  auto before = snapshot_files(t.game());

  // The night itself could not write here.
  TempDir real;
  fs::create_directories(game_dir(real.path()));
  for (auto& e : fs::directory_iterator(t.game())) fs::copy_file(e.path(), game_dir(real.path()) / e.path().filename());
  make_read_only(game_dir(real.path()));
  // Shows that the read-only files do stop a real night, with exit code 5; without this the
  // preview's success would prove little.
  EXPECT_EQ(run_night_in(real.path(), NightSetup{{"!"}, "", kNightClock, 5}).exit_code, 5);

  Preview p = tools::run_preview(options_for(t, 5));
  // The copy must therefore be writable even though the files it was made from are not.
  EXPECT_EQ(p.night.exit_code, 0);
  EXPECT_FALSE(p.changes.empty());
  EXPECT_EQ(snapshot_files(t.game()), before);
}

// A raid on the one rich player: the changes and messages are shown as
// show shows them.
TEST(Preview, ShowsTheRaidsChangesAndMessagesReadably) {
  ToolGame t;
  Game g = home_game();
  player(g, 1, 4, 5000000.0);
  // ACTIVATIONRATE is not set, so the raid depends on the draw with seed 1; another seed, or
  // another order of draws in the night, may give none.
  t.write(g, "LOWERLIMIT=1000\r\nDESERTMINRATFIG=100000000\r\n");
  Preview p = tools::run_preview(options_for(t, 1));
  ASSERT_EQ(p.night.exit_code, 0);
  std::string text = text_of(p);
  EXPECT_TRUE(has(text, "\nQXSECT.DAT record 4  NAVHAZ: 0 -> 7\n")) << text;
  EXPECT_TRUE(has(text, "\nQXUSER.DAT record 1  CREDITS: 5000000 -> ")) << text;
  EXPECT_TRUE(has(text, "to player 1 from Federation: ~2~jWARNING:~5 A Murvendi Probe entered sector ~24~5 and")) << text;
  EXPECT_TRUE(has(text, "postet this unviversal announcement:")) << text;
  EXPECT_TRUE(has(text, "\n...target-sector: 4...\n")) << text;
  EXPECT_TRUE(has(text, "The night ran to its end (exit code 0)")) << text;

  json::Value doc = json::parse(json_of(p));
  EXPECT_EQ(doc["exit_code"].number, 0);
  bool navhaz = false;
  for (const json::Value& c : doc["changes"].items) {
    // Records added or removed are in the same list and have no field, so that is asked first.
    if (c.has("field") && c["file"].text == "QXSECT.DAT" && c["field"].text == "NAVHAZ" && c["record"].number == 4) {
      navhaz = c["old"].number == 0 && c["new"].number == 7;
    }
  }
  EXPECT_TRUE(navhaz);
  ASSERT_GE(doc["messages"].items.size(), 4u);
  EXPECT_EQ(doc["messages"].items[0]["line"]["fields"]["TTO"].number, 1);
  EXPECT_EQ(doc["news"].items.size(), 2u);
}

TEST(Preview, ANightThatStopsEarlyIsReportedWithExitCode3) {
  ToolGame t;
  t.write(home_game(), "");
  fs::remove(t.game() / "QXCFIG.DAT");
  Ran r = run_command(tools::preview_command, {t.game().string(), "--config", t.config(), "--seed", "3"});
  // Two exit codes: 3 is the tool's own, for a night that stopped early, and the 1 in the text is
  // the one the night ended with.
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "...ERROR: Can't find QUEXAR (")) << r.out;
  EXPECT_TRUE(has(r.out, "stopped early with exit code 1")) << r.out;
}

TEST(Preview, WrongCommandLinesAndUnreadableInputs) {
  ToolGame t;
  t.write(home_game(), "");
  std::string dir = t.game().string(), cfg = t.config();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  // Code 2 stands for a wrong command line, 1 for an input that cannot be read. 4294967296 is 2 to
  // the power 32, one more than a 32-bit seed can hold. Game and configuration are good, so each
  // case has a single thing wrong.
  const Case cases[] = {
      {{}, 2, "DIR, the game directory, is needed"},
      {{dir, "x"}, 2, "Parameter-Error: Not a sectornumber - x\nSyntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]\n"},
      {{dir, "5001"}, 2, "Parameter-Error: Not a sectornumber - 5001\n"},
      {{dir, ".conf"}, 2, "Parameter-Error: Not a sectornumber - .conf\n"},
      {{dir, "--seed", "x"}, 2, "--seed must be a whole number"},
      {{dir, "--seed", "4294967296"}, 2, "--seed must be a whole number"},
      {{dir, "--seed"}, 2, "--seed needs a value"},
      {{dir, "--bogus"}, 2, "unknown option '--bogus'"},
      {{dir, "--config", (t.root.path() / "missing.cfg").string()}, 1, "cannot open"},
      {{(t.root.path() / "no-game").string(), "--config", cfg}, 1, "no-game: no such directory"},
  };
  for (const Case& c : cases) {
    Ran r = run_command(tools::preview_command, c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_TRUE(has(r.err, c.says)) << r.err;
  }
  Ran help = run_command(tools::preview_command, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(has(help.out, "Exit codes"));
}

TEST(Preview, TheDefaultConfigurationIsTheOneOfMurvendiBesideTheTool) {
  TempDir d;
  fs::path bin = d.path() / "bin";
  fs::create_directories(bin / "tools");
#ifdef _WIN32
  const char* program = "murvendi.exe";
  const char* config = "murvendi.CFG";
#else
  const char* program = "murvendi";
  const char* config = "murvendi.CFG";
#endif
  // Only a path: no such file is written, so the lookup has to work from the directory names and
  // the program beside them.
  std::string tool = (bin / "tools" / "murvendi-tool").string();
  EXPECT_FALSE(tools::default_config_file(tool));
  // An empty file will do, as the program is looked for and not run. The configuration file is
  // never created either: its name comes from the program's.
  write_file(bin / program, "");  // the build tree: murvendi one level up
  EXPECT_EQ(fs::path(tools::default_config_file(tool).value()), fs::canonical(bin) / config);
  write_file(bin / "tools" / program, "");  // installed side by side
  // Both places now hold a murvendi, and the one beside the tool wins over the one a level up.
  EXPECT_EQ(fs::path(tools::default_config_file(tool).value()), fs::canonical(bin / "tools") / config);
#ifndef _WIN32
  // A link is followed, as the nightly program names its file after its
  // real path.
  fs::create_directories(d.path() / "opt");
  write_file(d.path() / "opt" / "murvendi", "");
  // The plain file has to go first, since create_symlink fails on a name that exists.
  fs::remove(bin / "tools" / program);
  fs::create_symlink(d.path() / "opt" / "murvendi", bin / "tools" / program);
  EXPECT_EQ(fs::path(tools::default_config_file(tool).value()), fs::canonical(d.path() / "opt") / config);
#endif
}

TEST(Preview, AScratchPathThatNoConfigurationCanNameIsRefused) {
  ToolGame t;
  t.write(home_game(), "");
  for (const char* name : {"with blank", "semi;colon"}) {
    fs::path at = t.root.path() / name;
    try {
      // The scratch paths are written into a configuration, where a semicolon begins a remark. The
      // constructor must throw, so reaching the next line is the failure.
      tools::ScratchGame g(t.game(), "", at);
      ADD_FAILURE() << "accepted " << at;
    } catch (const tools::ToolError& e) {
      EXPECT_TRUE(has(e.message, "a blank or a semicolon")) << e.message;
    }
  }
}

TEST(Preview, TheScratchConfigurationKeepsTheOperatorsLinesAndEndsBeforeAnEndMark) {
  // The path lines must come before the end mark, where reading stops, and on lines of their own,
  // though LOWERLIMIT=7 has no line end.
  std::string text = tools::scratch_config_text("ACTIVATIONRATE=55\r\nQXPATH=X\r\nLOWERLIMIT=7\x1a" "garbage", "/S/GAME",
                                                "/S/LOG");
  Config cfg;
  ConfigProblem p = parse_config_text(text, cfg);
  EXPECT_EQ(p.line, 0) << p.message;
  EXPECT_EQ(cfg.ACTIVATIONRATE, 55);
  EXPECT_EQ(cfg.LOWERLIMIT, 7);
  // The scratch path replaces the operator's X, and the parser adds the closing backslash.
  EXPECT_EQ(cfg.QXPATH, "/S/GAME\\");
  EXPECT_EQ(cfg.LOGPATH, "/S/LOG\\");
  // A bad line keeps its number.
  p = parse_config_text(tools::scratch_config_text("A\r\nBOGUS=1", "/S", "/L"), cfg);
  // The path lines must not go ahead of the operator's lines, or an error would be reported under
  // a number the operator cannot find in the file.
  EXPECT_EQ(p.line, 1);
}

}  // namespace
}  // namespace murvendi::testing
