// preview, odds and simulate through the built murvendi-tool: on a sample
// game written by the tool itself, with their exit codes, and the game
// directory untouched.

#include <gtest/gtest.h>

#ifdef MURVENDI_TOOL_EXE

#include <algorithm>
#include <string>

#include "mini_json.h"
#include "support/game_builder.h"
#include "tool_runner.h"
#include "xml_check.h"

namespace murvendi::testing {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(NightToolsExecutable, PreviewOddsAndSimulateOnASampleGame) {
  TempDir dir;
  std::string game = (dir.path() / "game").string(), cfg = (dir.path() / "murvendi.cfg").string();
  ASSERT_EQ(tool(dir, {"sample", game, "--sectors", "200", "--players", "20", "--planets", "60"}).exit_code, 0);
  write_file(cfg, "ACTIVATIONRATE=100\r\n");
  auto before = snapshot_files(game);

  Ran help = tool(dir, {"--help"});
  for (const char* command : {"preview DIR", "odds DIR", "simulate DIR --days N"}) {
    EXPECT_TRUE(has(help.out, command)) << command;
  }

  Ran preview = tool(dir, {"preview", game, "--config", cfg, "--seed", "17", "--json"});
  ASSERT_EQ(preview.exit_code, 0) << preview.err;
  json::Value doc = json::parse(preview.out);
  EXPECT_EQ(doc["seed"].number, 17);
  EXPECT_FALSE(doc["changes"].items.empty());
  Ran again = tool(dir, {"preview", game, "--config", cfg, "--seed", "17", "--json"});
  // The clock is the real one: the same seed gives the same changes at any
  // time of day, apart from the time stamps.
  EXPECT_EQ(json::parse(again.out)["changes"].items.size(), doc["changes"].items.size());

  Ran odds = tool(dir, {"odds", game, "--config", cfg});
  EXPECT_EQ(odds.exit_code, 0) << odds.err;
  EXPECT_TRUE(has(odds.out, "The race raids on 100.000% of the nights")) << odds.out;

  std::string csv = (dir.path() / "n.csv").string(), svg = (dir.path() / "n.svg").string();
  Ran sim = tool(dir, {"simulate", game, "--days", "5", "--config", cfg, "--csv", csv, "--svg", svg});
  EXPECT_EQ(sim.exit_code, 0) << sim.err;
  EXPECT_TRUE(has(sim.out, "Totals over 5 nights")) << sim.out;
  std::string rows = read_file(csv);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6);  // the header and five nights
  EXPECT_EQ(xml::root_of(read_file(svg)), "svg");

  EXPECT_EQ(snapshot_files(game), before);

  Ran wrong = tool(dir, {"simulate", game});
  EXPECT_EQ(wrong.exit_code, 2);
  Ran missing = tool(dir, {"odds", (dir.path() / "nothing").string(), "--config", cfg});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(has(missing.err, "Runtime error 00")) << missing.err;
}

}  // namespace
}  // namespace murvendi::testing

#endif  // MURVENDI_TOOL_EXE
