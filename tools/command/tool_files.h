#pragma once
// Files as the tools tell of them: one wording for each kind of problem,
// and paths named as the operator gave them.

#include <string>

namespace murvendi::tools {

// A failure of the tool itself, not of a night: the message names what
// failed; murvendi-tool exits with 1.
struct ToolError {
  std::string message;
};

// What an error number of the platform layer means: "no such file", "no
// such directory", "access denied, or it is a directory", ...
std::string error_words(int number);

// A file of the game directory dir as the operator names it: dir as given,
// a separator, the file's name.
std::string operator_path(const std::string& dir, const std::string& file);

// Throws ToolError "DIR: no such directory" or "DIR: not a directory".
void check_game_directory(const std::string& dir);

}  // namespace murvendi::tools
