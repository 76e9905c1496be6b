#pragma once
// Where a name of the program's lands on disk, for the lines that tell the
// operator which game a night ran on: one spelling per directory, whatever
// case, links or relative form the configuration used.

#include <string>

namespace murvendi {

// The absolute real path of the file or directory that name (the program's
// form: "\" separates, a trailing one allowed) names, found as open() finds
// it, through every link, without a trailing separator (unless it is the
// root). Empty when nothing of that name exists.
std::string real_path(const std::string& name);

}  // namespace murvendi
