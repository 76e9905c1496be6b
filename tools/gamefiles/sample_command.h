#pragma once
// murvendi-tool sample DIR [options]: writes a sample game directory.

#include <ostream>
#include <string>
#include <vector>

namespace murvendi::tools {

extern const char* const kSampleHelp;

// args are the arguments after "sample". Returns the exit code: 0 written,
// 1 a file could not be written, 2 a wrong command line or a non-empty DIR
// without --force.
int sample_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
