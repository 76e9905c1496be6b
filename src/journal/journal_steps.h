#pragma once
// The steps of a commit and of a recovery (journal_file.h), each in a file
// of its own: writing the journal, reading it back to decide, applying it,
// and the syncs between them. For the journal's own files only.

#include <cstddef>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "platform/env.h"

namespace murvendi {

// A failure's status; what names the operation and the file.
JournalStatus journal_failed(int error, std::string what, bool committed = false);
// A file's name in a failure's words: as the operator finds it on disk.
std::string journal_shown(const std::string& name);
std::string journal_name(const std::string& dir);

// The syncs of a night (journal_syncs.cpp says what each protects). With
// durable off they are counted and not made. 0 or the sync's error.
int sync_journal(File& journal, const JournalOptions& o);
int sync_journal_name(Env& env, const std::string& dir, const JournalOptions& o);
int sync_game_file(File& file, const JournalOptions& o);
int sync_journal_emptied(File& journal, const JournalOptions& o);
int sync_journal_removal(Env& env, const std::string& dir, const JournalOptions& o);
// Sets a file's writes on their way ahead of its sync (File::start_sync),
// where syncs are made.
void start_syncing(File& file, const JournalOptions& o);

// What each changed file held before the night where the night changes it:
// the old bytes of each extent, and the bytes that a cut takes off its end.
struct OldBytes {
  std::vector<std::string> extents;
  std::string cut;  // from the length after the night to the length before
};

// Writes the journal into f and makes it durable; the old bytes come from
// the game's files, and are kept in *old_bytes. Each changed file is made
// sure of the room its growth needs on the way, before the commit record.
// *whole: every byte of it is written.
JournalStatus write_journal(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                            const JournalOptions& o, File& f, bool* whole, std::vector<OldBytes>* old_bytes);

// The commit's check of the journal it has just written and synced: read
// back whole, as a later run would read it, does it end in its commit
// record?
JournalStatus verify_journal(Env& env, const std::string& dir, const JournalOptions& o, bool* complete);

// What recovery's first pass over a journal found: whether it is
// complete, and the game beside it. The game counts only for a complete
// journal.
struct Examination {
  bool empty = false;  // no byte at all: the journal a finished night leaves
  bool complete = false;
  std::string night;
  bool outdated = false;
  // A failure to look at the game before it was found outdated.
  JournalStatus game;
  // Where asked for (holding): the files that hold the night's changes all
  // the same, for the words on an outdated game.
  std::vector<std::string> holding;
};

// Recovery's first pass: reads the journal whole, as verify_journal does,
// and looks at the game beside it on the way, so that a complete journal
// is known applicable, outdated, or failing without a second reading.
JournalStatus examine_journal(Env& env, const std::string& dir, const JournalOptions& o, bool holding,
                              Examination* out);

// The one applier, for the commit and for recovery alike: writes every
// extent of the journal in dir into its file, sets each file's length
// after the night and makes the files durable. Safe to repeat on files
// that it has partly or wholly rewritten before: the bytes and lengths it
// sets are fixed by the journal alone. length_known: each file still has
// its length before the night (at the commit, where the game is locked
// and the journal's old bytes were just read from it at that length);
// otherwise each file's length is asked before its writes. *touched: how
// many files (from the first) it opened for writing, which are those a
// failure may have changed. Every failure here is of a committed journal.
JournalStatus apply_journal(Env& env, const std::string& dir, const JournalOptions& o, bool length_known,
                            std::size_t* touched);

// Undoes apply_journal on the first `touched` files: each gets its old
// bytes and its old length back and is made durable. It only overwrites
// bytes the file held before and cuts it back (or gives back a cut end,
// whose room the cut has just freed), so a full disk does not stop it.
JournalStatus roll_back_journal(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                                const std::vector<OldBytes>& old, std::size_t touched, const JournalOptions& o);

}  // namespace murvendi
