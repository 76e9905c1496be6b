#include "journal/journal_file.h"

#include <algorithm>
#include <memory>

#include "journal/crc32.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"
#include "platform/errors.h"
#include "platform/path.h"

namespace murvendi {

namespace {

JournalStatus failed(int error, std::string what, bool committed = false) {
  JournalStatus s;
  s.error = error;
  s.what = std::move(what);
  s.committed = committed;
  return s;
}

// A file's name in a failure's words: as the operator finds it on disk.
std::string shown(const std::string& name) { return name_as_found(name); }

std::string journal_name(const std::string& dir) { return dir + JOURNAL_NAME; }

// ---- The syncs of a night, each named by what it protects. With durable
// off (the tools' scratch copies, which no power cut can hurt) they are
// counted and not made.

// Counts a sync; true where it is to be made.
bool sync_wanted(const JournalOptions& o) {
  if (o.syncs) ++*o.syncs;
  return o.durable;
}

// The journal's bytes on the device before any byte of the game changes:
// otherwise a power cut while the game is written leaves it half written
// beside a journal that the next run finds cut short and drops.
int sync_journal(File& journal, const JournalOptions& o) { return sync_wanted(o) ? journal.sync() : 0; }

// The journal's name in the game directory, for the same reason: after a
// power cut a synced journal whose name is lost is no journal at all.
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

// ---- Writing the journal.

// The journal written front to back through a buffer, with its CRC.
class Writer {
 public:
  explicit Writer(File& f) : file_(f) { buf_.reserve(JOURNAL_BUFFER); }
  int add(const void* bytes, std::size_t n) {
    crc_ = crc32_update(crc_, bytes, n);
    written_ += n;
    buf_.append(static_cast<const char*>(bytes), n);
    return buf_.size() >= JOURNAL_BUFFER ? flush() : 0;
  }
  int add(const std::string& s) { return add(s.data(), s.size()); }
  int flush() {
    if (buf_.empty()) return 0;
    int r = file_.write_at(at_, buf_.data(), buf_.size());
    at_ += buf_.size();
    buf_.clear();
    return r;
  }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t written() const { return written_; }

