#pragma once
// Name handling shared by the platform implementations.

#include <string>

namespace murvendi {

// The configuration file and the fallback run log are named after the
// program: a file name ending in a dot and three characters has those three
// replaced by ext; one without such an ending gets a dot and ext appended.
std::string name_beside_program(const std::string& program_path, const std::string& ext);

// ASCII case-insensitive equality.
bool iequals(const std::string& a, const std::string& b);

// POSIX: turns the program's names ("C:\GAME\" style, with "\" as the
// separator) into a path of this file system, finding every directory and
// file case-insensitively where the exact name does not exist. The exact
// name wins; otherwise the one case-insensitive match, the first in byte
// order if several. A last part that matches nothing keeps its name as given.
std::string resolve_posix_path(const std::string& name);

}  // namespace murvendi
