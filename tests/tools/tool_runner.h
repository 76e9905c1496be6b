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

// Text as the tests compare it: Windows' console line ends as LF.
inline std::string lf_lines(std::string text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

// Runs program with the arguments (each quoted); its output goes to files
// in dir.
inline Ran run_program(const fs::path& program, const TempDir& dir, const std::vector<std::string>& args) {
  fs::path out = dir.path() / "tool-out.txt", err = dir.path() / "tool-err.txt";
  std::string cmd = program_command(program);
  for (const std::string& a : args) {
    // In two steps: GCC 12 warns (-Wrestrict) of an overlapping copy, which
    // there is not, when a literal is put in front of a temporary string.
    cmd += ' ';
    cmd += quoted(a);
  }
  cmd += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
  int code = run_shell(cmd);
  return {code, lf_lines(read_file(out)), lf_lines(read_file(err))};
}

// Runs the built murvendi-tool.
inline Ran tool(const TempDir& dir, const std::vector<std::string>& args) {
  return run_program(MURVENDI_TOOL_EXE, dir, args);
}

}  // namespace murvendi::testing

#endif  // MURVENDI_TOOL_EXE