 private:
  File& file_;
  std::string buf_;
  std::uint64_t at_ = 0;
  std::uint64_t written_ = 0;
  std::uint32_t crc_ = 0;
};

// What each changed file held before the night where the night changes it:
// the old bytes of each extent, and the bytes that a cut takes off its end.
struct OldBytes {
  std::vector<std::string> extents;
  std::string cut;  // from the length after the night to the length before
};

// The magic, the night's words and the file table.
std::string journal_head(const std::vector<JournalFileChange>& changes, const std::string& words) {
  std::string head(JOURNAL_MAGIC, 8);
  const std::string night = words.substr(0, JOURNAL_NAME_MAX);
  put_u16(head, static_cast<std::uint16_t>(night.size()));
  head += night;
  put_u32(head, static_cast<std::uint32_t>(changes.size()));
  for (const JournalFileChange& c : changes) {
    put_u16(head, static_cast<std::uint16_t>(c.name.size()));
    head += c.name;
    put_u64(head, c.size_before);
    put_u64(head, c.size_after);
    put_u32(head, static_cast<std::uint32_t>(c.extents.size()));
  }
  return head;
}

// The changed file, opened when the journal needs its old bytes or its
// growth needs room, and that room claimed: a full disk or the file-size
// limit stops the night here, with nothing of the game written yet.
// *g stays empty for a file that only grows by what no byte of it holds.
JournalStatus open_for_old_bytes(Env& env, const std::string& file, const JournalFileChange& c,
                                 std::unique_ptr<File>* g) {
  std::uint64_t reach = c.size_after;
  bool reads = c.size_after < c.size_before;
  for (const JournalExtent& x : c.extents) {
    reads = reads || x.offset < c.size_before;
    reach = std::max<std::uint64_t>(reach, x.offset + x.size);
  }
  if (!reads && reach <= c.size_before) return {};
  if (int e = env.open(file, OpenMode::Update, g)) return failed(e, "cannot open " + shown(file) + " for update");
  if (int e = (*g)->reserve(reach)) return failed(e, "cannot write " + shown(file) + " (no room for its changes)");
  return {};
}

// The bytes a cut takes off the file's end, kept for putting back.
int keep_cut_end(File* g, const JournalFileChange& c, OldBytes& kept) {
  if (c.size_after >= c.size_before) return 0;
  kept.cut.resize(static_cast<std::size_t>(c.size_before - c.size_after));
  std::size_t read = 0;
  int e = g->read_at(c.size_after, kept.cut.data(), kept.cut.size(), &read);
  kept.cut.resize(read);
  return e;
}

// The old bytes of one file's extents, read a run of adjoining extents at
// a time (a change over several pages), up to a buffer's worth.
class OldBytesWindow {
 public:
  OldBytesWindow() : buf_(JOURNAL_BUFFER) {}
  void start_file() { held_from_ = held_to_ = asked_to_ = 0; }
  // The old bytes of extent i of c: *at, *got of them (0 where the file
  // held none there). 0 or the failed read's error.
  int old_bytes(File* g, const JournalFileChange& c, std::size_t i, const unsigned char** at, std::size_t* got) {
    const JournalExtent& x = c.extents[i];
    *at = buf_.data();
    *got = 0;
    if (x.offset >= c.size_before) return 0;
    const std::uint64_t want_to = std::min<std::uint64_t>(x.offset + x.size, c.size_before);
    if (x.offset < held_from_ || want_to > asked_to_) {
      if (int e = read_run(g, c, i, want_to)) return e;
    }
    if (held_to_ > x.offset) *got = static_cast<std::size_t>(std::min(want_to, held_to_) - x.offset);
    *at += x.offset - held_from_;
    return 0;
  }

 private:
  // Reads from extent i's offset to the end of the run of extents that
  // adjoin it within the file's old length and one buffer.
  int read_run(File* g, const JournalFileChange& c, std::size_t i, std::uint64_t want_to) {
    const std::uint64_t from = c.extents[i].offset;
    std::uint64_t run_to = want_to;
    for (std::size_t k = i + 1; k < c.extents.size(); ++k) {
      const JournalExtent& next = c.extents[k];
      if (next.offset != c.extents[k - 1].offset + c.extents[k - 1].size || next.offset >= c.size_before) break;
      const std::uint64_t to = std::min<std::uint64_t>(next.offset + next.size, c.size_before);
      if (to - from > buf_.size()) break;
      run_to = to;
    }
    std::size_t read = 0;
    if (int e = g->read_at(from, buf_.data(), static_cast<std::size_t>(run_to - from), &read)) return e;
    // buf_ holds the file's bytes from held_from_ to held_to_; what lies
    // between held_to_ and asked_to_ is beyond the file's end.
    held_from_ = from;
    held_to_ = from + read;
    asked_to_ = run_to;
    return 0;
  }

