// The start-up checks: the run log secured (or the fallback beside the
// program), the start lines, the host check, the game log's two lines, and
// the requested home sector.

#include "run/startup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "base/stop.h"
#include "hostdata/records.h"
#include "platform/env.h"
#include "platform/scratch_env.h"
#include "run/night.h"
#include "support/game_builder.h"
#include "support/games.h"

namespace murvendi {
namespace {

// The start of the night as run_night has it: the lock, CHECK_PATHES, the
// recovery and the game log's signature.
void start_night(Night& run) {
  // The lock comes first, so a night that cannot get it stops before it has written anything. The
  // result is kept in the Night and held as long as the Night keeps it.
  run.game_lock = lock_game(run.game);
  // This settles which log file is used and may change LOGPATH to the fallback. It has to precede
  // the recovery and the signature, which are both handed the same log.
  run.journal.night = CHECK_PATHES(run.log, run.game, run.options.CFG_EXT);
  recover_interrupted_night(run.journal, run.game, run.log);
  // Signing comes last, so a stop in one of the earlier steps leaves the game log exactly as it
  // was. The tests for unusable logs and for a missing game check this.
  sign_game_log(run.game, run.log);
}

using testing::fs::exists;
using testing::read_file;
using testing::read_lines;
using testing::TempDir;

// Belongs to the fixture's clock, 1995-12-21 21:15:03. Hours are shown on a 12-hour dial, and the
// year is shown twelve ahead: 1995 becomes 07, as 2026 becomes 38 in the game-log test.
const std::string START_LINE = "09:15:03 PM 12/21/07:";
const std::string RUNNING = "Running MURVENDI v1.01  (C) 2026 MURVENDI contributors  (Config: MURVENDI.CFG)...";

// A run whose configuration has been read: game in root/game, log named as given.
struct Fixture {
  // The order of these members matters. run is built from env, so env must come before it.
  // Destruction goes the other way, so run goes first and the directory outlives everything that
  // works in it.
  TempDir root;
  ScratchEnv env;
  Night run{env};
  std::string game;

