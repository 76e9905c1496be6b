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
  // Never a file that was there before, nor through a link: nothing but
  // this night's own journal is written under its name.
  if (int e = env.open(name, OpenMode::CreateNew, &f)) return journal_failed(e, "cannot create " + journal_shown(name));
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
  // because its removal fails, is completed by the next run.
  if (int e = f->close()) {
    return journal_failed(e, "cannot close " + journal_shown(name), left_behind(env.remove(name)));
  }
  if (int e = sync_journal_name(env, game_dir, options)) {
    return journal_failed(e, "cannot sync the directory " + journal_shown(game_dir), left_behind(env.remove(name)));
  }
  bool complete = false;
  JournalStatus v = verify_journal(env, game_dir, options, &complete);
  if (v.error == 0 && !complete) v = journal_failed(E_READ_PAST_END, "cannot read " + journal_shown(name));
  if (v.error != 0) {
    // Nothing of the game is written yet.
    drop_unwritten(env, game_dir, options, &v);
    return v;
  }
  // Applied from the journal as it was just found whole, the way a later
  // run completes it: the game gets the bytes the check read, never a copy
  // in memory that could differ from them.
  std::size_t touched = 0;
  JournalStatus a = apply_journal(env, game_dir, options, true, &touched);
  if (a.error == 0) return drop_applied(env, game_dir, options);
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
  if (!env.exists(journal_name(game_dir))) return {};
  Examination found;
  JournalStatus v = examine_journal(env, game_dir, options, details != nullptr, &found);
  if (v.error != 0) return v;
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

}  // namespace murvendi
