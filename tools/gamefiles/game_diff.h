#pragma once
// What changed between two copies of a game directory: every field of every
// record file by its layout name, records added or removed at the end, and
// the other files (the game's log) as lines added or bytes changed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hostdata/layouts.h"

namespace murvendi::tools {

struct Change {
  enum Kind {
    FIELD,          // one field of a record in both copies
    RECORD_ADDED,   // a record at the end of the later copy
    RECORD_REMOVED, // a record at the end of the earlier copy
    LINES_ADDED,    // a file that only grew; lines holds the new lines
    FILE_CHANGED,   // any other change of a file that is no record file
    FILE_ADDED,
    FILE_REMOVED,
  };
  Kind kind = FIELD;
  std::string file;                  // its name in the directory
  const RecordInfo* info = nullptr;  // record files only
  std::uint64_t record = 0;
  const FieldInfo* field = nullptr;  // FIELD only
  std::string before, after;         // the whole record's bytes (as far as there)
  std::vector<std::string> lines;    // LINES_ADDED
};

// The changes from `before` to `after`, file by file in the order users,
// ships, sectors, planets, race ships, configuration, news, messages, then
// the other files by name; records in ascending order, fields in layout
// order. Record files are recognised by name, whatever the case. Throws
// std::filesystem::filesystem_error or std::runtime_error when a file
// cannot be read.
std::vector<Change> diff_game_dirs(const std::filesystem::path& before, const std::filesystem::path& after);

}  // namespace murvendi::tools
