// The night after one that was killed while writing its changes: when the
// recovery of the journal it left fails, the night goes no further. It must
// not run over a half-written game, and the journal stays for the next run.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hostdata/records.h"
#include "journal/journal_file.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "platform/scratch_env.h"
#include "log/run_log_texts.h"
#include "support/fault_env.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#include "text/format.h"

namespace murvendi::testing {
namespace {

using Files = std::map<std::string, std::string>;

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool is_journal(const std::string& name) { return ends_with(name, JOURNAL_NAME); }
bool is_game_file(const std::string& name) { return !is_journal(name) && !ends_with(name, "MURVENDI.LOG"); }

// The operations of a night on the files under root, as they stand.
std::vector<OpRecord> operations(const fs::path& root, const NightSetup& setup) {
  ScratchEnv scratch;
  FaultEnv env(&scratch);
  env.keep_journal = true;
  run_night_on(root, setup, scratch, env);
  return env.journal();
}

// Of the operations of kind op, the number (from 1) of the first that
// matches; 0 when none does.
template <class Match>
std::uint64_t first(const std::vector<OpRecord>& ops, FileOp op, Match match) {
  for (const OpRecord& r : ops) {
    if (r.op == op && match(r.name)) return r.nth;
  }
  return 0;
}

TEST(InterruptedNight, AFailedRecoveryEndsTheNextNightAndKeepsTheJournal) {
  const FaultGame g = fault_games().front();
  TempDir dir;
  lay_out(dir.path(), g);
  const Files before = snapshot_files(game_dir(dir.path()));
  const std::string log_before = read_file(dir.path() / "MURVENDI.LOG");
  const std::size_t lines_before = read_lines(dir.path() / "MURVENDI.LOG").size();

  // Killed at the first write to a game file: the journal is committed,
  // and no game file has been touched yet.
  const std::vector<OpRecord> clean = operations(dir.path(), g.setup);
  std::size_t kill = 0;
  while (kill < clean.size() && !(clean[kill].op == FileOp::Write && is_game_file(clean[kill].name))) ++kill;
  ASSERT_LT(kill, clean.size());
  replace_files(game_dir(dir.path()), before);
  write_file(dir.path() / "MURVENDI.LOG", log_before);
  {
    ScratchEnv scratch;
    FaultEnv env(&scratch);
    env.crash_at(kill + 1);
    EXPECT_THROW(run_night_on(dir.path(), g.setup, scratch, env), murvendi::Crash);
  }
  const Files killed = snapshot_files(game_dir(dir.path()));
  const std::string log_killed = read_file(dir.path() / "MURVENDI.LOG");
  const std::vector<std::string> log_lines = read_lines(dir.path() / "MURVENDI.LOG");
  const std::size_t lines_killed = log_lines.size();
  ASSERT_GE(lines_killed, lines_before + 3);
  // The night's two start lines and the game's, the same for the next one
  // (same clock, same game).
  const std::vector<std::string> start(log_lines.begin() + static_cast<std::ptrdiff_t>(lines_before),
                                         log_lines.begin() + static_cast<std::ptrdiff_t>(lines_before) + 3);
  ASSERT_EQ(killed.count(JOURNAL_NAME), 1u);

  // What the next night does first: it reads the journal, then (the journal
  // being committed) writes its records to the game files.
  const std::vector<OpRecord> next = operations(dir.path(), g.setup);
  replace_files(game_dir(dir.path()), killed);
  write_file(dir.path() / "MURVENDI.LOG", log_killed);

  struct {
    const char* what;
    FileOp op;
    std::uint64_t nth;
    int error;
    bool committed;  // the journal was found committed before the fault
  } cases[] = {
      {"the journal's first read", FileOp::Read, first(next, FileOp::Read, is_journal), E_READ_PAST_END, false},
      {"the first write to a game file", FileOp::Write, first(next, FileOp::Write, is_game_file), E_WRITE_FAILED,
       true},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.nth, 0u) << c.what;
    ScratchEnv scratch;
    FaultEnv env(&scratch);
    env.fail(c.op, c.nth, c.error);
    NightResult r = run_night_on(dir.path(), g.setup, scratch, env);
    EXPECT_TRUE(env.fired()) << c.what;
    EXPECT_EQ(r.exit_code, c.error) << c.what;
    ASSERT_FALSE(r.console.empty()) << c.what;
    EXPECT_EQ(r.console.back().rfind("Runtime error " + std::to_string(c.error) + ": ", 0), 0u)
        << c.what << ": " << r.console.back();
    ASSERT_GE(r.log.size(), lines_killed) << c.what;
    const std::vector<std::string> written(r.log.begin() + static_cast<std::ptrdiff_t>(lines_killed), r.log.end());
    // Nothing after the start lines but the stop's reason and, where the
    // journal is known to be committed, that the next run completes it.
    std::vector<std::string> expected = start;
    expected.push_back(c.committed ? stopped_committed_line(r.console.back()) : stopped_unwritten_line(r.console.back()));
    EXPECT_EQ(written, expected) << c.what;
    // The game files as the killed night left them, the journal among them
    // (a failed write writes nothing here).
    EXPECT_EQ(snapshot_files(game_dir(dir.path())), killed) << c.what;
    replace_files(game_dir(dir.path()), killed);
    write_file(dir.path() / "MURVENDI.LOG", log_killed);
  }
}

// A night whose write of the changes failed, and whose undoing failed too,
// leaves the game half written and says so; when the game is then played
// before the next night, that night does not pass over it: its line names
// the interrupted night and the files that hold its changes.
TEST(InterruptedNight, AHalfWrittenGamePlayedSinceIsNamedWithItsNightAndFiles) {
  const FaultGame g = fault_games().front();
  TempDir dir;
  lay_out(dir.path(), g);
  const Files before = snapshot_files(game_dir(dir.path()));
  const std::string log_before = read_file(dir.path() / "MURVENDI.LOG");
  const std::vector<OpRecord> clean = operations(dir.path(), g.setup);
  // The first game file written at the commit, and the write of the next one.
  std::string first_file;
  std::uint64_t second_write = 0;
  for (const OpRecord& r : clean) {
    if (r.op != FileOp::Write || !is_game_file(r.name)) continue;
    if (first_file.empty()) first_file = r.name;
    if (r.name != first_file) {
      second_write = r.nth;
      break;
    }
  }
  ASSERT_NE(second_write, 0u);
  replace_files(game_dir(dir.path()), before);
  write_file(dir.path() / "MURVENDI.LOG", log_before);
  // The undoing's first step is to open the first file again: fail that too.
  std::vector<OpRecord> failed;
  {
    ScratchEnv scratch;
    FaultEnv env(&scratch);
    env.keep_journal = true;
    env.fail(FileOp::Write, second_write, E_WRITE_FAILED);
    run_night_on(dir.path(), g.setup, scratch, env);
    failed = env.journal();
  }
  std::uint64_t undo_open = 0;
  bool past = false;
  for (const OpRecord& r : failed) {
    past = past || (r.op == FileOp::Write && r.nth == second_write);
    if (past && r.op == FileOp::Open && r.name == first_file) {
      undo_open = r.nth;
      break;
    }
  }
  ASSERT_NE(undo_open, 0u);
  replace_files(game_dir(dir.path()), before);
  write_file(dir.path() / "MURVENDI.LOG", log_before);
  ScratchEnv scratch;
  FaultEnv env(&scratch);
  env.fail(FileOp::Write, second_write, E_WRITE_FAILED);
  env.also_fail(FileOp::Open, undo_open, E_TOO_MANY_OPEN);
  NightResult r = run_night_on(dir.path(), g.setup, scratch, env);
  EXPECT_EQ(r.exit_code, E_WRITE_FAILED);
  ASSERT_GE(r.console.size(), 3u);
  const std::string reason = r.console[r.console.size() - 3];
  EXPECT_EQ(reason.rfind("Runtime error 101: cannot write ", 0), 0u) << reason;
  // (Cut to a text's capacity, as every run-log line is, where the paths
  // are long.)
  EXPECT_EQ(r.console[r.console.size() - 2],
            cut(stopped_half_written_line(reason, "cannot open " + name_as_found(first_file) + " for update")));
  EXPECT_EQ(r.console.back(), HALF_WRITTEN_ADVICE_LINE);
  ASSERT_GE(r.log.size(), 2u);
  EXPECT_EQ(r.log[r.log.size() - 2], r.console[r.console.size() - 2]);
  EXPECT_EQ(r.log.back(), HALF_WRITTEN_ADVICE_LINE);
  const std::string night = r.log[lines_of(log_before).size()];  // its start line, "03:15:42 AM 12/22/26:"
  ASSERT_EQ(snapshot_files(game_dir(dir.path())).count(JOURNAL_NAME), 1u);

  // Played before the next night: one line in the game log.
  const fs::path game_log = game_dir(dir.path()) / QXGAME_LOG;
  write_file(game_log, read_file(game_log) + "a player came by\r\n");
  NightResult next = run_night_in(dir.path(), g.setup);
  EXPECT_EQ(next.exit_code, 0);
  const std::string holding = first_file.substr(first_file.find_last_of("/\\") + 1);
  const std::string named = cut(outdated_half_written_line(night.substr(0, night.size() - 1), holding));
  EXPECT_TRUE(has_line(next.log, named)) << "the line names the night and " << holding;
  EXPECT_TRUE(has_line(next.console, named));
  EXPECT_FALSE(has_line(next.log, JOURNAL_OUTDATED_LINE));
}

}  // namespace
}  // namespace murvendi::testing
