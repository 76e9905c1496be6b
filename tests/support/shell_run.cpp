/*
 * Builds a quoted command line, lets the shell run it to its end, and only then reads the console
 * file back as lines.
 */
#include "support/shell_run.h"

#include <cstdlib>

#include "support/game_builder.h"
#include "support/run_log.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace murvendi::testing {

int run_shell(std::string command) {
#ifdef _WIN32
  command = "\"" + command + "\"";  // cmd.exe drops the outer pair of quotes
#endif
  int status = std::system(command.c_str());
#ifdef _WIN32
  return status;
#else
  // On POSIX, system() returns a wait status, not the exit code: exit code 3 typically arrives as
  // 768.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

ProgramRun run_program(const std::filesystem::path& exe, const std::string& args,
                       const std::filesystem::path& console_file) {
  ProgramRun r;
  r.exit_code = run_shell(quoted(exe.string()) + " " + args + " > " + quoted(console_file.string()));
  r.console = console_lines_of(read_file(console_file));
  return r;
}

}  // namespace murvendi::testing
