// A few runs of the built program itself: the command line, the exit codes,
// a console that has gone away and a file-size limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_builder.h"
#include "support/shell_run.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/timed_child.h"
#endif

namespace murvendi {
namespace {

using testing::fs::path;
using testing::ProgramRun;
using testing::TempDir;

// The program copied into its own directory, so that it reads the
// configuration file beside it and nothing else.
path install(const TempDir& dir) {
  path exe = path(MURVENDI_EXE);
  path copy = dir.path() / exe.filename();
  testing::fs::copy_file(exe, copy);
  return copy;
}

ProgramRun run(const TempDir& dir, const path& exe, const std::string& args) {
  return testing::run_program(exe, args, dir.path() / "console.txt");
}

// --version and --help are the program's own, beyond the night's
// arguments: they tell and exit 0 without reading or writing anything;
// every other argument is read as ever ("--x" still fails as a sector).
TEST(Executable, VersionAndHelpTellAndExit0WithoutANight) {
  TempDir dir;
  path exe = install(dir);
  ProgramRun version = run(dir, exe, "--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.console, std::vector<std::string>{std::string("murvendi ") + MURVENDI_PROJECT_VERSION});
  ProgramRun help = run(dir, exe, "! --help");
  EXPECT_EQ(help.exit_code, 0);
  ASSERT_GE(help.console.size(), 4u);
  EXPECT_EQ(help.console[0].rfind(std::string("murvendi ") + MURVENDI_PROJECT_VERSION + ": ", 0), 0u);
  EXPECT_EQ(help.console[1], "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]");
  EXPECT_EQ(help.console[3], "  N       move the race's home world to sector N (1 to 5000)");
  EXPECT_FALSE(testing::fs::exists(dir.path() / "MURVENDI.LOG"));
  ProgramRun other = run(dir, exe, "--x");
  EXPECT_EQ(other.exit_code, 1);
  ASSERT_EQ(other.console.size(), 3u);
  EXPECT_EQ(other.console[1], "Parameter-Error: Not a sectornumber - --x");
}

TEST(Executable, BadArgumentPrintsTheTwoLinesAndExits1) {
  TempDir dir;
  path exe = install(dir);
  ProgramRun r = run(dir, exe, "0");
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_EQ(r.console.size(), 3u);
  EXPECT_EQ(r.console[0], "MURVENDI v1.01 - QUEXARV2-Extension  (C) 2026 MURVENDI contributors");
  EXPECT_EQ(r.console[1], "Parameter-Error: Not a sectornumber - 0");
  EXPECT_EQ(r.console[2], "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]");
  EXPECT_FALSE(testing::fs::exists(dir.path() / "MURVENDI.LOG"));
}

TEST(Executable, MissingConfigurationIsRuntimeError2) {
  TempDir dir;
  path exe = install(dir);
  ProgramRun r = run(dir, exe, "");
  EXPECT_EQ(r.exit_code, 2);
  ASSERT_EQ(r.console.size(), 3u);
  EXPECT_EQ(r.console[1].rfind("Reading MURVENDI-Configuration: ", 0), 0u) << r.console[1];
  EXPECT_NE(r.console[1].find(exe.stem().string() + ".CFG"), std::string::npos) << r.console[1];
  EXPECT_EQ(r.console[2].rfind("Runtime error 002: ", 0), 0u) << r.console[2];
}

TEST(Executable, BadConfigurationLineExits1) {
  TempDir dir;
  path exe = install(dir);
  testing::write_file(dir.path() / (exe.stem().string() + ".cfg"), "QXPATH=.\r\nSHOWSTOLENAMNT=YES\r\n");
  ProgramRun r = run(dir, exe, "");
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_EQ(r.console.size(), 4u);
  EXPECT_EQ(r.console[2], "Error Line 2: SHOWSTOLENAMNT=YES");
  EXPECT_EQ(r.console[3], "Invalid Value, not 'Y' or 'N'!");
}

#ifndef _WIN32
TEST(Executable, ClosedConsoleIsAFailedWriteNotASignal) {
  TempDir dir;
  path exe = install(dir);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // nobody will ever read
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // an ignored SIGPIPE would be inherited and hide the fault
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[1]);
    testing::exec_program(exe);
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
}

TEST(Executable, WritePastTheFileSizeLimitIsRuntimeError101) {
  // The home planet's record lies beyond a file-size limit of 1024 bytes:
  // its rewrite is the night's first checked write, and fails.
  TempDir dir;
  path exe = install(dir);
  testing::Game g = testing::basic_game();
  g.user(1);
  g.ship(1);
  PLANDATA& home = g.planet(10);
  home.PLANNAME.set("Murvendal");
  home.ACTIVE = 1;
  home.LOCATION = 1;
  home.OWNER = M_MURVENDI;
  testing::write_game(dir.path() / "game", g);
  testing::write_file(dir.path() / (exe.stem().string() + ".cfg"),
                      "QXPATH=" + (dir.path() / "game").string() + "\r\nLOGPATH=" + dir.path().string() + "\r\n");

  // The console goes into a pipe, which no file-size limit applies to.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  testing::ChildEnd end = testing::run_in_child(
      [&] {
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it; an ignored one would be inherited
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
        limit.rlim_cur = 1024;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        testing::exec_program(exe);
        return 127;
      },
      30);
  ::close(fds[1]);
  std::string console;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) console.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);

  ASSERT_TRUE(end.forked);
  ASSERT_TRUE(end.in_time);
  EXPECT_EQ(end.signal, 0) << "killed by signal " << end.signal;
  EXPECT_EQ(end.exit_code, 101);
  ASSERT_GE(console.size(), 2u);
  std::string last = console.substr(console.rfind('\n', console.size() - 2) + 1);
  EXPECT_EQ(last.rfind("Runtime error 101: cannot write ", 0), 0u) << console;
  EXPECT_NE(last.find("QXPLAN.DAT"), std::string::npos) << last;
  EXPECT_EQ(testing::read_file(dir.path() / "game" / "QXPLAN.DAT").size(), 11 * sizeof(PLANDATA));
}
#endif

}  // namespace
}  // namespace murvendi
