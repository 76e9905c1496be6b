// One night at a time, on the built program: a night started while another
// run holds the game leaves at once with exit 1 and one console line, and
// writes nothing, neither to the game nor to the run log; two nights started
// together end as one night; a night killed while it holds the game leaves
// neither a lock nor a file behind, and the game as it was. A full file
// system stops the night with 101 and leaves the game untouched.

#ifndef _WIN32
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "journal/journal_file.h"
#include "platform/env.h"
#include "platform/errors.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#include "support/held_sleep.h"
#include "support/shell_run.h"
#include "text/format.h"

namespace murvendi::testing {
namespace {

using Files = std::map<std::string, std::string>;

// A fault game beside a copy of the program, which reads the configuration
// beside it; the game directory under game_root where given.
struct Board {
  TempDir dir;
  fs::path exe = dir.path() / fs::path(MURVENDI_EXE).filename();
  fs::path game = game_dir(dir.path());
  fs::path log = dir.path() / "MURVENDI.LOG";
  explicit Board(const fs::path& game_root = {}) {
    if (!game_root.empty()) game = game_dir(game_root);
    FaultGame g = fault_games()[0];
    write_game(game, g.game);
    write_file(log, g.run_log);
    fs::copy_file(MURVENDI_EXE, exe);
    write_file(dir.path() / (exe.stem().string() + ".cfg"),
               "QXPATH=" + game.string() + "\r\nLOGPATH=" + dir.path().string() + "\r\n" + g.setup.config_lines);
  }
  // The game directory as the night names it: upper-cased, with a backslash.
  std::string qxpath() const { return UPSTRING(game.string()) + "\\"; }
  int lock(std::unique_ptr<FileLock>* out) const { return Env::Default()->lock((game / "QXCFIG.DAT").string(), out); }
};


ProgramRun run(const Board& b, const std::string& args) {
  const fs::path out = b.dir.path() / ("console-" + std::to_string(::getpid()) + ".txt");
  ProgramRun r = run_program(b.exe, args, out);
  fs::remove(out);
  return r;
}

// A night started in the background; its console goes to a file. With a
// gate, its waits (the announcement's) last until the test opens it.
pid_t start(const Board& b, const std::vector<std::string>& args, const fs::path& console,
            const SleepGate* gate = nullptr) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(console.c_str(), "w", stdout)) ::_exit(126);
    if (gate) held_sleep_in_this_process(gate);
    exec_program(b.exe, args);
    ::_exit(127);
  }
  return pid;
}

