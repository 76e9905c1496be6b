// The real program's run log rotated, deleted or grown by another hand in
// the middle of a night (while the night waits in its announcement): the
// night goes on, exits 0, and each line lands where an open for it would
// have put it.

#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "log/run_log_texts.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#include "support/held_sleep.h"
#include "support/log_lines.h"
#include "support/shell_run.h"

namespace murvendi::testing {
namespace {

struct Case {
  const char* what;
  std::function<void(const fs::path& log)> act;
  // Where the night's lines end up.
  bool log_kept_first_lines;   // the lines before the act stay in the log
  bool log_gets_later_lines;   // the lines after the act reach MURVENDI.LOG
  bool rotated;                // MURVENDI.LOG.1 holds the first lines
};

TEST(RunLogOfTheRealProgram, RotatedDeletedOrGrownMidNight) {
  const Case cases[] = {
      {"rotated", [](const fs::path& l) { fs::rename(l, l.string() + ".1"); write_file(l, ""); }, false, true, true},
      {"deleted", [](const fs::path& l) { fs::remove(l); }, false, false, false},
      {"grown by another", [](const fs::path& l) { std::ofstream(l, std::ios::app | std::ios::binary) << "other\r\n"; },
       true, true, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path exe = dir.path() / fs::path(MURVENDI_EXE).filename();
    const fs::path game = game_dir(dir.path());
    const fs::path log = dir.path() / "MURVENDI.LOG";
    FaultGame g = fault_games()[0];
    write_game(game, g.game);
    write_file(log, "");
    fs::copy_file(MURVENDI_EXE, exe);
    write_file(dir.path() / (exe.stem().string() + ".cfg"),
               "QXPATH=" + game.string() + "\r\nLOGPATH=" + dir.path().string() + "\r\n" + g.setup.config_lines);
    const fs::path console = dir.path() / "console.txt";
    SleepGate gate(dir.path() / "may-go");
    pid_t night = ::fork();
    if (night == 0) {
      if (!std::freopen(console.c_str(), "w", stdout)) ::_exit(126);
      held_sleep_in_this_process(&gate);
      exec_program(exe, {"+", "!"});
      ::_exit(127);
    }
    ASSERT_GT(night, 0);
    // The announcement's first news lines are out, up to the empty one
    // after which the night waits.
    const std::string before_the_wait =
        news_line("~b         They were detected using them to steal credits and fighters!") + "\r\n" +
        news_line("") + "\r\n";
    bool waiting = false;
    for (int i = 0; i < 2000 && !waiting; ++i) {
      waiting = read_file(log).find(before_the_wait) != std::string::npos;
      if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(waiting) << c.what;
    const std::vector<std::string> first = read_lines(log);
    c.act(log);
    gate.open();
    int status = 0;
    ASSERT_EQ(::waitpid(night, &status, 0), night);
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << "\n" << read_file(console);
    EXPECT_EQ(fs::exists(log), c.log_kept_first_lines || c.log_gets_later_lines || c.rotated) << c.what;
    std::vector<std::string> now = fs::exists(log) ? read_lines(log) : std::vector<std::string>{};
    if (c.rotated) {
      EXPECT_EQ(read_lines(log.string() + ".1"), first) << "the renamed log gets nothing more";
    }
    if (c.log_kept_first_lines) {
      ASSERT_GE(now.size(), first.size() + 1) << c.what;
      EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + static_cast<long>(first.size())), first);
      EXPECT_EQ(now[first.size()], "other") << "the other hand's line stays, the night's follow it";
    }
    if (c.log_gets_later_lines) {
      ASSERT_GE(now.size(), 2u) << c.what;
      EXPECT_EQ(now[now.size() - 2], DONE_LINE) << c.what;
      EXPECT_EQ(now.back(), "") << c.what;
      if (c.rotated) {
        EXPECT_EQ(now.front().rfind("...", 0), 0u) << "the new log starts with the night's next line";
      }
    }
  }
}

}  // namespace
}  // namespace murvendi::testing
#endif
