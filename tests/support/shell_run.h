#pragma once
// Runs a built program through the shell, for the tests of its command line
// and exit codes.

#include <string>

namespace murvendi::testing {

// "s" in double quotes, for one word of a command line.
inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Runs the command line (redirections included) through the shell. Returns
// the program's exit code, or -1 when it did not exit normally.
int run_shell(std::string command);

}  // namespace murvendi::testing
