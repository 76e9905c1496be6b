#pragma once
// Runs the built murvendi-tool through the shell, for the tests of its
// command line and exit codes.

#ifdef MURVENDI_TOOL_EXE

#include <cstdlib>
#include <string>
#include <vector>

#include "support/game_builder.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace murvendi::testing {

struct Ran {
  int exit_code;
  std::string out, err;
};

inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Runs murvendi-tool with the arguments (each quoted); its output goes to
// files in dir.
inline Ran tool(const TempDir& dir, const std::vector<std::string>& args) {
  fs::path out = dir.path() / "tool-out.txt", err = dir.path() / "tool-err.txt";
  std::string cmd = quoted(MURVENDI_TOOL_EXE);
  for (const std::string& a : args) cmd += " " + quoted(a);
  cmd += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
#ifdef _WIN32
  cmd = "\"" + cmd + "\"";  // cmd.exe drops the outer pair of quotes
#endif
  int status = std::system(cmd.c_str());
#ifdef _WIN32
  int code = status;
#else
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return {code, read_file(out), read_file(err)};
}

}  // namespace murvendi::testing

#endif  // MURVENDI_TOOL_EXE
