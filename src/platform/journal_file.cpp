#include "platform/journal_file.h"

#include <cstring>
#include <memory>

#include "platform/crc32.h"
#include "platform/errors.h"

namespace murvendi {

namespace {

constexpr char kMagic[8] = {'M', 'U', 'R', 'V', 'J', 'N', 'L', '1'};
constexpr char kDone[8] = {'M', 'U', 'R', 'V', 'D', 'O', 'N', 'E'};
constexpr std::size_t kCommitBytes = 8 + 8 + 4;
constexpr std::size_t kBuffer = 64 * 1024;
// A name longer than this is no name of ours: the journal is damaged.
constexpr std::size_t kNameMax = 255;

void put_le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void put_u16(std::string& out, std::uint16_t v) { put_le(out, v, 2); }
void put_u32(std::string& out, std::uint32_t v) { put_le(out, v, 4); }
void put_u64(std::string& out, std::uint64_t v) { put_le(out, v, 8); }

std::uint64_t get_le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void count_sync(const JournalOptions& o) {
  if (o.syncs) ++*o.syncs;
}

int sync_file(File& f, const JournalOptions& o) {
  count_sync(o);
  return o.durable ? f.sync() : 0;
}

int sync_dir(Env& env, const std::string& dir, const JournalOptions& o) {
  count_sync(o);
  return o.durable ? env.sync_directory(dir) : 0;
}

JournalStatus failed(int error, std::string what, bool committed = false) {
  return JournalStatus{error, std::move(what), committed};
}

// The journal written front to back through a buffer, with its CRC.
class Writer {
 public:
  explicit Writer(File& f) : file_(f) { buf_.reserve(kBuffer); }
  int add(const void* bytes, std::size_t n) {
    crc_ = crc32_update(crc_, bytes, n);
    written_ += n;
    buf_.append(static_cast<const char*>(bytes), n);
    return buf_.size() >= kBuffer ? flush() : 0;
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

// The journal read front to back through a buffer. A read that finds the
// end before the bytes asked for is a journal cut short.
class Reader {
 public:
  explicit Reader(File& f) : file_(f) {}
  // 0 with all n bytes, E_READ_PAST_END at the end, or the read's error
  // (*io set).
  int take(void* out, std::size_t n, bool* io) {
    unsigned char* dest = static_cast<unsigned char*>(out);
    while (n > 0) {
      if (pos_ == buf_.size()) {
        buf_.resize(kBuffer);
        std::size_t got = 0;
        int r = file_.read_at(at_, buf_.data(), kBuffer, &got);
        if (r != 0) {
          *io = true;
          return r;
        }
        buf_.resize(got);
        pos_ = 0;
        at_ += got;
        if (got == 0) return E_READ_PAST_END;
      }
      std::size_t part = std::min(n, buf_.size() - pos_);
      std::memcpy(dest, buf_.data() + pos_, part);
      crc_ = crc32_update(crc_, buf_.data() + pos_, part);
      pos_ += part;
      consumed_ += part;
      dest += part;
      n -= part;
    }
    return 0;
  }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t consumed() const { return consumed_; }

 private:
  File& file_;
  std::vector<unsigned char> buf_;
  std::size_t pos_ = 0;
  std::uint64_t at_ = 0;
  std::uint64_t consumed_ = 0;
  std::uint32_t crc_ = 0;
};

struct FileEntry {
  std::string name;
  std::uint64_t size_before = 0, size_after = 0;
  std::uint32_t extents = 0;
};

struct Extent {
  std::uint64_t offset = 0;
  std::size_t size = 0, old_size = 0;
  unsigned char old_bytes[JOURNAL_EXTENT_MAX];
  unsigned char new_bytes[JOURNAL_EXTENT_MAX];
};

// Reads the file table, leaving r at the first extent. 0, E_READ_PAST_END
// for a journal that is damaged or cut short, or a read error (*io).
int read_head(Reader& r, std::vector<FileEntry>& files, bool* io) {
  unsigned char b[8];
  if (int e = r.take(b, 8, io)) return e;
  if (std::memcmp(b, kMagic, 8) != 0) return E_READ_PAST_END;
  if (int e = r.take(b, 4, io)) return e;
  std::uint64_t count = get_le(b, 4);
  for (std::uint64_t i = 0; i < count; ++i) {
    FileEntry f;
    if (int e = r.take(b, 2, io)) return e;
    std::size_t length = static_cast<std::size_t>(get_le(b, 2));
    if (length == 0 || length > kNameMax) return E_READ_PAST_END;
    f.name.resize(length);
    if (int e = r.take(f.name.data(), length, io)) return e;
    if (int e = r.take(b, 8, io)) return e;
    f.size_before = get_le(b, 8);
    if (int e = r.take(b, 8, io)) return e;
    f.size_after = get_le(b, 8);
    if (int e = r.take(b, 4, io)) return e;
    f.extents = static_cast<std::uint32_t>(get_le(b, 4));
    files.push_back(std::move(f));
  }
  return 0;
}

int read_extent(Reader& r, Extent& x, bool* io) {
  unsigned char b[12];
  if (int e = r.take(b, 12, io)) return e;
  x.offset = get_le(b, 8);
  x.size = static_cast<std::size_t>(get_le(b + 8, 2));
  x.old_size = static_cast<std::size_t>(get_le(b + 10, 2));
  if (x.size == 0 || x.size > JOURNAL_EXTENT_MAX || x.old_size > x.size) return E_READ_PAST_END;
  if (int e = r.take(x.old_bytes, x.old_size, io)) return e;
  return r.take(x.new_bytes, x.size, io);
}

// Does the journal's commit record follow, with the count and CRC of
// everything before it, and then the journal's end?
int read_commit(Reader& r, bool* io, bool* complete) {
  *complete = false;
  std::uint64_t count = r.consumed();
  std::uint32_t crc = r.crc();
  unsigned char b[kCommitBytes + 1];
  if (int e = r.take(b, kCommitBytes, io)) return *io ? e : 0;
  if (std::memcmp(b, kDone, 8) != 0 || get_le(b + 8, 8) != count || get_le(b + 16, 4) != crc) return 0;
  int e = r.take(b, 1, io);
  if (*io) return e;
  // A byte behind the commit record: not a journal of ours.
  *complete = e == E_READ_PAST_END;
  return 0;
}

std::string journal_name(const std::string& dir) { return dir + JOURNAL_NAME; }

// Is the journal complete? Reads it whole once.
JournalStatus verify(Env& env, const std::string& dir, bool* complete) {
  *complete = false;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> f;
  if (int e = env.open(name, OpenMode::ReadOnly, &f)) return failed(e, "cannot open " + name + " for reading");
  Reader r(*f);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, files, &io);
  auto x = std::make_unique<Extent>();
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    for (std::uint32_t k = 0; e == 0 && k < files[i].extents; ++k) e = read_extent(r, *x, &io);
  }
  if (e == 0) e = read_commit(r, &io, complete);
  int closed = f->close();
  if (io) return failed(e, "cannot read " + name);
  if (closed != 0) return failed(closed, "cannot close " + name);
  return {};
}

// Does every byte of every extent hold its old or its new value (or lie
// beyond the file's end, or hold a zero where the file had none before,
// as a cut-short extension leaves it), and every file's length lie
// between its lengths before and after? *outdated when not.
JournalStatus check_game(Env& env, const std::string& dir, bool* outdated) {
  *outdated = false;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) return failed(e, "cannot open " + name + " for reading");
  Reader r(*j);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, files, &io);
  auto x = std::make_unique<Extent>();
  unsigned char now[JOURNAL_EXTENT_MAX];
  JournalStatus status;
  for (std::size_t i = 0; e == 0 && status.error == 0 && !*outdated && i < files.size(); ++i) {
    const FileEntry& fe = files[i];
    const std::string file = dir + fe.name;
    std::unique_ptr<File> g;
    int oe = env.open(file, OpenMode::ReadOnly, &g);
    if (oe == E_FILE_NOT_FOUND) {
      *outdated = true;  // removed since
      break;
    }
    if (oe != 0) {
      status = failed(oe, "cannot open " + file + " for reading");
      break;
    }
    std::uint64_t size = 0;
    if (int se = g->size(&size)) {
      status = failed(se, "cannot get the size of " + file);
    } else {
      std::uint64_t low = std::min(fe.size_before, fe.size_after), high = std::max(fe.size_before, fe.size_after);
      if (size < low || size > high) *outdated = true;
    }
    for (std::uint32_t k = 0; e == 0 && status.error == 0 && !*outdated && k < fe.extents; ++k) {
      e = read_extent(r, *x, &io);
      if (e != 0) break;
      std::size_t got = 0;
      if (int re = g->read_at(x->offset, now, x->size, &got)) {
        status = failed(re, "cannot read " + file);
        break;
      }
      for (std::size_t b = 0; b < got && !*outdated; ++b) {
        bool fits = now[b] == x->new_bytes[b] || (b < x->old_size ? now[b] == x->old_bytes[b] : now[b] == 0);
        if (!fits) *outdated = true;
      }
    }
    int ce = g->close();
    if (status.error == 0 && ce != 0) status = failed(ce, "cannot close " + file);
  }
  int closed = j->close();
  if (status.error != 0) return status;
  if (io) return failed(e, "cannot read " + name);
  if (e != 0) return failed(E_READ_PAST_END, "cannot read " + name);  // it was complete a moment ago
  if (closed != 0) return failed(closed, "cannot close " + name);
  return {};
}