  std::vector<unsigned char> buf_;
  std::uint64_t held_from_ = 0, held_to_ = 0, asked_to_ = 0;
};

// One extent's record: where, how long, its old bytes, its new ones.
int add_extent(Writer& w, const JournalExtent& x, const unsigned char* old, std::size_t old_size) {
  std::string rec;
  put_u64(rec, x.offset);
  put_u16(rec, static_cast<std::uint16_t>(x.size));
  put_u16(rec, static_cast<std::uint16_t>(old_size));
  if (int e = w.add(rec)) return e;
  if (int e = w.add(old, old_size)) return e;
  return w.add(x.bytes, x.size);
}

// Every extent of one changed file, with its old bytes, kept in *kept.
JournalStatus add_file_extents(Env& env, const std::string& file, const std::string& name,
                               const JournalFileChange& c, Writer& w, OldBytesWindow& window, OldBytes& kept) {
  std::unique_ptr<File> g;
  if (JournalStatus s = open_for_old_bytes(env, file, c, &g); s.error != 0) return s;
  if (int e = keep_cut_end(g.get(), c, kept)) return failed(e, "cannot read " + shown(file));
  window.start_file();
  for (std::size_t i = 0; i < c.extents.size(); ++i) {
    const unsigned char* old = nullptr;
    std::size_t got = 0;
    if (int e = window.old_bytes(g.get(), c, i, &old, &got)) return failed(e, "cannot read " + shown(file));
    kept.extents.emplace_back(reinterpret_cast<const char*>(old), got);
    if (int e = add_extent(w, c.extents[i], old, got)) return failed(e, "cannot write " + shown(name));
  }
  if (g) {
    if (int e = g->close()) return failed(e, "cannot close " + shown(file));
  }
  return {};
}

// "MURVDONE", the count of the bytes before it and their CRC.
int add_commit_record(Writer& w) {
  std::string done(JOURNAL_DONE, 8);
  put_u64(done, w.written());
  put_u32(done, w.crc());
  if (int e = w.add(done)) return e;
  return w.flush();
}

// Writes the journal and makes it durable; the old bytes come from the
// game's files, and are kept in *old_bytes. Each changed file is made sure
// of the room its growth needs on the way, before the commit record.
// *whole: every byte of it is written.
JournalStatus write(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                    const JournalOptions& o, File& f, bool* whole, std::vector<OldBytes>* old_bytes) {
  *whole = false;
  const std::string name = journal_name(dir);
  Writer w(f);
  if (int e = w.add(journal_head(changes, o.night))) return failed(e, "cannot write " + shown(name));
  old_bytes->assign(changes.size(), OldBytes{});
  OldBytesWindow window;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    JournalStatus s = add_file_extents(env, dir + changes[i].name, name, changes[i], w, window, (*old_bytes)[i]);
    if (s.error != 0) return s;
  }
  if (int e = add_commit_record(w)) return failed(e, "cannot write " + shown(name));
  *whole = true;
  if (int e = sync_journal(f, o)) return failed(e, "cannot sync " + shown(name));
  return {};
}

// ---- Reading it back.

// The commit's check of the journal it has just written and synced: read
// back whole, as a later run would read it, does it end in its commit
// record? The applier then writes the game from these same bytes.
JournalStatus verify(Env& env, const std::string& dir, const JournalOptions& o, bool* complete) {
  *complete = false;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> f;
  if (int e = env.open(name, OpenMode::ReadOnly, &f)) return failed(e, "cannot open " + shown(name) + " for reading");
  JournalReader r(*f);
  std::vector<JournalEntry> files;
  bool io = false;
  int e = r.head(o, files, &io);
  auto x = std::make_unique<JournalExtentRead>();
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    for (std::uint32_t k = 0; e == 0 && k < files[i].extents; ++k) e = r.extent(files[i], *x, &io);
  }
  if (e == 0) e = r.commit(&io, complete);
  int closed = f->close();
  if (io) return failed(e, "cannot read " + shown(name));
  if (closed != 0) return failed(closed, "cannot close " + shown(name));
  return {};
}

// What recovery's first pass over a journal found: whether it is
// complete, and the game beside it. The game counts only for a complete
// journal.
struct Examination {
  bool complete = false;
  std::string night;
  bool outdated = false;
  // A failure to look at the game before it was found outdated.
  JournalStatus game;
  // Where asked for: the files that hold the night's changes all the same,
  // for the words on an outdated game.
  std::vector<std::string> holding;
};