  explicit Fixture(bool with_game = true) {
    // Ends in a backslash on every platform, the form in which the reader hands over a directory.
    // File names are appended to it directly, as in the expected "QXCFIG.DAT" error.
    game = testing::game_dir(root.path()).string() + "\\";
    if (with_game) testing::write_game(testing::game_dir(root.path()), testing::basic_game(20));
    env.clock = {1995, 12, 21, 21, 15, 3, 50};
    // The fallback log is looked for in the program's directory. Here that is root, so the
    // fallback is the same file that log() names.
    env.program = (root.path() / "MURVENDI.EXE").string();
    // No configuration is read in these tests, so the path is set in both places that hold it, the
    // settings and the game.
    run.cfg.QXPATH = run.game.QXPATH = game;
    run.log.LOGPATH = root.path().string() + "\\MURVENDI.LOG";
  }
  // Runs the start of the night; the stop code, or 0.
  int check_pathes() {
    // Only a Stop is turned into a code. An exception of an unrelated type passes through and
    // fails the test instead of being taken for a result.
    try {
      start_night(run);
    } catch (const Stop& s) {
      return s.code;
    }
    return 0;
  }
  testing::fs::path log() const { return root.path() / "MURVENDI.LOG"; }
  // The run log's line naming the game as found on disk.
  std::string game_line() const {
    // canonical resolves the path on disk and throws when it does not exist. A test that calls
    // this without writing a game must create the directory first.
    return "...game directory: " + testing::fs::canonical(testing::game_dir(root.path())).string();
  }
  testing::fs::path game_log() const { return testing::game_dir(root.path()) / QXGAME_LOG; }
};

TEST(CheckPathes, CreatesAMissingLogAndWritesTheStartLines) {
  Fixture f;
  ASSERT_FALSE(exists(f.log()));
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_EQ(read_lines(f.log()), (std::vector<std::string>{START_LINE, RUNNING, f.game_line()}));
  EXPECT_EQ(f.env.console, (std::vector<std::string>{START_LINE, RUNNING})) << "the game's line is the log's only";
  // The stamp stays in the log's clock after the start lines are written, split into the same time
  // and date that START_LINE shows.
  EXPECT_EQ(f.run.log.clock.LTIME, "09:15:03 PM");
  EXPECT_EQ(f.run.log.clock.LDATE, "12/21/07");
}

TEST(CheckPathes, AppendsToAnExistingLog) {
  Fixture f;
  testing::write_file(f.log(), "earlier run\r\n\r\n");
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_EQ(read_lines(f.log()), (std::vector<std::string>{"earlier run", "", START_LINE, RUNNING, f.game_line()}));
}

TEST(CheckPathes, StartLineNamesTheExtension) {
  Fixture f;
  // An empty extension still leaves the dot, so the name reads "MURVENDI." and no default is put
  // in its place.
  f.run.options.CFG_EXT = "";
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_EQ(read_lines(f.log()).at(1),
            "Running MURVENDI v1.01  (C) 2026 MURVENDI contributors  (Config: MURVENDI.)...");
}

TEST(CheckPathes, FallsBackToALogBesideTheProgram) {
  Fixture f;
  // The directory "nodir" is never created, so the log can be neither opened nor created there.
  const std::string rejected = f.root.path().string() + "\\nodir\\MURVENDI.LOG";
  f.run.log.LOGPATH = rejected;
  const std::string fallback = (f.root.path() / "MURVENDI.LOG").string();
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_EQ(f.run.log.LOGPATH, fallback);
  EXPECT_EQ(f.env.console, (std::vector<std::string>{
                               "ERROR: Can't open/create " + rejected + ",",
                               "       trying " + fallback + "...",
                               START_LINE,
                               RUNNING,
                           }));
  // The rejected name can be logged only once a usable log exists, so its error line follows the
  // start lines in the fallback. On the console the same failure comes before them, at the moment
  // it happens.
  EXPECT_EQ(read_lines(f.log()), (std::vector<std::string>{
                                     START_LINE,
                                     RUNNING,
                                     "...ERROR: Can't open/create " + rejected + "...",
                                     f.game_line(),
                                 }));
}

TEST(CheckPathes, ARunLogNameBeyond255CharactersIsUsedWhole) {
  // The longest directory a configuration line can name (the line keeps 255
  // characters, "LOGPATH=" among them) and the log's name after it come to
  // more than 255 characters. The log is the file of the full name, not of
  // a name cut short, and no fallback is needed.
#ifdef _WIN32
  GTEST_SKIP() << "Windows opens paths of up to 259 characters only";
#endif
  TempDir root;
  testing::write_game(testing::game_dir(root.path()), testing::raid_game());
  // "LOGPATH=" takes 8 of the 255 characters and leaves 247 for the directory. The loop adds
  // pieces of 51, a slash and 50 letters, until at most 51 are missing, and the last piece fills
  // the rest. A root of 20 characters lacks 227, then 176, 125, 74 and 23, so the last piece is a
  // slash and 22 letters. Short pieces keep each directory name within file-system limits.
  std::string dir = root.path().string();
  while (255 - 8 - dir.size() > 51) dir += "/" + std::string(50, 'L');
  dir += "/" + std::string(255 - 8 - dir.size() - 1, 'L');
  ASSERT_EQ(("LOGPATH=" + dir).size(), 255u);
  testing::fs::create_directories(dir);

  testing::NightSetup setup;
  setup.config_lines = "LOGPATH=" + dir + "\r\n";
  // Without this a log could already stand in root, and the check at the end that no fallback was
  // made there would fail.
  setup.create_log = false;
  testing::NightResult r = testing::run_night_in(root.path(), setup);
  EXPECT_EQ(r.exit_code, 0);
  std::string upper = dir;
  // toupper is defined only for values of unsigned char and EOF, so a path byte above 127 has to
  // be converted before the call.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // 247 characters of directory and 13 of "\MURVENDI.LOG" come to 260.
  EXPECT_GT((upper + "\\MURVENDI.LOG").size(), 255u);
  EXPECT_EQ(r.console.at(3), "LogPath: " + upper + "\\");
  std::vector<std::string> log = read_lines(dir + "/MURVENDI.LOG");
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], r.console.at(4));  // the start line
  EXPECT_EQ(log[1], RUNNING);
  EXPECT_EQ(log[log.size() - 2], "...done.");
  // A name cut at 255 characters would leave a file with a shortened name in this directory, so
  // the listing must hold the full name and nothing else.
  std::vector<std::string> files;
  for (const auto& e : testing::fs::directory_iterator(dir)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"MURVENDI.LOG"});
  EXPECT_FALSE(exists(root.path() / "MURVENDI.LOG")) << "no fallback";
}

