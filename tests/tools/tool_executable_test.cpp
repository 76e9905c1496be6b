// murvendi-tool itself: its help, its exit codes, a non-empty directory,
// and the same seed giving the same game through the command line.

#include <gtest/gtest.h>

#ifdef MURVENDI_TOOL_EXE

#include <string>

#include "mini_json.h"
#include "support/game_builder.h"
#include "tool_runner.h"
#include "support/text_search.h"

namespace murvendi {
namespace {

using testing::fs::path;
using testing::has;
using testing::Ran;
using testing::TempDir;
using testing::tool;

// Runs the built murvendi-tool as a separate program and checks what a user or script sees of it:
// exit code, standard output, error output and the files left behind. Each test works in its own
// temporary directory and goes through tool(), which gives back all three results of a run. The
// tests hold to one scheme of codes: 0 for success and requested help, 1 for a directory or file
// that is missing, and 2 for a command line that is refused. They are compiled only when
// MURVENDI_TOOL_EXE names the program.
TEST(ToolExecutable, HelpSaysWhatEachCommandDoes) {
  TempDir dir;
  Ran all = tool(dir, {"--help"});
  EXPECT_EQ(all.exit_code, 0);
  EXPECT_TRUE(has(all.out, "sample DIR") && has(all.out, "show DIR WHAT")) << all.out;
  Ran sample = tool(dir, {"sample", "--help"});
  EXPECT_EQ(sample.exit_code, 0);
  for (const char* option : {"--sectors", "--players", "--planets", "--ships", "--race-ships", "--corporations",
                             "--seed", "--force", "Exit codes"}) {
    EXPECT_TRUE(has(sample.out, option)) << option;
  }
  Ran show = tool(dir, {"help", "show"});
  EXPECT_EQ(show.exit_code, 0);
  for (const char* word : {"users", "ships", "sectors", "planets", "race-ships", "config", "news", "messages", "--json",
                           "Exit codes"}) {
    EXPECT_TRUE(has(show.out, word)) << word;
  }
  // No command at all is a mistake, so the usage goes to the error output with code 2, whereas
  // help that was asked for goes to standard output with code 0.
  Ran none = tool(dir, {});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_TRUE(has(none.err, "Usage"));
  Ran bogus = tool(dir, {"sumple", "x"});
  EXPECT_EQ(bogus.exit_code, 2);
  EXPECT_TRUE(has(bogus.err, "no command 'sumple'")) << bogus.err;
}

TEST(ToolExecutable, SampleRefusesBadArgumentsWithExit2) {
  TempDir dir;
  std::string game = (dir.path() / "game").string();
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  // Many values lie just outside a limit: 0 and 5001 around 1 to 5000, 65270 after 65269, 256
  // after 255. 18446744073709551616 is 2 to the power 64, one more than 64 bits can hold. 1e3 is
  // refused because only plain digits count as a number. Both spellings, with a blank and with an
  // equals sign, are covered.
  const Case cases[] = {
      {{"sample"}, "DIR, the game directory, is needed"},
      {{"sample", game, "--sectors", "0"}, "--sectors must be a whole number from 1 to 5000, not '0'"},
      {{"sample", game, "--sectors=5001"}, "--sectors must be a whole number from 1 to 5000, not '5001'"},
      {{"sample", game, "--sectors", "1e3"}, "--sectors must be a whole number"},
      {{"sample", game, "--players", "65270"}, "--players must be a whole number from 1 to 65269"},
      {{"sample", game, "--planets", "70000"}, "--planets must be a whole number from 1 to 65535"},
      {{"sample", game, "--corporations", "256"}, "--corporations must be a whole number from 0 to 255"},
      {{"sample", game, "--race-ships", "-1"}, "--race-ships must be a whole number"},
      {{"sample", game, "--seed", "-1"}, "--seed must be a whole number"},
      {{"sample", game, "--seed", "18446744073709551616"}, "--seed must be a whole number"},
      {{"sample", game, "--ships"}, "--ships needs a value"},
      {{"sample", game, "--colour"}, "unknown option '--colour'"},
      {{"sample", game, "other"}, "too many arguments: 'other'"},
  };
  for (const Case& c : cases) {
    Ran r = tool(dir, c.args);
    EXPECT_EQ(r.exit_code, 2) << c.said;
    EXPECT_TRUE(has(r.err, c.said)) << r.err;
    // A refused command must not have made the directory either, which also lets the next case
    // start clean.
    EXPECT_FALSE(testing::fs::exists(game)) << c.said;
  }
}

// Every command reads its command line alike: the same mistake, the same
// words and exit code 2.
TEST(ToolExecutable, TheSameMistakeGetsTheSameMessageInEveryCommand) {
  TempDir dir;
  std::string game = (dir.path() / "game").string();
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  std::vector<Case> cases;
  for (std::string command : {"sample", "show", "preview", "odds", "simulate"}) {
    std::string says = "murvendi-tool " + command + ": ";
    std::string try_help = "\nTry 'murvendi-tool " + command + " --help'.\n";
    // The expected text includes the command's own name twice, so a message that names another
    // command fails.
    cases.push_back({{command}, says + "DIR, the game directory, is needed" + try_help});
    cases.push_back({{command, game, "--colour"}, says + "unknown option '--colour'" + try_help});
  }
  for (std::string command : {"sample", "preview", "simulate"}) {
    std::string says = "murvendi-tool " + command + ": ";
    cases.push_back({{command, game, "--seed"}, says + "--seed needs a value\n"});
    // The text stops before the upper limit, so this case does not fix how large a seed each
    // command accepts.
    cases.push_back({{command, game, "--seed", "x"}, says + "--seed must be a whole number from 0 to "});
  }
  for (const Case& c : cases) {
    Ran r = tool(dir, c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args[0];
    EXPECT_TRUE(has(r.err, c.said)) << r.err;
    // Nothing may reach standard output, where a script would take it for a result.
    EXPECT_EQ(r.out, "") << c.args[0];
  }
}

TEST(ToolExecutable, SampleNeverOverwritesWithoutForce) {
  TempDir dir;
  path game = dir.path() / "game";
  testing::fs::create_directories(game);
  testing::write_file(game / "QXSECT.DAT", "precious");
  Ran refused = tool(dir, {"sample", game.string()});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_TRUE(has(refused.err, "not empty")) << refused.err;
  EXPECT_TRUE(has(refused.err, "--force")) << refused.err;
  // One file with its old content: the refusal neither added a file nor changed the one there.
  EXPECT_EQ(testing::snapshot_files(game).size(), 1u);
  EXPECT_EQ(testing::read_file(game / "QXSECT.DAT"), "precious");

  Ran forced = tool(dir, {"sample", game.string(), "--force", "--sectors", "20"});
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  // 20 sectors make 21 records, one more than the number asked for. The size also shows that the
  // old 8 bytes were replaced and not added to.
  EXPECT_EQ(testing::read_file(game / "QXSECT.DAT").size(), 21u * sizeof(SECTDATA));

  testing::write_file(dir.path() / "afile", "x");
  Ran not_dir = tool(dir, {"sample", (dir.path() / "afile").string()});
  EXPECT_EQ(not_dir.exit_code, 2);
  EXPECT_TRUE(has(not_dir.err, "not a directory")) << not_dir.err;
}

TEST(ToolExecutable, SameSeedSameBytesThroughTheCommandLine) {
  TempDir dir;
  std::string a = (dir.path() / "a").string(), b = (dir.path() / "b").string(), c = (dir.path() / "c").string();
  Ran ra = tool(dir, {"sample", a, "--seed", "42", "--sectors", "300"});
  ASSERT_EQ(ra.exit_code, 0) << ra.err;
  EXPECT_TRUE(has(ra.out, "home sector")) << ra.out;
  // The same values in another order and spelling must give the same files; the run below changes
  // nothing but the seed and must give different ones.
  ASSERT_EQ(tool(dir, {"sample", b, "--sectors=300", "--seed=42"}).exit_code, 0);
  ASSERT_EQ(tool(dir, {"sample", c, "--seed", "43", "--sectors", "300"}).exit_code, 0);
  auto files_a = testing::snapshot_files(a);
  EXPECT_EQ(files_a, testing::snapshot_files(b));
  EXPECT_NE(files_a, testing::snapshot_files(c));
}

TEST(ToolExecutable, ShowOnASampleGame) {
  TempDir dir;
  std::string game = (dir.path() / "game").string();
  ASSERT_EQ(tool(dir, {"sample", game}).exit_code, 0);
  Ran json = tool(dir, {"show", game, "planets", "1-20", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // The range 1-20 includes both ends, hence 20 records.
  EXPECT_EQ(testing::json::parse(json.out)["records"].items.size(), 20u);
  Ran text = tool(dir, {"show", game, "config"});
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_TRUE(has(text.out, "MURVENDAL")) << text.out;
  // A missing directory and a missing file, told as every command tells them.
  std::string nothing = (dir.path() / "nothing").string();
  // The temporary list lives until the loop ends, so the references to its entries stay valid.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"show", nothing, "sectors"}, {"odds", nothing}, {"preview", nothing}, {"simulate", nothing, "--days", "1"}}) {
    Ran missing = tool(dir, args);
    EXPECT_EQ(missing.exit_code, 1) << args[0];
    // The whole error text is compared, so an extra line or a different wording in one command
    // fails.
    EXPECT_EQ(missing.err, "murvendi-tool " + args[0] + ": " + nothing + ": no such directory\n");
  }
  // With one record file gone the directory itself is still found, so the message has to name the
  // file and not the directory.
  testing::fs::remove(testing::fs::path(game) / "QXUSER.DAT");
  Ran no_file = tool(dir, {"show", game, "users"});
  EXPECT_EQ(no_file.exit_code, 1);
  EXPECT_EQ(no_file.err, "murvendi-tool show: cannot open " + (testing::fs::path(game) / "QXUSER.DAT").string() +
                             ": no such file\n");
}

}  // namespace
}  // namespace murvendi

#endif  // MURVENDI_TOOL_EXE