// One game file looked at beside its journal entry, extent by extent, as
// the journal is read. While the game is not yet found outdated (nor
// failing) it is checked: every byte of every extent must hold its old or
// its new value (or lie beyond the file's end, or hold a zero where the
// file had none before, as a cut-short extension leaves it), and the
// file's length must lie between its lengths before and after. Where the
// holding files are asked for, it also tells whether some extent has its
// every changed byte as the night set it; files gone, or unreadable, there
// are passed over: that is for the operator's words only.
class GameFileLook {
 public:
  GameFileLook(Env& env, const std::string& file, const JournalEntry& fe, bool holding, Examination& out)
      : file_(file), out_(out), holding_(holding) {
    checking_ = out.game.error == 0 && !out.outdated;
    if (!checking_ && !(holding && out.game.error == 0)) return;
    int oe = env.open(file, OpenMode::ReadOnly, &g_);
    if (oe != 0) g_.reset();
    if (!checking_) return;
    if (oe == E_FILE_NOT_FOUND) {
      out.outdated = true;  // removed since
      checking_ = false;
      return;
    }
    if (oe != 0) {
      out.game = failed(oe, "cannot open " + shown(file) + " for reading");
      return;
    }
    opened_checking_ = true;
    std::uint64_t size = 0;
    if (int se = g_->size(&size)) {
      out.game = failed(se, "cannot get the size of " + shown(file));
      return;
    }
    std::uint64_t low = std::min(fe.size_before, fe.size_after), high = std::max(fe.size_before, fe.size_after);
    if (size < low || size > high) out.outdated = true;
  }

  void extent(const JournalExtentRead& x) {
    const bool check = out_.game.error == 0 && !out_.outdated && opened_checking_;
    const bool hold = holding_ && !holds_ && out_.game.error == 0;
    if (!g_ || (!check && !hold)) return;
    std::size_t got = 0;
    if (int re = g_->read_at(x.offset, now_, x.size, &got)) {
      if (check) out_.game = failed(re, "cannot read " + shown(file_));
      return;
    }
    if (check) {
      for (std::size_t b = 0; b < got && !out_.outdated; ++b) {
        bool fits = now_[b] == x.new_bytes[b] || (b < x.old_size ? now_[b] == x.old_bytes[b] : now_[b] == 0);
        if (!fits) out_.outdated = true;
      }
    }
    if (hold) holds_ = holds_changes(x, got);
  }

  // Closes the file; one that was checked must close cleanly too.
  void finish(const std::string& entry_name) {
    if (!g_) return;
    int ce = g_->close();
    if (opened_checking_ && out_.game.error == 0 && ce != 0) out_.game = failed(ce, "cannot close " + shown(file_));
    if (holds_) out_.holding.push_back(entry_name);
  }

 private:
  bool holds_changes(const JournalExtentRead& x, std::size_t got) const {
    std::size_t changed = 0, as_set = 0;
    for (std::size_t b = 0; b < got; ++b) {
      bool change = b < x.old_size ? x.new_bytes[b] != x.old_bytes[b] : x.new_bytes[b] != 0;
      changed += change;
      as_set += change && now_[b] == x.new_bytes[b];
    }
    return changed > 0 && as_set == changed;
  }

  const std::string& file_;
  Examination& out_;
  bool holding_;
  bool checking_ = false;
  bool opened_checking_ = false;
  bool holds_ = false;
  std::unique_ptr<File> g_;
  unsigned char now_[JOURNAL_EXTENT_MAX];
};

