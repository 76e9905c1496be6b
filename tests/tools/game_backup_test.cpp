// Backups of a game and their restore: every file, byte for byte, into a
// folder that only ever exists whole, and back only over the same game.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "backup/game_backup.h"
#include "platform/scratch_env.h"
#include "support/game_builder.h"
#include "command/tool_files.h"
#include "support/text_search.h"

namespace murvendi::tools {
namespace {

using testing::TempDir;
using testing::has;
using testing::snapshot_files;
using testing::write_file;
namespace tfs = testing::fs;

// Sorted because a directory is listed in no fixed order. Names with a leading dot are listed too,
// so a leftover .partial folder would show up.
std::vector<std::string> names_in(const tfs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : tfs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Board {
  // Must stay the first member: game and backups are built from its path, and members are
  // initialised in the order they are declared.
  TempDir dir;
  tfs::path game = dir.path() / "quexar";
  tfs::path backups = dir.path() / "backups";
  ScratchEnv env;
  Board() {
    testing::write_game(game, testing::basic_game());
    env.clock = ClockReading{2027, 1, 2, 4, 30, 5, 0};
  }
  // Runs a real restore and returns the message of the ToolError that refused it, or an empty text
  // if it went through, in which case the game has been overwritten.
  std::string restore_problem(const tfs::path& from) {
    std::ostringstream out;
    try {
      restore_backup(from, game, out);
    } catch (const ToolError& e) {
      return e.message;
    }
    return "";
  }
};

TEST(GameBackup, CopiesEveryFileIntoANewFolderNamedByTheGameAndTheTime) {
  Board b;
  write_file(b.game / "MURVENDI.JNL", "a killed night's journal");
  tfs::create_directories(b.game / "screens");
  write_file(b.game / "screens" / "WELCOME.ANS", "the game's own file");
  std::ostringstream out;
  tfs::path made = take_backup(b.game, b.backups, b.env, out);
  // The backups folder did not exist before the call, so take_backup has to create it. The
  // expected path is made canonical because the temporary directory may be reached through a
  // symbolic link.
  EXPECT_EQ(made, tfs::canonical(b.backups) / "quexar-20270102-043005");
  EXPECT_EQ(snapshot_files(made), snapshot_files(b.game));
  EXPECT_EQ(testing::read_file(made / "screens" / "WELCOME.ANS"), "the game's own file");
  EXPECT_TRUE(has(out.str(), "MURVENDI.JNL: the journal of an interrupted night, copied")) << out.str();
  // The last line is the folder, for scripts.
  EXPECT_TRUE(out.str().ends_with("\n" + made.string() + "\n")) << out.str();
  EXPECT_EQ(names_in(b.backups), std::vector<std::string>{"quexar-20270102-043005"}) << "nothing half-made is left";
}

// The empty journal that every finished night leaves is copied and put
// back like any file, and named by neither.
TEST(GameBackup, AnEmptyJournalIsNoInterruptedNight) {
  Board b;
  write_file(b.game / "MURVENDI.JNL", "");
  std::ostringstream out, told;
  tfs::path made = take_backup(b.game, b.backups, b.env, out);
  EXPECT_TRUE(tfs::exists(made / "MURVENDI.JNL"));
  EXPECT_FALSE(has(out.str(), "MURVENDI.JNL")) << out.str();
  // Changes the game after the backup, so that the restore has something to put back.
  write_file(b.game / "QXUSER.DAT", std::string(2 * sizeof(USERDATA), 'x'));
  restore_backup(made, b.game, told);
  EXPECT_FALSE(has(told.str(), "MURVENDI.JNL")) << told.str();
  // The journal is there again with no bytes: an empty one comes back from the backup and is not
  // left out as a leftover.
  EXPECT_EQ(tfs::file_size(b.game / "MURVENDI.JNL"), 0u);
}

TEST(GameBackup, NeverReusesAFolderAndNeverLiesInsideTheGame) {
  Board b;
  std::ostringstream out;
  // Takes the name that the clock's present second would give, which forces the wait: 04:30:05 is
  // occupied, so the backup becomes 043006.
  tfs::create_directories(b.backups / "quexar-20270102-043005");
  write_file(b.backups / "quexar-20270102-043005" / "KEEP", "an older backup");
  // The clock moves on only by the tool's own wait for the next second.
  tfs::path made = take_backup(b.game, b.backups, b.env, out);
  EXPECT_EQ(b.env.sleeps, std::vector<unsigned>{1000});
  EXPECT_EQ(made.filename(), "quexar-20270102-043006");
  EXPECT_EQ(testing::read_file(b.backups / "quexar-20270102-043005" / "KEEP"), "an older backup");
  try {
    take_backup(b.game, b.game / "backups", b.env, out);
    // ADD_FAILURE does not leave the test, so the check below for files left in the game still
    // runs.
    ADD_FAILURE() << "a backup inside the game";
  } catch (const ToolError& e) {
    EXPECT_TRUE(has(e.message, "must not lie inside the game directory")) << e.message;
  }
  // An empty folder may remain after the refusal; what must not be there is anything copied into
  // it.
  EXPECT_FALSE(tfs::exists(b.game / "backups") && !tfs::is_empty(b.game / "backups"));
}

TEST(GameRestore, PutsTheBackupBackAndRemovesTheGamesWaitingJournal) {
  Board b;
  std::ostringstream out;
  const auto before = snapshot_files(b.game);
  tfs::path made = take_backup(b.game, b.backups, b.env, out);
  // A night changed the game and was killed while writing.
  write_file(b.game / "QXUSER.DAT", std::string(2 * sizeof(USERDATA), 'x'));
  // Written after the backup was taken, so the backup has no such file, and the comparison with
  // the first snapshot holds only if the restore deletes it.
  write_file(b.game / "MURVENDI.JNL", "the journal of the game that is replaced");
  std::ostringstream told;
  restore_backup(made, b.game, told);
  EXPECT_EQ(snapshot_files(b.game), before) << "the journal is gone, every file as it was";
  EXPECT_TRUE(has(told.str(), "MURVENDI.JNL: the journal of an interrupted night in the game was removed"))
      << told.str();
  // Counts the files put back from the backup; the removed journal is not among them. The number
  // depends on how many files write_game makes for basic_game.
  EXPECT_TRUE(has(told.str(), "restored 9 files from ")) << told.str();
}

// Each case spoils one thing in a good backup or in the game, and the refusal must come before the
// first file is copied.
TEST(GameRestore, RefusesWhatIsNoWholeBackupOfThisGameAndLeavesTheGameAlone) {
  struct Case {
    const char* what;
    void (*spoil)(const tfs::path& backup, const tfs::path& game);
    const char* says;
  };
  const Case cases[] = {
      {"a record file missing", [](const tfs::path& bk, const tfs::path&) { tfs::remove(bk / "QXSECT.DAT"); },
       "it has no QXSECT.DAT"},
      {"a cut record file",
       [](const tfs::path& bk, const tfs::path&) { tfs::resize_file(bk / "QXUSER.DAT", sizeof(USERDATA) + 3); },
       "not whole records"},
      {"a file the backup lacks",
       [](const tfs::path&, const tfs::path& game) { write_file(game / "NEWER.DAT", "x"); },
       "holds files that the backup"},
  };
  for (const Case& c : cases) {
    Board b;
    std::ostringstream out;
    tfs::path made = take_backup(b.game, b.backups, b.env, out);
    // Makes the game differ from its backup. Without this, a restore that copied some files before
    // refusing could leave the same bytes and go unnoticed.
    write_file(b.game / "QXGAME.LOG", "a later night's lines");
    c.spoil(made, b.game);
    // Taken after the spoiling, since one of the cases adds a file to the game itself.
    const auto game = snapshot_files(b.game);
    // The second call is made only when the expectation fails, to show the message, and it tries
    // the restore once more.
    EXPECT_TRUE(has(b.restore_problem(made), c.says)) << c.what << ": " << b.restore_problem(made);
    EXPECT_EQ(snapshot_files(b.game), game) << c.what;
  }
  Board b;
  // The folder is empty and so lacks the record files as well, yet the message must call it
  // unfinished: the name with .partial is what gives it away.
  tfs::create_directories(b.backups / ".quexar-20270102-043005.partial");
  EXPECT_TRUE(has(b.restore_problem(b.backups / ".quexar-20270102-043005.partial"), "unfinished backup"));
}

}  // namespace
}  // namespace murvendi::tools
