// preview, odds and simulate through the built murvendi-tool: on a sample
// game written by the tool itself, with their exit codes, and the game
// directory untouched.

#include <gtest/gtest.h>

#ifdef MURVENDI_TOOL_EXE

#include <algorithm>
#include <string>

#include "journal/journal_file.h"
#include "mini_json.h"
#include "support/game_builder.h"
#include "support/held_sleep.h"
#include "tool_runner.h"
#include "platform/path.h"
#include "support/shell_run.h"
#include "text/format.h"
#include "xml_check.h"
#include "support/text_search.h"

namespace murvendi::testing {
namespace {

TEST(NightToolsExecutable, PreviewOddsAndSimulateOnASampleGame) {
  TempDir dir;
  std::string game = (dir.path() / "game").string(), cfg = (dir.path() / "murvendi.cfg").string();
  ASSERT_EQ(tool(dir, {"sample", game, "--sectors", "200", "--players", "20", "--planets", "60"}).exit_code, 0);
  write_file(cfg, "ACTIVATIONRATE=100\r\n");
  auto before = snapshot_files(game);

  Ran help = tool(dir, {"--help"});
  for (const char* command : {"preview DIR [ARGS]", "odds DIR", "simulate DIR [ARGS] --days N"}) {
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
  EXPECT_EQ(missing.err, "murvendi-tool odds: " + (dir.path() / "nothing").string() + ": no such directory\n");
}

// A new operator's first tries: a bare game directory, no configuration
// anywhere, the two one-time nights, and a game that would not run.
TEST(NightToolsExecutable, ABareGameDirectoryTheOneTimeNightsAndTheWarnings) {
  TempDir dir;
  std::string game = (dir.path() / "game").string();
  ASSERT_EQ(tool(dir, {"sample", game, "--sectors", "200", "--players", "20", "--planets", "60"}).exit_code, 0);
  // The tool alone, with no murvendi beside it.
  fs::path lone = dir.path() / "bin" / fs::path(MURVENDI_TOOL_EXE).filename();
  fs::create_directories(lone.parent_path());
  fs::copy_file(MURVENDI_TOOL_EXE, lone);
  auto lone_tool = [&](const std::vector<std::string>& args) { return run_program(lone, dir, args); };
  const std::string defaults =
      "  configuration: the built-in defaults (no murvendi beside murvendi-tool, and no --config FILE)\n";
  Ran preview = lone_tool({"preview", game, "--seed", "4"});
  EXPECT_EQ(preview.exit_code, 0) << preview.err;
  EXPECT_TRUE(has(preview.out, defaults)) << preview.out;
  EXPECT_EQ(preview.out.rfind("Preview of tonight", 0), 0u) << "no warning first: " << preview.out;
  Ran odds = lone_tool({"odds", game});
  EXPECT_EQ(odds.exit_code, 0) << odds.err;
  EXPECT_TRUE(has(odds.out, defaults)) << odds.out;
  EXPECT_TRUE(has(odds.out, "The race raids on 80.000% of the nights")) << odds.out;
  Ran sim = lone_tool({"simulate", game, "--days", "2"});
  EXPECT_EQ(sim.exit_code, 0) << sim.err;
  EXPECT_TRUE(has(sim.out, defaults)) << sim.out;
  // --config still wins.
  std::string cfg = (dir.path() / "mine.cfg").string();
  write_file(cfg, "ACTIVATIONRATE=40\r\n");
  Ran mine = lone_tool({"odds", game, "--config", cfg});
  EXPECT_TRUE(has(mine.out, "  configuration: " + cfg + "\n")) << mine.out;
  EXPECT_TRUE(has(mine.out, "40.000% of the nights")) << mine.out;

  // The announcement, and a move of the home world.
  Ran announced = lone_tool({"preview", game, "+", "--seed", "4"});
  EXPECT_EQ(announced.exit_code, 0) << announced.err;
  EXPECT_TRUE(has(announced.out, "  command line:  murvendi +\n")) << announced.out;
  EXPECT_TRUE(has(announced.out, "\n...sending First-Time-StartUp-Messages...\n")) << announced.out;
  EXPECT_TRUE(has(announced.out, "That's totally nonsens!")) << announced.out;
  Ran moved = lone_tool({"preview", game, "100", "--force", "--seed", "4", "--json"});
  ASSERT_EQ(moved.exit_code, 0) << moved.err;
  json::Value doc = json::parse(moved.out);
  EXPECT_EQ(doc["arguments"].items.size(), 2u);
  bool home_moved = false;
  for (const json::Value& change : doc["changes"].items) {
    if (change.has("field") && change["file"].text == "QXCFIG.DAT" && change["field"].text == "MURVENDAL") {
      home_moved = change["new"].number == 100;
    }
  }
  EXPECT_TRUE(home_moved) << moved.out;
  Ran refused = lone_tool({"preview", game, "5001"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.err,
            "murvendi-tool preview: Parameter-Error: Not a sectornumber - 5001\n"
            "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]\n"
            "Try 'murvendi-tool preview --help'.\n");

  // What would make the real night stop comes first, and odds gives none.
  fs::remove(fs::path(game) / "QXSMF.DAT");
  Ran lossy = lone_tool({"preview", game, "--seed", "4"});
  EXPECT_EQ(lossy.exit_code, 0);
  EXPECT_EQ(lossy.out.rfind("WARNING: " + (fs::path(game) / "QXSMF.DAT").string() +
                                " (the personal messages) does not exist: what tonight's run writes to it is lost",
                            0),
            0u)
      << lossy.out;
  fs::remove(fs::path(game) / "QXCFIG.DAT");
  Ran no_game = lone_tool({"odds", game});
  EXPECT_EQ(no_game.exit_code, 3);
  EXPECT_EQ(no_game.out.rfind("WARNING: " + (fs::path(game) / "QXCFIG.DAT").string() +
                                  " does not exist: tonight's run stops at its start with exit code 1",
                              0),
            0u)
      << no_game.out;
  EXPECT_FALSE(has(no_game.out, "The race raids")) << no_game.out;
  Ran stopped = lone_tool({"preview", game, "--seed", "4"});
  EXPECT_EQ(stopped.exit_code, 3);
  EXPECT_TRUE(has(stopped.out, "...ERROR: Can't find QUEXAR (" + (fs::path(game) / "").string() + "QXCFIG.DAT)...\n"))
      << stopped.out;
  EXPECT_FALSE(has(UPSTRING(stopped.out), "MURVENDI-SCRATCH")) << stopped.out;
}

// last-night and history through the built tool, on the run log of real
// nights of murvendi: found through the configuration beside murvendi, or
// named; a stopped night; a damaged log.
TEST(NightToolsExecutable, LastNightAndHistoryOnTheRunLogOfSeveralNights) {
  TempDir dir;
  std::string game = (dir.path() / "game").string();
  ASSERT_EQ(tool(dir, {"sample", game, "--sectors", "200", "--players", "20", "--planets", "60"}).exit_code, 0);
  // murvendi and the tool side by side, the run log in logs/.
  fs::path bin = dir.path() / "bin", logs = dir.path() / "logs";
  fs::create_directories(bin);
  fs::create_directories(logs);
  fs::path murvendi = bin / fs::path(MURVENDI_EXE).filename();
  fs::copy_file(MURVENDI_EXE, murvendi);
  fs::path lone = bin / fs::path(MURVENDI_TOOL_EXE).filename();
  fs::copy_file(MURVENDI_TOOL_EXE, lone);
  auto run_in_bin = [&](const fs::path& program, const std::vector<std::string>& args) {
    return run_program(program, dir, args);
  };
  // The nights run without the announcement's real wait.
  auto night_in_bin = [&](const std::vector<std::string>& args) {
    return run_program(murvendi, dir, args, held_sleep_prefix());
  };
  Ran no_log = run_in_bin(lone, {"last-night"});
  EXPECT_EQ(no_log.exit_code, 1);
  EXPECT_TRUE(has(no_log.err, "murvendi-tool last-night: no run log: neither ")) << no_log.err;
  write_file(fs::path(name_beside_program(fs::canonical(murvendi).string(), "CFG")),
             "QXPATH=" + game + "\r\nLOGPATH=" + logs.string() + "\r\nACTIVATIONRATE=100\r\n");
  // Four nights: the announcement, two plain ones, one stopped by a
  // read-only planet file.
  fs::path plan = fs::path(game) / "QXPLAN.DAT";
  int night = 0;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"+"}, {}, {}, {}}) {
    if (++night == 4) fs::permissions(plan, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                      fs::perm_options::remove);
    night_in_bin(args);
  }
  fs::permissions(plan, fs::perms::owner_write, fs::perm_options::add);

