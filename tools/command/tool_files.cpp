/*
 * Turns platform error numbers into words, joins paths for display, and stops with a ToolError
 * when a game directory is missing or is no directory.
 */
#include "command/tool_files.h"

#include <filesystem>
#include <system_error>

#include "platform/errors.h"

namespace murvendi::tools {

std::string error_words(int number) {
  switch (number) {
    case E_FILE_NOT_FOUND: return "no such file";
    case E_PATH_NOT_FOUND: return "no such directory";
    case E_TOO_MANY_OPEN: return "too many open files";
    case E_ACCESS_DENIED: return "access denied, or it is a directory";
    case E_READ_PAST_END: return "read error";
    case E_WRITE_FAILED: return "write error";
    case E_OUT_OF_MEMORY: return "out of memory";
    default: return "error " + std::to_string(number);
  }
}

std::string operator_path(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  char last = dir.back();
  // "game/" and "QXUSER.DAT" give "game/QXUSER.DAT", with no second separator.
  if (last == '/' || last == '\\') return dir + file;
#ifdef _WIN32
  return dir + "\\" + file;
#else
  return dir + "/" + file;
#endif
}

void check_game_directory(const std::string& dir) {
  // With ec the lookup itself does not throw; a path that is not there fails exists() below and is
  // told as a ToolError.
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(status)) throw ToolError{dir + ": no such directory"};
  if (!std::filesystem::is_directory(status)) throw ToolError{dir + ": not a directory"};
}

}  // namespace murvendi::tools