// Recovery's first pass: reads the journal whole, as verify does, and
// looks at the game beside it on the way, so that a complete journal is
// known applicable, outdated, or failing without a second reading.
JournalStatus examine(Env& env, const std::string& dir, const JournalOptions& o, bool holding, Examination* out) {
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) return failed(e, "cannot open " + shown(name) + " for reading");
  JournalReader r(*j);
  std::vector<JournalEntry> files;
  bool io = false;
  int e = r.head(o, files, &io, &out->night);
  auto x = std::make_unique<JournalExtentRead>();
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    const JournalEntry& fe = files[i];
    const std::string file = dir + fe.name;
    auto look = std::make_unique<GameFileLook>(env, file, fe, holding, *out);
    for (std::uint32_t k = 0; e == 0 && k < fe.extents; ++k) {
      e = r.extent(fe, *x, &io);
      if (e == 0) look->extent(*x);
    }
    look->finish(fe.name);
  }
  if (e == 0) e = r.commit(&io, &out->complete);
  int closed = j->close();
  if (io) return failed(e, "cannot read " + shown(name));
  if (closed != 0) return failed(closed, "cannot close " + shown(name));
  return {};
}

// ---- Applying it.

// One file's extents, as the reader gives them, then its length, then its
// sync. The writes leave the file as long as the larger of its length
// before them and the end of its farthest extent; where that is not the
// night's length after, the length is set.
JournalStatus apply_file(Env& env, const std::string& file, const JournalEntry& fe, JournalReader& r,
                         JournalExtentRead& x, bool length_known, const JournalOptions& o, std::size_t* touched,
                         int* read_error, bool* io) {
  std::unique_ptr<File> g;
  if (int oe = env.open(file, OpenMode::Update, &g)) return failed(oe, "cannot open " + shown(file) + " for update", true);
  ++*touched;
  JournalStatus status;
  std::uint64_t length = fe.size_before;
  if (!length_known) {
    if (int se = g->size(&length)) status = failed(se, "cannot get the size of " + shown(file), true);
  }
  for (std::uint32_t k = 0; status.error == 0 && k < fe.extents; ++k) {
    *read_error = r.extent(fe, x, io);
    if (*read_error != 0) break;
    if (int we = g->write_at(x.offset, x.new_bytes, x.size)) {
      status = failed(we, "cannot write " + shown(file), true);
    }
    length = std::max<std::uint64_t>(length, x.offset + x.size);
  }
  const bool written = *read_error == 0 && status.error == 0;
  if (written && length != fe.size_after) {
    if (int te = g->truncate(fe.size_after)) status = failed(te, "cannot set the length of " + shown(file), true);
  }
  if (written && status.error == 0) {
    if (int ye = sync_game_file(*g, o)) status = failed(ye, "cannot sync " + shown(file), true);
  }
  int ce = g->close();
  if (written && status.error == 0 && ce != 0) status = failed(ce, "cannot close " + shown(file), true);
  return status;
}

// The one applier, for the commit and for recovery alike: writes every
// extent of the journal in game_dir into its file, sets each file's length
// after the night and makes the files durable. Safe to repeat on files
// that it has partly or wholly rewritten before: the bytes and lengths it
// sets are fixed by the journal alone. length_known: each file still has
// its length before the night (at the commit, where the game is locked
// and the journal's old bytes were just read from it at that length);
// otherwise each file's length is asked before its writes. *touched: how
// many files (from the first) it opened for writing, which are those a
// failure may have changed. Every failure here is of a committed journal.
JournalStatus apply(Env& env, const std::string& dir, const JournalOptions& o, bool length_known, std::size_t* touched) {
  *touched = 0;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) {
    return failed(e, "cannot open " + shown(name) + " for reading", true);
  }
  JournalReader r(*j);
  std::vector<JournalEntry> files;
  bool io = false;
  int e = r.head(o, files, &io);
  auto x = std::make_unique<JournalExtentRead>();
  JournalStatus status;
  for (std::size_t i = 0; e == 0 && status.error == 0 && i < files.size(); ++i) {
    status = apply_file(env, dir + files[i].name, files[i], r, *x, length_known, o, touched, &e, &io);
  }
  int closed = j->close();
  if (status.error != 0) return status;
  if (e != 0) return failed(io ? e : E_READ_PAST_END, "cannot read " + shown(name), true);
  if (closed != 0) return failed(closed, "cannot close " + shown(name), true);
  return {};
}

