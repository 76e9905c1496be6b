#pragma once
// Runs the built murvendi-tool through the shell, for the tests of its
// command line and exit codes.

#ifdef MURVENDI_TOOL_EXE

#include <string>
#include <vector>

#include "support/game_builder.h"
#include "support/shell_run.h"

namespace murvendi::testing {

// Runs the built murvendi-tool.
inline Ran tool(const TempDir& dir, const std::vector<std::string>& args) {
  return run_program(MURVENDI_TOOL_EXE, dir, args);
}

}  // namespace murvendi::testing

#endif  // MURVENDI_TOOL_EXE
