#pragma once
// murvendi-tool: the board operator's companion to the nightly program.
// One function per sub-command; this file picks one.

#include <ostream>
#include <string>
#include <vector>

namespace murvendi::tools {

// args are the arguments without the program name. Returns the exit code.
int tool_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
