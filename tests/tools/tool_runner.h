#pragma once
// Runs the built murvendi-tool through the shell, for the tests of its
// command line and exit codes.

#ifdef MURVENDI_TOOL_EXE

#include <string>
#include <vector>

#include "support/game_builder.h"
#include "support/shell_run.h"

namespace murvendi::testing {

struct Ran {
  int exit_code;
  std::string out, err;
};

// Runs murvendi-tool with the arguments (each quoted); its output goes to
// files in dir.
inline Ran tool(const TempDir& dir, const std::vector<std::string>& args) {
  fs::path out = dir.path() / "tool-out.txt", err = dir.path() / "tool-err.txt";
  std::string cmd = quoted(MURVENDI_TOOL_EXE);
  for (const std::string& a : args) {
    // In two steps: GCC 12 warns (-Wrestrict) of an overlapping copy, which
    // there is not, when a literal is put in front of a temporary string.
    cmd += ' ';
    cmd += quoted(a);
  }
  cmd += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
  int code = run_shell(cmd);
  return {code, read_file(out), read_file(err)};
}

}  // namespace murvendi::testing

#endif  // MURVENDI_TOOL_EXE