// Writes every extent into its file, sets each file's length after the
// night and makes the files durable. Safe to repeat on files that it has
// partly or wholly rewritten before: the bytes and lengths it sets are
// fixed by the journal alone. Every failure here is of a committed journal.
JournalStatus apply(Env& env, const std::string& dir, const JournalOptions& o) {
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) return failed(e, "cannot open " + name + " for reading", true);
  Reader r(*j);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, files, &io);
  auto x = std::make_unique<Extent>();
  JournalStatus status;
  for (std::size_t i = 0; e == 0 && status.error == 0 && i < files.size(); ++i) {
    const FileEntry& fe = files[i];
    const std::string file = dir + fe.name;
    std::unique_ptr<File> g;
    if (int oe = env.open(file, OpenMode::Update, &g)) {
      status = failed(oe, "cannot open " + file + " for update", true);
      break;
    }
    for (std::uint32_t k = 0; status.error == 0 && k < fe.extents; ++k) {
      e = read_extent(r, *x, &io);
      if (e != 0) break;
      if (int we = g->write_at(x->offset, x->new_bytes, x->size)) status = failed(we, "cannot write " + file, true);
    }
    std::uint64_t size = 0;
    if (e == 0 && status.error == 0) {
      if (int se = g->size(&size)) {
        status = failed(se, "cannot get the size of " + file, true);
      } else if (size != fe.size_after) {
        if (int te = g->truncate(fe.size_after)) status = failed(te, "cannot set the length of " + file, true);
      }
    }
    if (e == 0 && status.error == 0) {
      if (int ye = sync_file(*g, o)) status = failed(ye, "cannot sync " + file, true);
    }
    int ce = g->close();
    if (e == 0 && status.error == 0 && ce != 0) status = failed(ce, "cannot close " + file, true);
  }
  int closed = j->close();
  if (status.error != 0) return status;
  if (e != 0) return failed(io ? e : E_READ_PAST_END, "cannot read " + name, true);
  if (closed != 0) return failed(closed, "cannot close " + name, true);
  return {};
}