// Undoes apply on the first `touched` files: each gets its old bytes and
// its old length back and is made durable. It only overwrites bytes the
// file held before and cuts it back (or gives back a cut end, whose room
// the cut has just freed), so a full disk does not stop it.
JournalStatus roll_back(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                        const std::vector<OldBytes>& old, std::size_t touched, const JournalOptions& o) {
  for (std::size_t i = 0; i < touched && i < changes.size(); ++i) {
    const JournalFileChange& c = changes[i];
    const std::string file = dir + c.name;
    std::unique_ptr<File> g;
    if (int oe = env.open(file, OpenMode::Update, &g)) return failed(oe, "cannot open " + shown(file) + " for update");
    JournalStatus status;
    for (std::size_t k = 0; k < c.extents.size() && status.error == 0; ++k) {
      const std::string& bytes = old[i].extents[k];
      if (bytes.empty()) continue;
      if (int we = g->write_at(c.extents[k].offset, bytes.data(), bytes.size())) {
        status = failed(we, "cannot write " + shown(file));
      }
    }
    if (status.error == 0 && !old[i].cut.empty()) {
      if (int we = g->write_at(c.size_after, old[i].cut.data(), old[i].cut.size())) {
        status = failed(we, "cannot write " + shown(file));
      }
    }
    if (status.error == 0 && c.size_after > c.size_before) {
      if (int te = g->truncate(c.size_before)) status = failed(te, "cannot set the length of " + shown(file));
    }
    if (status.error == 0) {
      if (int ye = sync_game_file(*g, o)) status = failed(ye, "cannot sync " + shown(file));
    }
    int ce = g->close();
    if (status.error != 0) return status;
    if (ce != 0) return failed(ce, "cannot close " + shown(file));
  }
  return {};
}

// ---- Removing it.

JournalStatus remove_journal(Env& env, const std::string& dir, bool committed) {
  const std::string name = journal_name(dir);
  if (int e = env.remove(name)) return failed(e, "cannot remove " + shown(name), committed);
  return {};
}

// The journal of a night whose changes are all in the game, removed, and
// its removal made durable.
JournalStatus drop_applied(Env& env, const std::string& dir, const JournalOptions& o) {
  if (JournalStatus s = remove_journal(env, dir, true); s.error != 0) return s;
  if (int e = sync_journal_removal(env, dir, o)) {
    return failed(e, "cannot sync the directory " + shown(dir), true);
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
  if (int e = env.open(name, OpenMode::CreateNew, &f)) return failed(e, "cannot create " + shown(name));
  bool whole = false;
  std::vector<OldBytes> old;
  JournalStatus s = write(env, game_dir, changes, options, *f, &whole, &old);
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
    return failed(e, "cannot close " + shown(name), left_behind(env.remove(name)));
  }
  if (int e = sync_journal_name(env, game_dir, options)) {
    return failed(e, "cannot sync the directory " + shown(game_dir), left_behind(env.remove(name)));
  }
  bool complete = false;
  JournalStatus v = verify(env, game_dir, options, &complete);
  if (v.error == 0 && !complete) v = failed(E_READ_PAST_END, "cannot read " + shown(name));
  if (v.error != 0) {
    // Nothing of the game is written yet.
    drop_unwritten(env, game_dir, options, &v);
    return v;
  }
  std::size_t touched = 0;
  JournalStatus a = apply(env, game_dir, options, true, &touched);
  if (a.error == 0) return drop_applied(env, game_dir, options);
  // The game's files are partly written: their old bytes go back at once.
  JournalStatus undo = roll_back(env, game_dir, changes, old, touched, options);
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
  JournalStatus v = examine(env, game_dir, options, details != nullptr, &found);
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
  JournalStatus a = apply(env, game_dir, options, false, &touched);
  if (a.error != 0) return a;
  return drop_applied(env, game_dir, options);
}

}  // namespace murvendi
