#pragma once
// The night's journal, MURVENDI.JNL in the game directory: every change a
// night makes to the game's files, written and made durable before any of
// them touches a game file, then applied, then removed. A run that finds one
// left behind by a killed night completes it (or drops it, when it was never
// finished), so that a night takes effect whole or not at all, as SQLite's
// and LevelDB's journals do for a database.
//
// Layout, all numbers little-endian:
//   "MURVJNL2", u16 length of the night's words, those words (when it
//     started, for the operator: "03:15:42 AM 12/22/26"), u32 number of
//     files (a journal of an earlier version begins "MURVJNL1" and goes
//     straight on with the number of files);
//   per file: u16 name length, the name (relative to the game directory),
//     u64 its length before the night, u64 its length after, u32 extents;
//   per extent, file by file in that order, each file's by ascending
//     offset: u64 offset, u16 size (1 to 4096), u16 bytes of it that the file
//     held before the night, those bytes as they were, then the new bytes;
//   "MURVDONE", u64 bytes before this record, u32 CRC-32 of those bytes.
// Only a journal that ends in a commit record whose count and CRC fit,
// and that names only the game's own files with lengths they can have, is
// applied; any other is damaged. The old bytes let a later run see whether the game has changed
// since the night was interrupted (the game played on the half-written
// files), in which case writing the night's bytes again would undo the
// players' moves: such a journal is dropped instead.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/env.h"

namespace murvendi {

constexpr const char* JOURNAL_NAME = "MURVENDI.JNL";
constexpr std::size_t JOURNAL_EXTENT_MAX = 4096;

// New bytes of one stretch of a file. bytes stays valid while the journal
// is written.
struct JournalExtent {
  std::uint64_t offset = 0;
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;  // 1 to JOURNAL_EXTENT_MAX
};

// What a night did to one file of the game directory.
struct JournalFileChange {
  std::string name;  // relative to the game directory
  std::uint64_t size_before = 0;
  std::uint64_t size_after = 0;
  std::vector<JournalExtent> extents;  // ascending, not overlapping
};

// A file of the game that a journal may name, and the lengths it can have.
struct JournalFileRule {
  std::string name;  // a plain name in the game directory
  // A record file: at most 65,536 records (their numbers are 16 bits) and
  // a partial one. 0: a text file, which one night makes at most
  // text_growth bytes longer.
  std::uint64_t record_size = 0;
  std::uint64_t text_growth = 0;
};

struct JournalOptions {
  // false: syncs are skipped (counted all the same), for scratch copies
  // that no power cut can hurt. The journal is written all the same.
  bool durable = true;
  int* syncs = nullptr;  // counts the syncs made or skipped, where set
  // The only files a journal may name. Null: any plain name (never one
  // with a separator, a drive or ".."), of any length.
  const std::vector<JournalFileRule>* files = nullptr;
  // Written into the journal: which night it is, for a later run's words.
  std::string night;
  // Work that can go on while the commit's journal, written whole, goes to
  // the device: called once, before its sync, when nothing of the game is
  // written yet. None where not set.
  std::function<void()> while_journal_syncs;
};

// The end of a journal operation. A failure names the operation and the
// file (as found on disk) for the console line.
struct JournalStatus {
  int error = 0;  // 0 or the error number
  std::string what;
  // A complete journal is left behind, which the next run completes.
  bool committed = false;
  // The game's files hold part of the night: a failure came while they
  // were written, and undoing what was written failed too (committed is
  // set as well: the next run completes the night).
  bool half_written = false;
  std::string undo_failure;  // what the undoing ran into
};

// What a recovery found, beyond its outcome.
struct RecoveryDetails {
  std::string night;  // the journal's words on its night, where it has them
  // Outdated: the files that hold the night's changes, when some do: the
  // game was half written when it changed since.
  std::vector<std::string> holding;
};

enum class Recovery {
  None,       // no journal
  Completed,  // a committed journal applied (again): the night as it ended
  Incomplete, // a journal without its commit record, or damaged: dropped
  Outdated,   // committed, but the game has changed since: dropped
};

// Writes the changes as the journal of game_dir (the program's name of the
// game directory, ending in a backslash), claiming the room that the files'
// growth needs on the way, makes it and its name durable, applies it to the
// game's files, makes them durable and removes it. The old bytes are read
// from the game's files, which must still be as the night found them, and
// are kept. Nothing of the game is touched unless the journal is
// committed; a failure before that removes what there is of it. A failure
// while the game's files are written puts their old bytes and lengths back
// at once (which needs no room: it only overwrites and cuts) and removes
// the journal; only when that fails too does the journal stay
// (half_written).
JournalStatus commit_journal(Env& env, const std::string& game_dir, const std::vector<JournalFileChange>& changes,
                             const JournalOptions& options);

// At start-up: completes or drops a journal left in game_dir by a killed
// night, and says which in *outcome.
JournalStatus recover_journal(Env& env, const std::string& game_dir, const JournalOptions& options,
                              Recovery* outcome, RecoveryDetails* details = nullptr);

// Does a journal wait under `name` (a game directory's MURVENDI.JNL) for the
// next run: anything at the name but the empty file that every finished
// night leaves for the next? A look at the name where the system has one,
// otherwise an open of the file (Windows); a file that cannot be told
// empty waits.
bool journal_waits(Env& env, const std::string& name);

}  // namespace murvendi
