#pragma once
// murvendi-tool show DIR WHAT [RECORDS] [--json]: prints the records of one
// of the game's files.

#include <ostream>
#include <string>
#include <vector>

namespace murvendi::tools {

extern const char* const kShowHelp;

// args are the arguments after "show". Returns the exit code: 0 shown,
// 1 the file is missing, unreadable or truncated, or the records asked for
// are not in it, 2 a wrong command line.
int show_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