TEST(CheckPathes, ReadOnlyLogIsRejected) {
  Fixture f;
  // The read-only log needs a directory of its own. In root it would be the same file as the
  // fallback, and the two could not be told apart.
  testing::fs::create_directory(f.root.path() / "logs");
  const auto ro = f.root.path() / "logs" / "MURVENDI.LOG";
  testing::write_file(ro, "old\r\n");
  testing::fs::permissions(ro, testing::fs::perms::owner_read | testing::fs::perms::group_read);
  f.run.log.LOGPATH = ro.string();
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_EQ(f.run.log.LOGPATH, f.log().string());
  EXPECT_EQ(read_file(ro), "old\r\n");
  // Two start lines, the error that names the rejected log, and the game's line.
  EXPECT_EQ(read_lines(f.log()).size(), 4u);
}

TEST(CheckPathes, BothLogsUnusableStopsWithOne) {
  Fixture f;
  f.run.log.LOGPATH = f.root.path().string() + "\\nodir\\MURVENDI.LOG";
  // The fallback's directory is missing too, so no log can be opened. The run stops with code 1
  // before any start line, and the console ends with the fallback's own error, marked by "!"
  // instead of "...".
  f.env.program = f.root.path().string() + "/nobin/MURVENDI.EXE";
  EXPECT_EQ(f.check_pathes(), 1);
  ASSERT_EQ(f.env.console.size(), 3u);
  EXPECT_EQ(f.env.console[2], "ERROR: Can't open/create " + f.root.path().string() + "/nobin/MURVENDI.LOG!");
  EXPECT_FALSE(exists(f.log()));
  EXPECT_EQ(read_file(f.game_log()), "");  // nothing reached the game log
}

TEST(CheckPathes, MissingGameStopsAfterTheStartLines) {
  Fixture f(/*with_game=*/false);
  // The directory exists but has no QXCFIG.DAT. The lock does not stop the night over that: the
  // start lines and the game's line are written, and the host check then ends it with code 1.
  testing::fs::create_directories(testing::game_dir(f.root.path()));
  testing::write_file(f.game_log(), "game log\r\n");
  const std::string error = "...ERROR: Can't find QUEXAR (" + f.game + "QXCFIG.DAT)...";
  EXPECT_EQ(f.check_pathes(), 1);
  EXPECT_EQ(read_lines(f.log()), (std::vector<std::string>{START_LINE, RUNNING, f.game_line(), error}));
  EXPECT_EQ(f.env.console, (std::vector<std::string>{START_LINE, RUNNING, error}));
  EXPECT_EQ(read_file(f.game_log()), "game log\r\n");
}

TEST(CheckPathes, GameLogLinesByteForByte) {
  Fixture f;
  testing::write_file(f.game_log(), "before\r\n");
  // Five past midnight is written as 00:05:09 AM, not as 12. The signature is appended after
  // whatever the log held, and its colour codes and the three spaces before the colon are part of
  // the expected bytes.
  f.env.clock = {2026, 3, 5, 0, 5, 9, 0};
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_EQ(read_file(f.game_log()),
            "before\r\n"
            "\x1b[0;32m\r\n"
            "00:05:09 AM 03/05/38   :\x1b[0;34m MURVENDI v1.01 ran\x1b[0m\r\n");
}

TEST(CheckPathes, GameLogIsNeverCreated) {
  Fixture f;
  // A missing game log is no error. The night goes on with code 0, creates no file, and adds no
  // line about it to the run log, which keeps its usual three.
  testing::fs::remove(f.game_log());
  EXPECT_EQ(f.check_pathes(), 0);
  EXPECT_FALSE(exists(f.game_log()));
  EXPECT_EQ(read_lines(f.log()).size(), 3u);
}

struct MurvsekCase {
  std::uint16_t requested;
  // The sector left in the options after the check, where 0 means that the home is not moved.
  std::uint16_t kept;
  bool message;
};

