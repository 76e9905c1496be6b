#pragma once
// The part of a command that runs once its command line is read, and the
// failures of the tool itself that it may meet.

#include <functional>
#include <ostream>
#include <string_view>

namespace murvendi::tools {

// body's exit code; or, when the tool itself fails (a ToolError, a checked
// file operation of the game's code, no memory), the failure told on err
// as "murvendi-tool COMMAND: ..." and exit code 1.
int run_night_command(std::string_view command, std::ostream& err, const std::function<int()>& body);

}  // namespace murvendi::tools
