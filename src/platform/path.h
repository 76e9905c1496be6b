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

// A name of the program's as the operator finds the file on disk: on
// POSIX the path resolve_posix_path gives, on Windows the name as it is.
std::string name_as_found(const std::string& name);

// POSIX: turns the program's names ("C:\GAME\" style, with "\" as the
// separator) into a path of this file system, finding every directory and
// file case-insensitively where the exact name does not exist. The exact
// name wins; otherwise the one case-insensitive match, the first in byte
// order if several. A last part that matches nothing keeps its name as given.
std::string resolve_posix_path(const std::string& name);
// The path that resolve_posix_path gives for the name where its last part
// exists under its own name: the directories on the way found as it finds
// them, the last part as given. Opening this first spares the look at the
// last part for every name that exists as given. Empty where the name has
// no last part of a file ("", a trailing separator, "." or "..").
std::string posix_path_as_given(const std::string& name);

// While one of these lives on a thread, resolve_posix_path on that thread
// finds each directory on the way to a file once and remembers it, instead
// of reading the directories above it again for every file it opens. A
// night holds one: its directories do not change while it runs (nothing
// else may touch the game then, and the program creates no directory).
// Last parts are looked up every time, as the run log may be created.
// Scopes nest; the memory is dropped when the outermost one ends.
class DirectoryCacheScope {
 public:
  DirectoryCacheScope();
  ~DirectoryCacheScope();
  DirectoryCacheScope(const DirectoryCacheScope&) = delete;
  DirectoryCacheScope& operator=(const DirectoryCacheScope&) = delete;
};

}  // namespace murvendi
