// A night killed at every one of its file operations, of any kind: the
// fault-injecting Env "crashes" there (throws what no part of the program
// catches, and touches no file again), leaving the files as the operations
// so far left them. The next run's recovery must then find the game exactly
// as it was before the night or exactly as the night leaves it, byte for
// byte, and running the night again must give one clean night or two.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "log/run_log_texts.h"
#include "support/fault_env.h"
#include "support/fault_games.h"
#include "support/game_builder.h"

namespace murvendi::testing {
namespace {

using Files = std::map<std::string, std::string>;

std::string program_dir_name(const fs::path& root) { return game_dir(root).string() + "\\"; }

// The game's files after a night run on them (the run log lies outside).
Files after_night(const fs::path& root, const NightSetup& setup) {
  NightResult r = run_night_in(root, setup);
  EXPECT_EQ(r.exit_code, 0) << (r.console.empty() ? "" : r.console.back());
  return snapshot_files(game_dir(root));
}

class Crash : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Crash, AKilledNightLeavesTheGameAsBeforeOrAsAfter) {
  const FaultGame g = fault_games()[GetParam()];
  // The game before, after one clean night and after two.
  TempDir clean;
  lay_out(clean.path(), g);
  const Files before = snapshot_files(game_dir(clean.path()));
  const Files once = after_night(clean.path(), g.setup);
  const Files twice = after_night(clean.path(), g.setup);
  ASSERT_NE(before, once);

  std::size_t as_before = 0, as_after = 0, with_journal = 0;
  for (std::uint64_t k = 1;; ++k) {
    TempDir dir;
    lay_out(dir.path(), g);
    ScratchEnv scratch;
    FaultEnv env(&scratch);
    env.crash_at(k);
    bool crashed = false;
    try {
      run_night_on(dir.path(), g.setup, scratch, env);
    } catch (const murvendi::Crash&) {
      crashed = true;
    }
    if (!crashed) {
      EXPECT_GT(k, 1u);
      break;
    }
    const Files killed = snapshot_files(game_dir(dir.path()));

    // The next run's recovery, on its own.
    ScratchEnv next;
    Recovery outcome = Recovery::None;
    JournalStatus s = recover_journal(next, program_dir_name(dir.path()), JournalOptions{}, &outcome);
    ASSERT_EQ(s.error, 0) << "crash at operation " << k << ": " << s.what;
    const Files recovered = snapshot_files(game_dir(dir.path()));
    bool was_before = recovered == before, was_after = recovered == once;
    ASSERT_TRUE(was_before || was_after) << "crash at operation " << k << " of " << g.name
                                         << " left the game neither as before nor as after the night";
    if (outcome == Recovery::Completed) {
      EXPECT_TRUE(was_after) << k;
    }
    as_before += was_before;
    as_after += was_after;

    // Running the night again: one clean night, or two.
    EXPECT_EQ(after_night(dir.path(), g.setup), was_before ? once : twice) << "crash at operation " << k;

    // Where the killed night left a journal, the next night completes or
    // drops it itself, says so, and ends as above.
    if (killed.count(JOURNAL_NAME) != 0) {
      ++with_journal;
      replace_files(game_dir(dir.path()), killed);
      NightResult r = run_night_in(dir.path(), g.setup);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(snapshot_files(game_dir(dir.path())), was_before ? once : twice) << "crash at operation " << k;
      EXPECT_TRUE(has_line(r.log, outcome == Recovery::Completed ? JOURNAL_COMPLETED_LINE : JOURNAL_INCOMPLETE_LINE))
          << "crash at operation " << k;
    }
  }
  // Both ends were met: the journal's commit lies inside the night.
  EXPECT_GT(as_before, 0u);
  EXPECT_GT(as_after, 0u);
  EXPECT_GT(with_journal, 0u);
  std::printf("%s: %zu kill points, %zu as before, %zu as after, %zu with a journal left\n", g.name.c_str(),
              as_before + as_after, as_before, as_after, with_journal);
}

INSTANTIATE_TEST_SUITE_P(Nights, Crash, ::testing::Range<std::size_t>(0, fault_games().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return fault_games()[info.param].name;
                         });

}  // namespace
}  // namespace murvendi::testing
