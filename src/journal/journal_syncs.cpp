// The night's syncs, each named by what it protects, and the words of a
// journal failure.

#include <utility>

#include "journal/journal_steps.h"
#include "platform/path.h"

namespace murvendi {

JournalStatus journal_failed(int error, std::string what, bool committed) {
  JournalStatus s;
  s.error = error;
  s.what = std::move(what);
  s.committed = committed;
  return s;
}

std::string journal_shown(const std::string& name) { return name_as_found(name); }

std::string journal_name(const std::string& dir) { return dir + JOURNAL_NAME; }

namespace {

// Counts a sync; true where it is to be made. The tools' scratch copies,
// which no power cut can hurt, have durable off.
bool sync_wanted(const JournalOptions& o) {
  if (o.syncs) ++*o.syncs;
  return o.durable;
}

}  // namespace

// The journal's bytes on the device before any byte of the game changes:
// otherwise a power cut while the game is written leaves it half written
// beside a journal that the next run finds cut short and drops.
int sync_journal(File& journal, const JournalOptions& o) { return sync_wanted(o) ? journal.sync() : 0; }

// The name of a journal file this night created, for the same reason:
// after a power cut a synced journal whose name is lost is no journal at
// all.
int sync_journal_name(Env& env, const std::string& dir, const JournalOptions& o) {
  return sync_wanted(o) ? env.sync_directory(dir) : 0;
}

// A game file's night's bytes and length (or, when they are put back, its
// old ones) on the device before the journal goes: once it is gone,
// nothing could write them again after a power cut.
int sync_game_file(File& file, const JournalOptions& o) { return sync_wanted(o) ? file.sync() : 0; }

// The journal's removal, after a night whose changes are all in the game:
// a journal of a finished night that came back after a power cut would
// meet a game that has been played since, which the next run cannot tell
// from one played on a half-written night: it would drop it with the words
// "HALF WRITTEN ... restore the game from its backup", and where the
// players' moves had put a changed byte back as it was, write the old
// night over them.
int sync_journal_removal(Env& env, const std::string& dir, const JournalOptions& o) {
  return sync_wanted(o) ? env.sync_directory(dir) : 0;
}

// The journal's emptying, at the end of a commit, for the reason of the
// removal's sync above: the file and its name stay, so that the next night
// writes its journal into a file whose name is on the device already and
// needs no sync of the directory for it.
int sync_journal_emptied(File& journal, const JournalOptions& o) { return sync_wanted(o) ? journal.sync() : 0; }

// No sync of its own: the writes go out while the commit writes the next
// file (or drops the night's views), and the sync finds them under way.
void start_syncing(File& file, const JournalOptions& o) {
  if (o.durable) file.start_sync();
}

}  // namespace murvendi