// 20 is the last valid sector and 21 the first beyond it. Sector 1 also comes back as 0, but
// without a message: the race already lives there, so nothing is wrong with the request and there
// is nothing to move.
TEST(CheckMurvsek, RequestedSector) {
  // The universe has 20 sectors; the race lives in sector 1.
  const MurvsekCase cases[] = {
      {20, 20, false}, {21, 0, true}, {5000, 0, true}, {1, 0, false}, {2, 2, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    // CHECK_PATHES is not run here, so the log is created by hand and can be read back in the
    // cases where no line is written.
    testing::write_file(f.log(), "");
    // The check may read the game but must not change it, whether the sector is accepted or
    // refused.
    auto before = testing::snapshot_files(testing::game_dir(f.root.path()));
    f.run.options.MURVSEK = c.requested;
    f.run.options.MURVSEK = CHECK_MURVSEK(f.run.game, f.run.log, f.run.options.MURVSEK);
    EXPECT_EQ(f.run.options.MURVSEK, c.kept) << c.requested;
    const std::vector<std::string> lines =
        c.message ? std::vector<std::string>{"...new Murvendi-sectornumber invalid, sector not changed..."}
                  : std::vector<std::string>{};
    EXPECT_EQ(read_lines(f.log()), lines) << c.requested;
    EXPECT_EQ(f.env.console, lines) << c.requested;
    EXPECT_EQ(testing::snapshot_files(testing::game_dir(f.root.path())), before);
  }
}

TEST(CheckMurvsek, UnreadableGameConfigurationIsARuntimeError) {
  Fixture f;
  testing::write_file(testing::game_dir(f.root.path()) / QXCFIG_DAT, std::string(100, '\0'));  // shorter than a record
  f.run.options.MURVSEK = 5;
  try {
    f.run.options.MURVSEK = CHECK_MURVSEK(f.run.game, f.run.log, f.run.options.MURVSEK);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, 100);
  }
  // Now the file is missing altogether, which gives error 2 instead of 100. The first call threw
  // before its assignment was made, so MURVSEK still holds 5 and the second call has a sector to
  // check.
  testing::fs::remove(testing::game_dir(f.root.path()) / QXCFIG_DAT);
  try {
    f.run.options.MURVSEK = CHECK_MURVSEK(f.run.game, f.run.log, f.run.options.MURVSEK);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, 2);
  }
}


// The night and the operator's tools: a tool that reads the game for a few
// of the night's waits, or for longer than the night waits. The waits only
// move the test's clock.
struct ToolReading : ScratchEnv {
  std::unique_ptr<FileLock> tool;
  unsigned lets_go_after = 0;  // the night's waits; 0: never
  void sleep_ms(unsigned ms) override {
    ScratchEnv::sleep_ms(ms);
    // The base class has already recorded this wait, so the size counts it as well. With 3 the
    // lock is dropped during the third wait. The size is never 0 at this point, so 0 keeps the
    // lock to the end.
    if (sleeps.size() == lets_go_after) tool.reset();
  }
};

TEST(CheckPathes, ANightWaitsForTheToolsThenGoesOnOrGivesUpAfterTenMinutes) {
  for (unsigned lets_go_after : {3u, 0u}) {
    TempDir root;
    testing::write_game(testing::game_dir(root.path()), testing::basic_game(20));
    ToolReading env;
    env.clock = {1995, 12, 21, 21, 15, 3, 50};
    env.program = (root.path() / "MURVENDI.EXE").string();
    env.lets_go_after = lets_go_after;
    const std::string game = testing::game_dir(root.path()).string() + "\\";
    // The tool's side is a real shared lock on the game's QXCFIG.DAT, taken before the night
    // starts. The game must therefore be written first, and the night's own attempt meets a file
    // that is truly held.
    ASSERT_EQ(Env::Default()->lock_shared(game + QXCFIG_DAT, &env.tool), 0);
    murvendi::Night run{env};
    run.cfg.QXPATH = run.game.QXPATH = game;
    run.log.LOGPATH = root.path().string() + "\\MURVENDI.LOG";
    int code = 0;
    try {
      start_night(run);
    } catch (const Stop& s) {
      code = s.code;
    }
    ASSERT_FALSE(env.console.empty());
    EXPECT_EQ(env.console[0], "...waiting for murvendi-tool to let go of the game in " + game + " (at most 10 minutes)...");
    unsigned waited = 0;
    for (unsigned ms : env.sleeps) waited += ms;
    if (lets_go_after != 0) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(env.sleeps.size(), 3u);
      // Each side has one line that the other lacks, the waiting line on the console and the
      // game-directory line in the log. Three lines on both sides thus mean that the waiting was
      // announced once and the start lines followed as usual.
      EXPECT_EQ(env.console.size(), read_lines(root.path() / "MURVENDI.LOG").size()) << "then the night as ever";
    } else {
      EXPECT_EQ(code, 1);
      // The waits add up to exactly 600000 ms, whatever the length of a single one. The night then
      // stops with code 1 at the lock, before CHECK_PATHES, which is why no run log exists.
      EXPECT_EQ(waited, 10u * 60 * 1000);
      EXPECT_EQ(env.console.back(), "ERROR: Another run holds the game in " + game + "!");
      EXPECT_FALSE(exists(root.path() / "MURVENDI.LOG")) << "nothing written";
    }
  }
}

}  // namespace
}  // namespace murvendi
