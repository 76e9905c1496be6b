// The configuration as the night reads it, and the directories it names as
// found on disk: the one answer to "which game does the night run on".

#include <gtest/gtest.h>

#include <string>

#include "rehearsal/night_config.h"
#include "support/game_builder.h"
#include "support/games.h"
#include "text/format.h"
#include "command/tool_files.h"
#include "tool_runner.h"
#include "support/text_search.h"

namespace murvendi::tools {
namespace {

using testing::TempDir;
using testing::has;
using testing::write_file;
namespace tfs = testing::fs;

// A stand-in for the program (only its name and place count), a game in
// "quexar" and a log directory.
struct Board {
  // Declared first because the paths below are built from it, and members are initialised in the
  // order of their declaration.
  TempDir dir;
  // Takes the file name of the built program, with whatever suffix the platform gives it.
  tfs::path program = dir.path() / "bin" / tfs::path(MURVENDI_EXE).filename();
  tfs::path game = dir.path() / "quexar";
  tfs::path logs = dir.path() / "logs";
  Board() {
    tfs::create_directories(program.parent_path());
    tfs::create_directories(logs);
    write_file(program, "not really a program");
    // A complete game, so a test that wants a bad game directory has to point QXPATH somewhere
    // else.
    testing::write_game(game, testing::raid_game());
  }
  // A second call in the same test replaces the earlier text, which several tests rely on.
  void config(const std::string& text) const { write_file(dir.path() / "bin" / "murvendi.cfg", text); }
  // Gives the message of the ToolError, or an empty string when the configuration is accepted. A
  // caller that looks for a text in the result therefore also fails when no error came.
  std::string problem() const {
    try {
      night_config(program.string());
    } catch (const ToolError& e) {
      return e.message;
    }
    return "";
  }
};

#ifndef _WIN32
// (Links and relative paths across drives are not to be had under wine.)
TEST(NightConfig, NamesTheFilesThroughLinksAndTheDirectoriesInTheirCaseOnDisk) {
  Board b;
  // The night upper-cases the paths and finds them in any case.
  write_file(b.dir.path() / "etc.cfg", "QXPATH=" + b.game.string() + "\r\nLOGPATH=" + b.logs.string() + "\r\n");
  // The link has an upper-case name and leads to a file called etc.cfg, so the search in any case
  // and the following of the link are both tested by the one expected path.
  tfs::create_symlink(b.dir.path() / "etc.cfg", b.dir.path() / "bin" / "MURVENDI.CFG");
  tfs::create_symlink(b.game, b.dir.path() / "game-link");
  NightConfig night;
  // Caught only to show the tool's message in the failure; FAIL also leaves the test, so the
  // checks below never see an unfilled result.
  try {
    night = night_config(b.program.string());
  } catch (const ToolError& e) {
    FAIL() << e.message;
  }
  // The expected paths are canonical too, since the temporary directory may itself lie behind a
  // link.
  EXPECT_EQ(night.file, tfs::canonical(b.dir.path() / "etc.cfg").string());
  EXPECT_EQ(night.game_dir, tfs::canonical(b.game).string());
  EXPECT_EQ(night.log_dir, tfs::canonical(b.logs).string());
  EXPECT_TRUE(night.warnings.empty());
  // A link to the game is the game.
  tfs::remove(b.dir.path() / "bin" / "MURVENDI.CFG");
  // On disk the link is called game-link. It has to be found in spite of the case and then
  // resolved to the game's own directory. The upper-case link to etc.cfg is removed first, so that
  // this is the only configuration in the directory.
  b.config("QXPATH=" + (b.dir.path() / "GAME-LINK").string() + "\nLOGPATH=" + b.logs.string() + "\n");
  EXPECT_EQ(night_config(b.program.string()).game_dir, tfs::canonical(b.game).string());
}

#endif

TEST(NightConfig, WhatTheNightWouldStopAtIsAnErrorThatSaysSo) {
  struct Case {
    std::string config;  // "" : no configuration file
    const char* says;
  };
  Board b;
  const std::string game = "QXPATH=" + b.game.string() + "\n";
  const Case cases[] = {
      {"", "does not exist: the night stops with Runtime error 002"},
      {game + "ACTIVATIONRATE=500 ; too many\n", "line 2: ACTIVATIONRATE=500 : Value out of range!"},
      {"QXPATH=" + (b.dir.path() / "nowhere").string() + "\n", "names no directory"},
      {"QXPATH=" + b.logs.string() + "\n", "holds no QXCFIG.DAT"},
  };
  for (const Case& c : cases) {
    // Clears the file of the case before. The case with an empty text writes none, and would
    // otherwise read an old one.
    tfs::remove(b.dir.path() / "bin" / "murvendi.cfg");
    if (!c.config.empty()) b.config(c.config);
    EXPECT_TRUE(has(b.problem(), c.says)) << b.problem();
  }
  // Still the configuration of the last case: the directory without QXCFIG.DAT must also be told
  // in these words.
  EXPECT_TRUE(has(b.problem(), "Can't find QUEXAR")) << "the night's own words";
}

#ifndef _WIN32
TEST(NightConfig, WarnsOfARelativeGameAndAMissingLogDirectory) {
  Board b;
  // The game is given relative to the test's current directory. In the log path, "Logs" matches
  // the existing "logs", while "new" does not exist.
  b.config("QXPATH=" + tfs::relative(b.game).string() + "\nLOGPATH=" + (b.dir.path() / "Logs" / "new").string() +
           "\n");
  NightConfig night = night_config(b.program.string());
  // An ASSERT, because the lines below index both warnings.
  ASSERT_EQ(night.warnings.size(), 2u);
  EXPECT_TRUE(has(night.warnings[0], "is relative")) << night.warnings[0];
  // The part that exists is named as it is on disk.
  EXPECT_EQ(night.log_dir, (tfs::canonical(b.logs) / "NEW").string());
  EXPECT_TRUE(has(night.warnings[1], "does not exist: the night writes its run log beside the program"))
      << night.warnings[1];
  EXPECT_TRUE(has(night.warnings[1], (b.dir.path() / "bin" / "murvendi.LOG").string())) << night.warnings[1];
}
#endif

#ifdef MURVENDI_TOOL_EXE
TEST(ConfigCommand, PrintsEveryValueOrOneForScriptsAndNothingOnStandardOutputOnFailure) {
  Board b;
  b.config("QXPATH=" + b.game.string() + "\nLOGPATH=" + b.logs.string() + "\n");
  const std::string program = b.program.string();
  testing::Ran all = testing::tool(b.dir, {"config", "--program", program});
  EXPECT_EQ(all.exit_code, 0) << all.err;
  // The whole output is compared, so an extra line on standard output would fail here.
  EXPECT_EQ(all.out, "configuration: " + tfs::canonical(b.dir.path() / "bin" / "murvendi.cfg").string() +
                         "\nQXPATH: " + tfs::canonical(b.game).string() + "\nLOGPATH: " +
                         tfs::canonical(b.logs).string() + "\n");
  // The lower-case "logpath" shows that the name is taken in any case. The answer is the bare
  // value and a line end, ready for a script.
  for (const auto& [name, value] : {std::pair{"QXPATH", tfs::canonical(b.game)}, std::pair{"logpath", tfs::canonical(b.logs)}}) {
    testing::Ran one = testing::tool(b.dir, {"config", "--program", program, "--get", name});
    EXPECT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(one.out, value.string() + "\n");
  }
  // ".ext" reads the configuration that "murvendi .ext" reads.
  b.config("QXPATH=" + b.logs.string() + "\n");
  // murvendi.cfg now names a directory without a game, so the right answer can only come from
  // murvendi.alt. The same call without ".alt" must then fail.
  write_file(b.dir.path() / "bin" / "murvendi.alt", "QXPATH=" + b.game.string() + "\n");
  EXPECT_EQ(testing::tool(b.dir, {"config", "--program", program, "--get", "QXPATH", ".alt"}).out,
            tfs::canonical(b.game).string() + "\n");
  testing::Ran failed = testing::tool(b.dir, {"config", "--program", program, "--get", "QXPATH"});
  EXPECT_EQ(failed.exit_code, 1);
  // A script that captures the output must get nothing it could take for a path; the reason goes
  // to standard error.
  EXPECT_EQ(failed.out, "");
  EXPECT_TRUE(has(failed.err, "murvendi-tool config: ") && has(failed.err, "holds no QXCFIG.DAT")) << failed.err;
  testing::Ran wrong = testing::tool(b.dir, {"config", "--get", "GAME"});
  // A wrong command line gives 2, while a configuration or program that cannot be used gives 1.
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_EQ(wrong.out, "");
  testing::Ran no_program = testing::tool(b.dir, {"config", "--program", (b.dir.path() / "none").string()});
  EXPECT_EQ(no_program.exit_code, 1);
  EXPECT_TRUE(has(no_program.err, "no such file")) << no_program.err;
}

// preview and odds with the configuration beside murvendi: a game
// directory other than its QXPATH is told of in a warning.
TEST(ConfigCommand, PreviewAndOddsWarnWhenTheNightsConfigurationNamesAnotherGame) {
  Board b;
  const tfs::path other = b.dir.path() / "sample";
  // A valid game as well, so the two commands have only the directory to warn of.
  testing::write_game(other, testing::raid_game());
  b.config("QXPATH=" + b.game.string() + "\n");
  const tfs::path tool = b.dir.path() / "bin" / tfs::path(MURVENDI_TOOL_EXE).filename();
  // The tool has to lie in the same directory as murvendi.cfg to pick it up without --program, so
  // a copy is run from there.
  tfs::copy_file(MURVENDI_TOOL_EXE, tool);
  for (const char* command : {"preview", "odds"}) {
    testing::Ran r = testing::run_program(tool, b.dir, {command, other.string()});
    // Both sides are upper-cased because the warning may spell the path in another case than the
    // disk does.
    EXPECT_TRUE(has(r.out, "WARNING: the configuration ") && has(r.out, "names the game directory ") &&
                has(UPSTRING(r.out), UPSTRING(b.game.filename().string()) + " (QXPATH)"))
        << command << ": " << r.out << r.err;
    // The control: with the configured game itself the warning must be absent.
    testing::Ran same = testing::run_program(tool, b.dir, {command, b.game.string()});
    EXPECT_FALSE(has(same.out, "names the game directory")) << command << ": " << same.out;
  }
}
#endif

}  // namespace
}  // namespace murvendi::tools