// What apply does, at the commit: from the changes the journal was just
// written from, which are its bytes, without reading it back. The game is
// locked, so each file still has its length before the night until its
// extents are written.
JournalStatus apply_changes(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                            const JournalOptions& o) {
  for (const JournalFileChange& c : changes) {
    const std::string file = dir + c.name;
    std::unique_ptr<File> g;
    if (int oe = env.open(file, OpenMode::Update, &g)) return failed(oe, "cannot open " + file + " for update", true);
    JournalStatus status;
    std::uint64_t size = c.size_before;
    for (const JournalExtent& x : c.extents) {
      if (int we = g->write_at(x.offset, x.bytes, x.size)) {
        status = failed(we, "cannot write " + file, true);
        break;
      }
      size = std::max<std::uint64_t>(size, x.offset + x.size);
    }
    if (status.error == 0 && size != c.size_after) {
      if (int te = g->truncate(c.size_after)) status = failed(te, "cannot set the length of " + file, true);
    }
    if (status.error == 0) {
      if (int ye = sync_file(*g, o)) status = failed(ye, "cannot sync " + file, true);
    }
    int ce = g->close();
    if (status.error != 0) return status;
    if (ce != 0) return failed(ce, "cannot close " + file, true);
  }
  return {};
}

// The journal removed and its removal made durable.
JournalStatus drop(Env& env, const std::string& dir, const JournalOptions& o, bool committed) {
  const std::string name = journal_name(dir);
  if (int e = env.remove(name)) return failed(e, "cannot remove " + name, committed);
  if (int e = sync_dir(env, dir, o)) return failed(e, "cannot sync the directory " + dir, committed);
  return {};
}