  Ran last = run_in_bin(lone, {"last-night"});
  EXPECT_EQ(last.exit_code, 3) << last.err;
  EXPECT_TRUE(has(last.out, "night 4 of the log")) << last.out;
  EXPECT_TRUE(has(last.out, "  finished:   no: it stopped during ")) << last.out;
  // The stopped night wrote nothing: what waits in the game directory is
  // the empty journal the nights before it left, which is none.
  ASSERT_TRUE(fs::exists(fs::path(game) / JOURNAL_NAME));
  EXPECT_FALSE(has(last.out, "  journal:")) << last.out;
  Ran history = run_in_bin(lone, {"history", logs.string(), "--csv", (dir.path() / "h.csv").string(), "--svg",
                                  (dir.path() / "h.svg").string()});
  EXPECT_EQ(history.exit_code, 0) << history.err;
  EXPECT_TRUE(has(history.out, ": 4\n")) << history.out;
  EXPECT_TRUE(has(history.out, "1 stopped early.")) << history.out;
  std::string rows = read_file(dir.path() / "h.csv");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 5);
  EXPECT_EQ(xml::root_of(read_file(dir.path() / "h.svg")), "svg");
  Ran json_doc = run_in_bin(lone, {"last-night", "--json"});
  EXPECT_EQ(json::parse(json_doc.out)["finished"].b, false) << json_doc.out;
  EXPECT_EQ(json::parse(json_doc.out)["journal_waiting"].kind, json::Value::Null) << json_doc.out;

