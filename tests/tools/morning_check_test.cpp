// The morning after, through the built programs: last-night fails for a
// night that never reached the run log and names a journal a killed night
// left; history reads a rotated, gzipped log with every night in order.

#include <gtest/gtest.h>

#if defined(MURVENDI_TOOL_EXE) && !defined(_WIN32)

#include <algorithm>
#include <string>

#include "runlog/log_files.h"
#include "journal/journal_file.h"
#include "support/game_builder.h"
#include "support/games.h"
#include "support/shell_run.h"
#include "tool_runner.h"
#include "support/text_search.h"

namespace murvendi::testing {
namespace {

// murvendi and murvendi-tool side by side, a game and a run log directory.
struct Board {
  TempDir dir;
  fs::path bin = dir.path() / "bin", game = dir.path() / "game", logs = dir.path() / "logs";
  fs::path murvendi = bin / "murvendi", tool_exe = bin / "murvendi-tool";
  Board() {
    fs::create_directories(bin);
    fs::create_directories(logs);
    fs::copy_file(MURVENDI_EXE, murvendi);
    fs::copy_file(MURVENDI_TOOL_EXE, tool_exe);
    write_game(game, raid_game());
    config("");
  }
  void config(const std::string& more) const {
    write_file(bin / "murvendi.cfg", "QXPATH=" + game.string() + "\r\nLOGPATH=" + logs.string() + "\r\n" + more);
  }
  int night(const std::string& prefix = "") const {
    return run_shell(prefix + program_command(murvendi) + " ! > /dev/null 2>&1");
  }
  Ran tool(const std::vector<std::string>& args) const { return run_program(tool_exe, dir, args); }
};

TEST(MorningCheck, ANightThatStoppedAtItsConfigurationFailsTheCheckWithTheAge) {
  Board b;
  // The log's last night, days ago; tonight's stops at a line of the
  // configuration, before its run log is opened.
  write_file(b.logs / "MURVENDI.LOG", "04:30:00 AM 12/22/38:\r\nRunning MURVENDI v1.01  (C)  (Config: MURVENDI.CFG)...\r\n"
                                      "...nothing to steal today...\r\n...done.\r\n\r\n");
  b.config("ACTIVATIONRATE=fifty\r\n");
  EXPECT_EQ(b.night(), 1);
  Ran check = b.tool({"last-night", b.logs.string()});
  EXPECT_EQ(check.exit_code, 4) << check.out << check.err;
  EXPECT_TRUE(has(check.out, "  age:        TOO OLD: it started ")) << check.out;
  EXPECT_TRUE(has(check.out, " ago, more than 26 hours (--max-age)")) << check.out;
  EXPECT_TRUE(has(check.out, "  finished:   yes")) << "the old night itself was fine: " << check.out;
  // The wrapper's status line is part of the check.
  write_file(b.dir.path() / "status.txt", "2027-01-01 04:30:00 exit 0: the night ran to its end\n"
                                          "2027-01-02 04:30:00 exit 1: murvendi stopped on its own\n");
  Ran status = b.tool({"last-night", b.logs.string(), "--max-age", "0", "--status",
                       (b.dir.path() / "status.txt").string()});
  EXPECT_EQ(status.exit_code, 5) << status.out;
  EXPECT_TRUE(has(status.out, "  status:     2027-01-02 04:30:00 exit 1: murvendi stopped on its own (not a success).\n"))
      << status.out;
  Ran no_status = b.tool({"last-night", b.logs.string(), "--max-age", "0", "--status",
                          (b.dir.path() / "none.txt").string()});
  EXPECT_EQ(no_status.exit_code, 5) << no_status.out;
  // A night that ran now passes.
  b.config("");
  EXPECT_EQ(b.night(), 0);
  write_file(b.dir.path() / "status.txt", "2027-01-02 04:30:00 exit 0: the night ran to its end\n");
  Ran fine = b.tool({"last-night", "--status", (b.dir.path() / "status.txt").string()});
  EXPECT_EQ(fine.exit_code, 0) << fine.out << fine.err;
  EXPECT_FALSE(has(fine.out, "TOO OLD")) << fine.out;
}

TEST(MorningCheck, AKilledNightsJournalIsNamedWithWhatTheNextRunDoes) {
  if (run_shell("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace";
  Board b;
  // Killed at the first sync of its journal: the journal is on the disk,
  // the game not yet written.
  int code = b.night("strace -f -o /dev/null -e inject=fdatasync:signal=SIGKILL:when=1 ");
  ASSERT_NE(code, 0);
  ASSERT_TRUE(journal_waits(b.game));
  Ran check = b.tool({"last-night"});
  EXPECT_EQ(check.exit_code, 3) << check.out << check.err;
  EXPECT_TRUE(has(check.out, "  journal:    " + (fs::canonical(b.game) / JOURNAL_NAME).string() +
                                 " waits in the game directory: a night was interrupted")) << check.out;
  EXPECT_FALSE(has(check.out, " stole ")) << "never as if it happened: " << check.out;
  // The next night deals with it; the check then sees none.
  EXPECT_EQ(b.night(), 0);
  EXPECT_FALSE(has(b.tool({"last-night"}).out, "journal:"));
}

TEST(MorningCheck, HistoryReadsARotatedAndGzippedLogOldestFirst) {
  if (!tools::reads_gzip()) GTEST_SKIP() << "built without zlib";
  Board b;
  EXPECT_EQ(b.night(), 0);
  const std::string one = read_file(b.logs / "MURVENDI.LOG");
  // Four nights on four days, in three files as logrotate leaves them:
  // the oldest compressed, the newest two in the live log.
  auto on_day = [&](int day) {
    std::string text = one;
    std::size_t slash = text.find('/');
    text.replace(slash - 2, 5, "12/" + std::to_string(day));
    return text;
  };
  write_file(b.logs / "night.txt", on_day(19));
  ASSERT_EQ(run_shell("gzip -c " + quoted((b.logs / "night.txt").string()) + " > " +
                      quoted((b.logs / "MURVENDI.LOG.2.gz").string())), 0);
  fs::remove(b.logs / "night.txt");
  write_file(b.logs / "MURVENDI.LOG.1", on_day(20));
  write_file(b.logs / "MURVENDI.LOG", on_day(21) + on_day(22));
  Ran history = b.tool({"history", b.logs.string()});
  EXPECT_EQ(history.exit_code, 0) << history.err;
  std::size_t at = 0;
  for (int day = 19; day <= 22; ++day) {
    std::size_t next = history.out.find("-12-" + std::to_string(day), at);
    ASSERT_NE(next, std::string::npos) << "night of the " << day << "th in order: " << history.out;
    at = next;
  }
  EXPECT_TRUE(has(history.out, "4 nights: ")) << history.out;
  // Standard input, and the files named one by one, read the same nights.
  Ran piped = Ran{run_shell("cat " + quoted((b.logs / "MURVENDI.LOG").string()) + " | " +
                            program_command(b.tool_exe) + " history - > " + quoted((b.dir.path() / "p.txt").string())),
                  "", ""};
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_TRUE(has(read_file(b.dir.path() / "p.txt"), "2 nights: ")) << read_file(b.dir.path() / "p.txt");
  Ran named = b.tool({"history", (b.logs / "MURVENDI.LOG").string(), (b.logs / "MURVENDI.LOG.2.gz").string(),
                      "--csv", (b.dir.path() / "h.csv").string()});
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_TRUE(has(named.out, "3 nights: ")) << named.out;
  EXPECT_TRUE(has(named.out, "wrote 3 rows to " + (b.dir.path() / "h.csv").string())) << named.out;
  // A cut compressed log is told, not read as empty.
  std::string gz = read_file(b.logs / "MURVENDI.LOG.2.gz");
  write_file(b.dir.path() / "cut.gz", gz.substr(0, gz.size() / 2));
  Ran cut = b.tool({"history", (b.dir.path() / "cut.gz").string()});
  EXPECT_EQ(cut.exit_code, 1);
  EXPECT_TRUE(has(cut.err, "is damaged or cut gzip data")) << cut.err;
}


// A backup that a full disk or a failed sync stops reports it and leaves
// no folder; a restore stopped halfway says to run it again, which mends it.
TEST(MorningCheck, AFailedBackupLeavesNothingAndAStoppedRestoreIsMendedByRunningItAgain) {
  if (run_shell("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace";
  Board b;
  const fs::path dest = b.dir.path() / "backups";
  const std::string tool = program_command(b.tool_exe);
  const std::string out = " > " + quoted((b.dir.path() / "out.txt").string()) + " 2>&1";
  for (const char* fault : {"pwrite64:error=ENOSPC:when=3", "fdatasync:error=EIO:when=2"}) {
    int code = run_shell(std::string("strace -f -o /dev/null -e inject=") + fault + " " + tool + " backup " +
                         quoted(b.game.string()) + " " + quoted(dest.string()) + out);
    EXPECT_EQ(code, 1) << fault << ": " << read_file(b.dir.path() / "out.txt");
    EXPECT_TRUE(fs::is_empty(dest)) << fault;
  }
  Ran made = b.tool({"backup", b.game.string(), dest.string()});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const fs::path backup = made.out.substr(made.out.rfind('\n', made.out.size() - 2) + 1,
                                          made.out.size() - made.out.rfind('\n', made.out.size() - 2) - 2);
  const auto saved = snapshot_files(b.game);
  write_file(b.game / "QXGAME.LOG", "a later night");
  write_file(b.game / "QXUSER.DAT", std::string(sizeof(USERDATA), 'x'));
  // An arm64 program has no rename call of its own: renameat in its place.
  int code = run_shell("strace -f -o /dev/null -e inject=rename,renameat,renameat2:error=EIO:when=2 " + tool + " restore " +
                       quoted(backup.string()) + " " + quoted(b.game.string()) + out);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(has(read_file(b.dir.path() / "out.txt"), "run the restore again")) << read_file(b.dir.path() / "out.txt");
  Ran again = b.tool({"restore", backup.string(), b.game.string()});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(snapshot_files(b.game), saved);
}

}  // namespace
}  // namespace murvendi::testing

#endif
