#pragma once
// Backups of a game directory taken under the game's lock, so that a copy
// never holds half of a night's changes, and put back the same way.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

// A file of a game directory or backup, by its path below it.
struct GameFileEntry {
  fs::path relative;
  std::uintmax_t size = 0;
};

// The regular files below dir (links to files followed), sorted by path;
// what is not a regular file goes to skipped. The restore's own scratch
// files are left out. Throws ToolError.
std::vector<GameFileEntry> list_game_files(const fs::path& dir, std::vector<fs::path>* skipped = nullptr);

// "quexar-20270101-231900": the game directory's name and the local time.
std::string backup_folder_name(const fs::path& game_dir, const ClockReading& when);

// Copies every file of game_dir, synced, into a new folder dest/NAME-STAMP
// (stamp from env's clock), made under a hidden name and renamed when
// complete, so that a folder of that name is always a whole backup. The
// game must be held (its lock) by the caller. Tells each notable thing on
// out (a journal copied, what was skipped) and returns the new folder.
// Throws ToolError, after removing what it had made.
fs::path take_backup(const fs::path& game_dir, const fs::path& dest, Env& env, std::ostream& out);

// Checks that backup holds a whole game that can replace the one in
// game_dir, then puts its files in place of the game's, synced; a journal
// waiting in game_dir is removed, never replayed over the restored files.
// The game must be held exclusively by the caller. Throws ToolError, with
// the game untouched when a check fails.
void restore_backup(const fs::path& backup, const fs::path& game_dir, std::ostream& out);

extern const char* const kBackupHelp;
extern const char* const kRestoreHelp;
int backup_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int restore_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
