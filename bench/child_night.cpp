/*
 * Runs a program through the measuring process and turns the report that process writes into a
 * ChildNight. night_in_child first lays out a private directory with the game, the program and its
 * configuration, then passes the command to run_measured, which forks, waits and parses. Failures
 * are thrown as exceptions, and the directory goes away on that path too.
 */
#include "child_night.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace murvendi::bench {

namespace {

// Removes the directory when the measurement ends, however it ends.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "murvendi-rss-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a directory like " + pattern);
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // With the error code a failed removal is ignored; an exception leaving a destructor would end
    // the process.
    fs::remove_all(path, ec);
  }
};

}  // namespace

ChildNight night_in_child(const Universe& u, const std::string& helper, const std::string& executable,
                          const std::vector<std::string>& args) {
  TempDir dir;
  fs::create_directories(dir.path / "game");
  u.write_game_to(dir.path / "game");
  // The program reads the configuration named after itself.
  fs::path program = dir.path / "murvendi";
  fs::copy_file(executable, program);
  {
    // The block closes the stream, so that the text is written out before the program starts.
    std::ofstream cfg(dir.path / "murvendi.CFG", std::ios::binary);
    cfg << "QXPATH=" << (dir.path / "game").string() << "\r\nLOGPATH=" << dir.path.string() << "\r\n";
    if (!cfg) throw std::runtime_error("cannot write the configuration in " + dir.path.string());
  }
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The report lies inside dir, but run_measured has read it before dir is destroyed.
  return run_measured(helper, argv, {true, dir.path / "peak.txt", dir.path, {}});
}

ChildNight run_measured(const std::string& helper, const std::vector<std::string>& program_argv,
                        const Measure& how) {
  std::vector<std::string> argv_text = {helper};
  if (how.memory) argv_text.push_back("--memory");
  argv_text.push_back(how.report.string());
  argv_text.insert(argv_text.end(), program_argv.begin(), program_argv.end());
  std::vector<char*> argv;
  // These pointers lead into argv_text, which must not change from here until the exec. The lists
  // are built before the fork, leaving the child only system calls to make.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
  env_text.insert(env_text.end(), how.environment.begin(), how.environment.end());
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start a child process");
  if (pid == 0) {
    // _exit, not exit, so that the child does not write out the parent's buffered output a second
    // time. Either code ends in the "cannot run" error below.
    if (::chdir(how.cwd.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("lost the child process");
  // This is the measuring process's own status. A program that exits with 3 still leaves 0 here,
  // and the 3 arrives in the report as exit_code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cannot run " + helper);

  ChildNight r;
  long long wall_ns = 0;
  std::ifstream in(how.report);
  if (!(in >> r.peak_rss_kib >> r.exit_code >> r.helper_rss_kib >> wall_ns)) {
    throw std::runtime_error("no report from " + helper);
  }
  if (how.memory && !(in >> r.hwm_kib >> r.file_kib >> r.private_dirty_kib >> r.anonymous_kib >>
                                  r.peak_anonymous_kib)) {
    throw std::runtime_error("no memory figures from " + helper);
  }
  // The measuring process's own figure: from its fork to its reaping of
  // the program, without this process's fork and exec of it, which cost
  // this large process more than a night. Every run is timed so, or none.
  if (wall_ns <= 0) throw std::runtime_error(helper + " measured no time");
  r.wall_ms = static_cast<double>(wall_ns) / 1e6;
  return r;
}

}  // namespace murvendi::bench
