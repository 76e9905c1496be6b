#include "journal/journal_file.h"

#include <memory>

#include "journal/journal_steps.h"
#include "platform/errors.h"

namespace murvendi {

namespace {

JournalStatus remove_journal(Env& env, const std::string& dir, bool committed) {
  const std::string name = journal_name(dir);
  if (int e = env.remove(name)) return journal_failed(e, "cannot remove " + journal_shown(name), committed);
  return {};
}

// The journal of a night whose changes are all in the game, removed, and
// its removal made durable.
JournalStatus drop_applied(Env& env, const std::string& dir, const JournalOptions& o) {
  if (JournalStatus s = remove_journal(env, dir, true); s.error != 0) return s;
  if (int e = sync_journal_removal(env, dir, o)) {
    return journal_failed(e, "cannot sync the directory " + journal_shown(dir), true);
  }
  return {};
}

// The same for the commit, which holds the journal open: it is emptied and
// its emptiness made durable, and its name stays for the next night, which
// writes its journal into it without making a name durable first. One that
// cannot be emptied is whole, and the next run completes it.
JournalStatus empty_applied(const std::string& name, File& f, const JournalOptions& o) {
  if (int e = f.truncate(0)) {
    f.close();
    return journal_failed(e, "cannot empty " + journal_shown(name), true);
  }
  int synced = sync_journal_emptied(f, o);
  int closed = f.close();
  if (synced != 0) return journal_failed(synced, "cannot sync " + journal_shown(name), true);
  if (closed != 0) return journal_failed(closed, "cannot close " + journal_shown(name), true);
  return {};
}

// Does the journal hold nothing, as a finished night leaves it? A look at
// its name where the system has one, otherwise an open of it (Windows). A
// failure of that open, its size or its close stops what asked.
JournalStatus look_for_empty(Env& env, const std::string& name, bool* empty) {
  *empty = false;
  NameLook look;
  if (int e = env.identify(name, &look); e != E_NO_FILE_ID) {
    *empty = e == 0 && look.size == 0;
    return {};
  }
  std::unique_ptr<File> f;
  if (int e = env.open(name, OpenMode::ReadOnly, &f)) return journal_failed(e, "cannot open " + journal_shown(name) + " for reading");
  std::uint64_t size = 0;
  int sized = f->size(&size);
  int closed = f->close();
  if (sized != 0) return journal_failed(sized, "cannot get the size of " + journal_shown(name));
  if (closed != 0) return journal_failed(closed, "cannot close " + journal_shown(name));
  *empty = size == 0;
  return {};
}

// The night's journal file: the empty one that an earlier night left, or
// a new one (*created), whose name is still to be made durable. An empty
// file that cannot be taken over (one that may not be written, or that has
// a second name) is no journal of anyone's, and gives way to a new one.
// Never a file with bytes in it, nor through a link: nothing but this
// night's own journal is written under its name.
JournalStatus open_journal(Env& env, const std::string& name, std::unique_ptr<File>* f, bool* created) {
  *created = false;
  int e = env.open(name, OpenMode::ReuseEmpty, f);
  if (e == 0) return {};
  if (e == E_ACCESS_DENIED) {
    NameKind kind = NameKind::Missing;
    bool empty = false;
    if (env.lookup(name, &kind) == 0 && kind == NameKind::File) {
      if (JournalStatus s = look_for_empty(env, name, &empty); s.error != 0) return s;
    }
    if (!empty || env.remove(name) != 0) return journal_failed(e, "cannot create " + journal_shown(name));
  } else if (e != E_FILE_NOT_FOUND) {
    return journal_failed(e, "cannot create " + journal_shown(name));
  }
  *created = true;
  if (int c = env.open(name, OpenMode::CreateNew, f)) return journal_failed(c, "cannot create " + journal_shown(name));
  return {};
}

// Can a journal that was to be removed still be found by the next run?
// A removal that found no journal leaves none.
bool left_behind(int removed) { return removed != 0 && removed != E_FILE_NOT_FOUND; }

// The journal of a night that did not take effect (nothing of the game
// written, or all of it undone) goes, so that no later run writes it after
// all. One that cannot be removed is whole: the next run completes it.
// The failure reported stays the one that stopped the night: a journal
// that is gone, but whose removal may not be durable, can only come back
// whole, and the next run then completes it; the sync of the removal,
// which keeps that from happening, is tried all the same.
void drop_unwritten(Env& env, const std::string& dir, const JournalOptions& o, JournalStatus* s) {
  int removed = env.remove(journal_name(dir));
  s->committed = left_behind(removed);
  if (removed == 0) static_cast<void>(sync_journal_removal(env, dir, o));
}

}  // namespace

JournalStatus commit_journal(Env& env, const std::string& game_dir, const std::vector<JournalFileChange>& changes,
                             const JournalOptions& options) {
  const std::string name = journal_name(game_dir);
  std::unique_ptr<File> f;
  bool created = false;
  if (JournalStatus s = open_journal(env, name, &f, &created); s.error != 0) return s;
  bool whole = false;
  std::vector<OldBytes> old;
  JournalStatus s = write_journal(env, game_dir, changes, options, *f, &whole, &old);
  if (s.error != 0) {
    // What there is of it goes, so that no later run takes it for a
    // finished night (one without its commit record never would). A whole
    // one that can neither be emptied nor removed is the next run's to
    // complete: the night is as good as committed.
    bool emptied = f->truncate(0) == 0;
    f->close();
    bool left = left_behind(env.remove(name));
    s.committed = whole && !emptied && left;
    return s;
  }
  // From here the journal is whole and synced: one that stays behind,
  // because its removal fails, is completed by the next run. It stays open
  // until the night is in the game, to be emptied then.
  if (created) {
    if (int e = sync_journal_name(env, game_dir, options)) {
      f->close();
      return journal_failed(e, "cannot sync the directory " + journal_shown(game_dir), left_behind(env.remove(name)));
    }
  }
  bool complete = false;
  JournalStatus v = verify_journal(env, game_dir, options, &complete);
  if (v.error == 0 && !complete) v = journal_failed(E_READ_PAST_END, "cannot read " + journal_shown(name));
  if (v.error != 0) {
    // Nothing of the game is written yet.
    f->close();
    drop_unwritten(env, game_dir, options, &v);
    return v;
  }
  // Applied from the journal as it was just found whole, the way a later
  // run completes it: the game gets the bytes the check read, never a copy
  // in memory that could differ from them.
  std::size_t touched = 0;
  JournalStatus a = apply_journal(env, game_dir, options, true, &touched);
  if (a.error == 0) return empty_applied(name, *f, options);
  f->close();
  // The game's files are partly written: their old bytes go back at once.
  JournalStatus undo = roll_back_journal(env, game_dir, changes, old, touched, options);
  if (undo.error != 0) {
    a.committed = true;
    a.half_written = true;
    a.undo_failure = undo.what;
    return a;
  }
  drop_unwritten(env, game_dir, options, &a);
  return a;
}

JournalStatus recover_journal(Env& env, const std::string& game_dir, const JournalOptions& options,
                              Recovery* outcome, RecoveryDetails* details) {
  *outcome = Recovery::None;
  // No journal, or the empty one a finished night leaves for the next: one
  // look at its name tells, where the system has one (POSIX); otherwise
  // the journal's first read tells it is empty.
  const std::string name = journal_name(game_dir);
  NameLook look;
  const int looked = env.identify(name, &look);
  if (looked == E_FILE_NOT_FOUND || looked == E_PATH_NOT_FOUND || (looked == 0 && look.size == 0)) return {};
  if (looked == E_NO_FILE_ID && !env.exists(name)) return {};
  Examination found;
  JournalStatus v = examine_journal(env, game_dir, options, details != nullptr, &found);
  if (v.error != 0) return v;
  if (found.empty) return {};
  if (details) details->night = found.night;
  // A journal dropped here that comes back after a power cut is dropped
  // again: it changed nothing of the game, or the game has moved on from
  // it. Its removal needs no sync of its own; the night's own commit syncs
  // the directory before it changes the game.
  if (!found.complete) {
    *outcome = Recovery::Incomplete;
    return remove_journal(env, game_dir, false);
  }
  if (found.game.error != 0) return found.game;
  if (found.outdated) {
    *outcome = Recovery::Outdated;
    if (details) details->holding = found.holding;
    return remove_journal(env, game_dir, false);
  }
  *outcome = Recovery::Completed;
  std::size_t touched = 0;
  JournalStatus a = apply_journal(env, game_dir, options, false, &touched);
  if (a.error != 0) return a;
  return drop_applied(env, game_dir, options);
}

bool journal_waits(Env& env, const std::string& name) {
  if (!env.exists(name)) return false;
  bool empty = false;
  static_cast<void>(look_for_empty(env, name, &empty));  // a failed look leaves it waiting
  return !empty;
}

}  // namespace murvendi
