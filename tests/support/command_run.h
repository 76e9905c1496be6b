#pragma once
// A command's exit code and what it wrote, whether it ran in this process
// or as a program of its own.

#include <sstream>
#include <string>
#include <vector>

namespace murvendi::testing {

struct Ran {
  int exit_code;
  std::string out, err;
};

// Runs a command of the form int(args, out, err) in this process.
template <class Command>
Ran run_command(Command command, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = command(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace murvendi::testing
