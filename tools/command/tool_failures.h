#pragma once
// Every sub-command's body, whether it runs a night or only reads, runs
// through here: the failures of the tool itself that it may meet are told
// one way.

#include <functional>
#include <ostream>
#include <string_view>

namespace murvendi::tools {

// body's exit code; or, when the tool itself fails (a ToolError, a checked
// file operation of the game's code, no memory), the failure told on err
// as "murvendi-tool COMMAND: ..." and exit code 1.
int run_telling_failures(std::string_view command, std::ostream& err, const std::function<int()>& body);

}  // namespace murvendi::tools