  // A damaged log: read as far as it goes, with a warning first.
  std::string text = read_file(logs / "MURVENDI.LOG");
  write_file(dir.path() / "damaged.log", text.substr(0, text.size() / 2) + "\x01\x02\xff\r\n" +
                                             text.substr(text.size() / 2));
  Ran damaged = run_in_bin(lone, {"history", (dir.path() / "damaged.log").string()});
  EXPECT_EQ(damaged.exit_code, 0) << damaged.err;
  EXPECT_EQ(damaged.out.rfind("WARNING: ", 0), 0u) << damaged.out;
  EXPECT_TRUE(has(damaged.out, "that murvendi does not write were passed over")) << damaged.out;

  // A run log beside murvendi as well, where a night goes when the
  // configured one cannot be used: it is read when it holds the later night.
  fs::path fallback = name_beside_program(fs::canonical(murvendi).string(), "LOG");
  const struct {
    const char* start;  // of the night in the log beside murvendi; "" for a log without a night
    bool read;
  } fallbacks[] = {{"04:30:00 AM 01/01/99:", true}, {"04:30:00 AM 01/01/00:", false}, {"", false}};
  for (const auto& f : fallbacks) {
    SCOPED_TRACE(f.start);
    write_file(fallback, *f.start ? std::string(f.start) + "\r\nRunning MURVENDI v1.01  (C)  (Config: MURVENDI.CFG)...\r\n"
                                    "...ERROR: Can't open/create " + logs.string() + "/MURVENDI.LOG...\r\n"
                                    "...nothing to steal today...\r\n...done.\r\n\r\n"
                                  : std::string("\r\n"));
    Ran chosen = run_in_bin(lone, {"last-night"});
    if (f.read) {
      EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
      EXPECT_TRUE(has(chosen.out, fallback.filename().string() + " (lines 1 to 5, night 1 of the log)")) << chosen.out;
      EXPECT_TRUE(has(chosen.out, "the latest night is in the run log beside murvendi")) << chosen.out;
      EXPECT_TRUE(has(chosen.out, "could not be used: this night went to the log beside murvendi")) << chosen.out;
    } else {
      EXPECT_EQ(chosen.exit_code, 3) << chosen.err;
      EXPECT_TRUE(has(chosen.out, "MURVENDI.LOG (lines ")) << chosen.out;
      EXPECT_TRUE(has(chosen.out, "night 4 of the log")) << chosen.out;
      EXPECT_FALSE(has(chosen.out, "WARNING: ")) << chosen.out;
    }
  }
}

}  // namespace
}  // namespace murvendi::testing

#endif  // MURVENDI_TOOL_EXE