// Writes the journal and makes it durable; the old bytes come from the
// game's files.
JournalStatus write(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                    const JournalOptions& o, File& f, bool* whole) {
  *whole = false;
  const std::string name = journal_name(dir);
  // A journal left from before is emptied first. One just created is left
  // as it is: on ext4 cutting a file to nothing makes its close write it
  // out at once (a guard for programs that rewrite files that way), and
  // its removal then waits for the disk, while a journal that is never
  // synced (a scratch copy's) need not reach the disk at all.
  std::uint64_t size = 0;
  if (int e = f.size(&size)) return failed(e, "cannot get the size of " + name);
  if (size != 0) {
    if (int e = f.truncate(0)) return failed(e, "cannot write " + name);
  }
  Writer w(f);
  std::string head(kMagic, 8);
  put_u32(head, static_cast<std::uint32_t>(changes.size()));
  for (const JournalFileChange& c : changes) {
    put_u16(head, static_cast<std::uint16_t>(c.name.size()));
    head += c.name;
    put_u64(head, c.size_before);
    put_u64(head, c.size_after);
    put_u32(head, static_cast<std::uint32_t>(c.extents.size()));
  }
  if (int e = w.add(head)) return failed(e, "cannot write " + name);
  // The old bytes of extents that follow each other (a change over several
  // pages) are read together, up to a buffer's worth at a time.
  std::vector<unsigned char> old(kBuffer);
  for (const JournalFileChange& c : changes) {
    const std::string file = dir + c.name;
    std::unique_ptr<File> g;
    bool reads = false;
    for (const JournalExtent& x : c.extents) reads = reads || x.offset < c.size_before;
    if (reads) {
      if (int e = env.open(file, OpenMode::ReadOnly, &g)) return failed(e, "cannot open " + file + " for reading");
    }
    // old[] holds the file's bytes from held_from up to held_to, read by
    // one read that asked for them up to asked_to: what lies between held_to
    // and asked_to is beyond the file's end.
    std::uint64_t held_from = 0, held_to = 0, asked_to = 0;
    for (std::size_t i = 0; i < c.extents.size(); ++i) {
      const JournalExtent& x = c.extents[i];
      std::size_t got = 0;
      const unsigned char* old_bytes = old.data();
      if (x.offset < c.size_before) {
        const std::uint64_t want_to = std::min<std::uint64_t>(x.offset + x.size, c.size_before);
        if (x.offset < held_from || want_to > asked_to) {
          std::uint64_t run_to = want_to;
          for (std::size_t k = i + 1; k < c.extents.size(); ++k) {
            const JournalExtent& next = c.extents[k];
            if (next.offset != c.extents[k - 1].offset + c.extents[k - 1].size || next.offset >= c.size_before) break;
            const std::uint64_t to = std::min<std::uint64_t>(next.offset + next.size, c.size_before);
            if (to - x.offset > old.size()) break;
            run_to = to;
          }
          std::size_t read = 0;
          if (int e = g->read_at(x.offset, old.data(), static_cast<std::size_t>(run_to - x.offset), &read)) {
            return failed(e, "cannot read " + file);
          }
          held_from = x.offset;
          held_to = x.offset + read;
          asked_to = run_to;
        }
        if (held_to > x.offset) got = static_cast<std::size_t>(std::min(want_to, held_to) - x.offset);
        old_bytes += x.offset - held_from;
      }
      std::string rec;
      put_u64(rec, x.offset);
      put_u16(rec, static_cast<std::uint16_t>(x.size));
      put_u16(rec, static_cast<std::uint16_t>(got));
      if (int e = w.add(rec)) return failed(e, "cannot write " + name);
      if (int e = w.add(old_bytes, got)) return failed(e, "cannot write " + name);
      if (int e = w.add(x.bytes, x.size)) return failed(e, "cannot write " + name);
    }
    if (g) {
      if (int e = g->close()) return failed(e, "cannot close " + file);
    }
  }
  std::string done(kDone, 8);
  put_u64(done, w.written());
  put_u32(done, w.crc());
  if (int e = w.add(done)) return failed(e, "cannot write " + name);
  if (int e = w.flush()) return failed(e, "cannot write " + name);
  *whole = true;
  if (int e = sync_file(f, o)) return failed(e, "cannot sync " + name);
  return {};
}

