#pragma once
// Runs a built program through the shell, for the tests of its command line
// and exit codes.

#include <filesystem>
#include <string>
#include <vector>

#include "support/command_run.h"

namespace murvendi::testing {

class TempDir;

// "s" in double quotes, for one word of a command line.
inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The words that start the built program exe with args. A cross build's
// tests run under user-mode emulation (qemu-user), which runs only the one
// program it was started with: a foreign program that a test starts needs
// the emulator in front of it too.
std::vector<std::string> program_words(const std::filesystem::path& exe, const std::vector<std::string>& args = {});
// The same as the start of a shell command line, each word quoted.
std::string program_command(const std::filesystem::path& exe);

#ifndef _WIN32
// Replaces this process with exe and args (program_words); returns only
// when the exec failed.
void exec_program(const std::filesystem::path& exe, const std::vector<std::string>& args = {});
#endif

// Runs the command line (redirections included) through the shell. Returns
// the program's exit code, or -1 when it did not exit normally.
int run_shell(std::string command);

struct ProgramRun {
  int exit_code = -1;                // as run_shell gives it
  std::vector<std::string> console;  // without line ends
};

// Runs exe with args (words of a command line, quoted where they need it)
// through the shell, its console into console_file, and reads that back.
ProgramRun run_program(const std::filesystem::path& exe, const std::string& args,
                       const std::filesystem::path& console_file);

// Text as the tests compare it: Windows' console line ends as LF.
std::string lf_lines(std::string text);

// Runs program with the arguments (each quoted) through the shell; its
// output goes to files in dir. prefix starts the command line (variables
// of the program's environment, as held_sleep_prefix gives them).
Ran run_program(const std::filesystem::path& program, const TempDir& dir, const std::vector<std::string>& args,
                const std::string& prefix = "");

}  // namespace murvendi::testing