// Waits until the night started with console file `console` holds the
// game: it takes the lock before it prints the line that starts its run
// log, and keeps it until it ends. Probing the lock before that line could
// take it just when the night tries to, and turn the night away. false
// after 20 s, or when the lock is not held once the line is there.
bool held_by_night(const Board& b, const fs::path& console) {
  for (int i = 0; i < 2000; ++i) {
    if (fs::exists(console) && read_file(console).find("Running MURVENDI v") != std::string::npos) {
      std::unique_ptr<FileLock> probe;
      return b.lock(&probe) == E_LOCK_HELD;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int wait_for(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size()) ++n;
  return n;
}

TEST(OneNightAtATime, ANightStartedWhileTheGameIsHeldLeavesAtOnceAndWritesNothing) {
  Board b;
  const Files game = snapshot_files(b.game);
  const std::string log = read_file(b.log);
  std::unique_ptr<FileLock> held;
  ASSERT_EQ(b.lock(&held), 0);
  ProgramRun r = run(b, "!");
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_FALSE(r.console.empty());
  EXPECT_EQ(r.console.back(), "ERROR: Another run holds the game in " + b.qxpath() + "!");
  EXPECT_EQ(snapshot_files(b.game), game);
  EXPECT_EQ(read_file(b.log), log) << "not a line, which could fall between the other run's";
  held.reset();
  EXPECT_EQ(run(b, "!").exit_code, 0);
}

// The first night waits in its announcement while it holds the game, until
// the test lets it go; the second, started then, refuses. The game ends as
// one night.
TEST(OneNightAtATime, TwoNightsStartedTogetherEndAsOne) {
  Board b;
  const std::string log_before = read_file(b.log);
  const fs::path first_console = b.dir.path() / "first.txt";
  SleepGate gate(b.dir.path() / "first-may-go");
  pid_t first = start(b, {"+", "!"}, first_console, &gate);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(held_by_night(b, first_console));
  ProgramRun second = run(b, "!");
  gate.open();
  EXPECT_EQ(wait_for(first), 0) << read_file(first_console);
  EXPECT_EQ(second.exit_code, 1);
  ASSERT_FALSE(second.console.empty());
  EXPECT_EQ(second.console.back(), "ERROR: Another run holds the game in " + b.qxpath() + "!");

  const std::string log = read_file(b.log).substr(log_before.size());
  EXPECT_EQ(count(log, "Running MURVENDI v1.01"), 1u);
  EXPECT_EQ(count(log, "...done.\r\n"), 1u);
  // Every message the run log lists is in the game once: one night's.
  Game after = read_game(b.game);
  Game before = fault_games()[0].game;
  EXPECT_EQ(after.news.size() - before.news.size(), count(log, "...Daily-Log: "));
  EXPECT_EQ(after.messages.size() - before.messages.size(), count(log, "...PersMsg ("));
  EXPECT_FALSE(journal_waits(b.game));
}

// Killed while it waits in its announcement: the lock goes with the
// process, no file is left, and the game (whose announcement was held
// back with the rest of the night) is as it was.
TEST(OneNightAtATime, ANightKilledWhileItHoldsTheGameLeavesNoLockNoFileAndTheGameAsItWas) {
  Board b;
  const Files game = snapshot_files(b.game);
  const fs::path console = b.dir.path() / "killed.txt";
  pid_t night = start(b, {"+"}, console);
  ASSERT_GT(night, 0);
  ASSERT_TRUE(held_by_night(b, console));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the announcement's wait
  ::kill(night, SIGKILL);
  EXPECT_EQ(wait_for(night), 128 + SIGKILL);
  std::unique_ptr<FileLock> mine;
  EXPECT_EQ(b.lock(&mine), 0) << "the killed night's lock is gone";
  EXPECT_EQ(snapshot_files(b.game), game);
  mine.reset();
  EXPECT_EQ(run(b, "!").exit_code, 0);
}

// A small file system of its own, filled up: the night's growth, or its
// journal, does not fit.
// Needs root and a kernel that lets the test mount (else skipped).
TEST(OneNightAtATime, AFullFileSystemStopsTheNightWith101AndLeavesTheGameUntouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TempDir mount_point;
  if (::mount("tmpfs", mount_point.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mount_point.path()};
  {
    Board b(mount_point.path());
    // Fill what is left, a page at a time.
    {
      std::FILE* filler = std::fopen((mount_point.path() / "filler").c_str(), "wb");
      ASSERT_NE(filler, nullptr);
      std::setvbuf(filler, nullptr, _IONBF, 0);
      const std::string page(4096, 'f');
      while (std::fwrite(page.data(), 1, page.size(), filler) == page.size()) {
      }
      std::fclose(filler);
    }
    const Files game = snapshot_files(b.game);
    ProgramRun r = run(b, "!");
    EXPECT_EQ(r.exit_code, 101);
    ASSERT_FALSE(r.console.empty());
    EXPECT_EQ(r.console.back().rfind("Runtime error 101: ", 0), 0u) << r.console.back();
    // The room claimed for the messages' growth, or the journal's own.
    EXPECT_NE(r.console.back().find("cannot write " + b.game.string() + "/"), std::string::npos) << r.console.back();
    EXPECT_EQ(snapshot_files(b.game), game) << "the game untouched, no journal left";
    // Room again: the night runs.
    fs::remove(mount_point.path() / "filler");
    EXPECT_EQ(run(b, "!").exit_code, 0);
  }
}


// Waits until the console file holds text; false after 20 s.
bool console_says(const fs::path& console, const std::string& text) {
  for (int i = 0; i < 2000; ++i) {
    if (fs::exists(console) && read_file(console).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A night that meets the operator's tools waits for them, says so, and runs
// to its end once they let go; meanwhile a second night is turned away at
// once, as ever.
TEST(OneNightAtATime, ANightStartedWhileAToolReadsTheGameWaitsThenRunsToItsEnd) {
  Board b;
  std::unique_ptr<FileLock> tool;
  ASSERT_EQ(Env::Default()->lock_shared((b.game / "QXCFIG.DAT").string(), &tool), 0);
  const fs::path console = b.dir.path() / "waiting.txt";
  pid_t night = start(b, {"!"}, console);
  ASSERT_GT(night, 0);
  ASSERT_TRUE(console_says(console, "...waiting for murvendi-tool to let go of the game in " + b.qxpath() +
                                        " (at most 10 minutes)..."))
      << read_file(console);
  ProgramRun second = run(b, "!");
  EXPECT_EQ(second.exit_code, 1);
  ASSERT_FALSE(second.console.empty());
  EXPECT_EQ(second.console.back(), "ERROR: Another run holds the game in " + b.qxpath() + "!");
  EXPECT_EQ(read_file(console).find("Running MURVENDI v"), std::string::npos) << "nothing written while it waits";
  tool.reset();
  EXPECT_EQ(wait_for(night), 0) << read_file(console);
  const std::string log = read_file(b.log);
  EXPECT_EQ(count(log, "...done.\r\n"), 1u);
}

#ifdef MURVENDI_TOOL_EXE
// A backup started while a night holds the game waits for it and copies the
// game as the night left it, or gives up and leaves nothing: never a copy
// with half of a night in it.
TEST(OneNightAtATime, ABackupWaitsForTheNightAndNeverHoldsHalfOfIt) {
  Board b;
  const fs::path dest = b.dir.path() / "backups";
  const fs::path tool = MURVENDI_TOOL_EXE;
  auto backup = [&](const std::string& prefix) {
    const fs::path out = b.dir.path() / "backup-out.txt";
    int code = run_shell(prefix + program_command(tool) + " backup " + quoted(b.game.string()) + " " + quoted(dest.string()) +
                         " > " + quoted(out.string()) + " 2>&1");
    return std::pair{code, read_file(out)};
  };
  // A night that holds the game for a moment (this test, as a night would).
  {
    std::unique_ptr<FileLock> night;
    ASSERT_EQ(b.lock(&night), 0);
    std::thread ends([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      write_file(b.game / "QXGAME.LOG", "the night's last change");
      night.reset();
    });
    auto [code, out] = backup("");  // waits for real: the test's thread keeps time
    ends.join();
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(count(out, "\n"), 2u) << out;
    const fs::path made = out.substr(out.rfind('\n', out.size() - 2) + 1, out.size() - out.rfind('\n', out.size() - 2) - 2);
    EXPECT_EQ(snapshot_files(made), snapshot_files(b.game)) << "the game as the night left it";
    EXPECT_EQ(read_file(made / "QXGAME.LOG"), "the night's last change");
    fs::remove_all(dest);
  }
  // A real night, held in its announcement until the tool has given up
  // (after all its polls, each returning at once).
  const fs::path console = b.dir.path() / "night.txt";
  SleepGate gate(b.dir.path() / "night-may-go");
  pid_t night = start(b, {"+", "!"}, console, &gate);
  ASSERT_GT(night, 0);
  ASSERT_TRUE(held_by_night(b, console));
  auto [code, out] = backup(held_sleep_prefix());
  gate.open();
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("Another run holds the game"), std::string::npos) << out;
  EXPECT_TRUE(!fs::exists(dest) || fs::is_empty(dest)) << "nothing left behind";
  EXPECT_EQ(wait_for(night), 0);
}
#endif

}  // namespace
}  // namespace murvendi::testing
#endif