// Can a journal that was to be removed still be found by the next run?
// A removal that found no journal leaves none.
bool left_behind(int removed) { return removed != 0 && removed != E_FILE_NOT_FOUND; }

}  // namespace

JournalStatus commit_journal(Env& env, const std::string& game_dir, const std::vector<JournalFileChange>& changes,
                             const JournalOptions& options) {
  const std::string name = journal_name(game_dir);
  std::unique_ptr<File> f;
  if (int e = env.open(name, OpenMode::Create, &f)) return failed(e, "cannot create " + name);
  bool whole = false;
  JournalStatus s = write(env, game_dir, changes, options, *f, &whole);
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
    return failed(e, "cannot close " + name, left_behind(env.remove(name)));
  }
  // The journal's name must be durable before any game file changes.
  if (int e = sync_dir(env, game_dir, options)) {
    return failed(e, "cannot sync the directory " + game_dir, left_behind(env.remove(name)));
  }
  bool complete = false;
  JournalStatus v = verify(env, game_dir, &complete);
  if (v.error == 0 && !complete) v = failed(E_READ_PAST_END, "cannot read " + name);
  if (v.error != 0) {
    v.committed = true;
    return v;
  }
  JournalStatus a = apply_changes(env, game_dir, changes, options);
  if (a.error != 0) return a;
  return drop(env, game_dir, options, true);
}

JournalStatus recover_journal(Env& env, const std::string& game_dir, const JournalOptions& options,
                              Recovery* outcome) {
  *outcome = Recovery::None;
  if (!env.exists(journal_name(game_dir))) return {};
  bool complete = false;
  JournalStatus v = verify(env, game_dir, &complete);
  if (v.error != 0) return v;
  if (!complete) {
    *outcome = Recovery::Incomplete;
    return drop(env, game_dir, options, false);
  }
  bool outdated = false;
  JournalStatus c = check_game(env, game_dir, &outdated);
  if (c.error != 0) return c;
  if (outdated) {
    *outcome = Recovery::Outdated;
    return drop(env, game_dir, options, false);
  }
  *outcome = Recovery::Completed;
  JournalStatus a = apply(env, game_dir, options);
  if (a.error != 0) return a;
  return drop(env, game_dir, options, true);
}

}  // namespace murvendi
