#include "journal/journal_file.h"

#include <cstring>
#include <memory>

#include "journal/crc32.h"
#include "platform/errors.h"
#include "platform/path.h"

namespace murvendi {

namespace {

constexpr char kMagic[8] = {'M', 'U', 'R', 'V', 'J', 'N', 'L', '2'};
// An earlier version's journal: no words on its night.
constexpr char kMagic1[8] = {'M', 'U', 'R', 'V', 'J', 'N', 'L', '1'};
constexpr char kDone[8] = {'M', 'U', 'R', 'V', 'D', 'O', 'N', 'E'};
constexpr std::size_t kCommitBytes = 8 + 8 + 4;
constexpr std::size_t kBuffer = 64 * 1024;
// A name longer than this is no name of ours: the journal is damaged.
constexpr std::size_t kNameMax = 255;
// Record numbers are 16 bits: 65,536 records, and a partial one behind them.
constexpr std::uint64_t kMaxRecords = 65536;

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
  JournalStatus s;
  s.error = error;
  s.what = std::move(what);
  s.committed = committed;
  return s;
}

// A file's name in a failure's words: as the operator finds it on disk.
std::string shown(const std::string& name) { return name_as_found(name); }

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

// A name in the game directory itself: never one that leads out of it.
bool plain_name(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

// May a journal name this file with these lengths? Anything else makes it
// a damaged journal, which is never applied.
bool allowed(const FileEntry& f, const JournalOptions& o) {
  if (!plain_name(f.name)) return false;
  if (!o.files) return true;
  for (const JournalFileRule& rule : *o.files) {
    if (!iequals(rule.name, f.name)) continue;
    if (rule.record_size == 0) return f.size_after <= f.size_before || f.size_after - f.size_before <= rule.text_growth;
    const std::uint64_t most = (kMaxRecords + 1) * rule.record_size - 1;
    return f.size_before <= most && f.size_after <= most;
  }
  return false;
}

struct Extent {
  std::uint64_t offset = 0;
  std::size_t size = 0, old_size = 0;
  unsigned char old_bytes[JOURNAL_EXTENT_MAX];
  unsigned char new_bytes[JOURNAL_EXTENT_MAX];
};

// Reads the file table, leaving r at the first extent. 0, E_READ_PAST_END
// for a journal that is damaged or cut short, or a read error (*io).
// *night: the journal's words on its night, where it has them.
int read_head(Reader& r, const JournalOptions& o, std::vector<FileEntry>& files, bool* io, std::string* night = nullptr) {
  unsigned char b[8];
  if (int e = r.take(b, 8, io)) return e;
  bool current = std::memcmp(b, kMagic, 8) == 0;
  if (!current && std::memcmp(b, kMagic1, 8) != 0) return E_READ_PAST_END;
  if (current) {
    if (int e = r.take(b, 2, io)) return e;
    std::size_t length = static_cast<std::size_t>(get_le(b, 2));
    if (length > kNameMax) return E_READ_PAST_END;
    std::string words(length, '\0');
    if (int e = r.take(words.data(), length, io)) return e;
    if (night) *night = std::move(words);
  }
  if (int e = r.take(b, 4, io)) return e;
  std::uint64_t count = get_le(b, 4);
  if (o.files && count > o.files->size()) return E_READ_PAST_END;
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
    if (!allowed(f, o)) return E_READ_PAST_END;
    files.push_back(std::move(f));
  }
  return 0;
}

// An extent of file f; one outside the file's length after the night, or
// with more old bytes than the file had there, is damage.
int read_extent(Reader& r, const FileEntry& f, Extent& x, bool* io) {
  unsigned char b[12];
  if (int e = r.take(b, 12, io)) return e;
  x.offset = get_le(b, 8);
  x.size = static_cast<std::size_t>(get_le(b + 8, 2));
  x.old_size = static_cast<std::size_t>(get_le(b + 10, 2));
  if (x.size == 0 || x.size > JOURNAL_EXTENT_MAX || x.old_size > x.size) return E_READ_PAST_END;
  if (x.offset > f.size_after || x.size > f.size_after - x.offset) return E_READ_PAST_END;
  if (x.old_size > (x.offset < f.size_before ? f.size_before - x.offset : 0)) return E_READ_PAST_END;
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
JournalStatus verify(Env& env, const std::string& dir, const JournalOptions& o, bool* complete,
                     std::string* night = nullptr) {
  *complete = false;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> f;
  if (int e = env.open(name, OpenMode::ReadOnly, &f)) return failed(e, "cannot open " + shown(name) + " for reading");
  Reader r(*f);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, o, files, &io, night);
  auto x = std::make_unique<Extent>();
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    for (std::uint32_t k = 0; e == 0 && k < files[i].extents; ++k) e = read_extent(r, files[i], *x, &io);
  }
  if (e == 0) e = read_commit(r, &io, complete);
  int closed = f->close();
  if (io) return failed(e, "cannot read " + shown(name));
  if (closed != 0) return failed(closed, "cannot close " + shown(name));
  return {};
}

// Does every byte of every extent hold its old or its new value (or lie
// beyond the file's end, or hold a zero where the file had none before,
// as a cut-short extension leaves it), and every file's length lie
// between its lengths before and after? *outdated when not.
JournalStatus check_game(Env& env, const std::string& dir, const JournalOptions& o, bool* outdated) {
  *outdated = false;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) return failed(e, "cannot open " + shown(name) + " for reading");
  Reader r(*j);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, o, files, &io);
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
      status = failed(oe, "cannot open " + shown(file) + " for reading");
      break;
    }
    std::uint64_t size = 0;
    if (int se = g->size(&size)) {
      status = failed(se, "cannot get the size of " + shown(file));
    } else {
      std::uint64_t low = std::min(fe.size_before, fe.size_after), high = std::max(fe.size_before, fe.size_after);
      if (size < low || size > high) *outdated = true;
    }
    for (std::uint32_t k = 0; e == 0 && status.error == 0 && !*outdated && k < fe.extents; ++k) {
      e = read_extent(r, fe, *x, &io);
      if (e != 0) break;
      std::size_t got = 0;
      if (int re = g->read_at(x->offset, now, x->size, &got)) {
        status = failed(re, "cannot read " + shown(file));
        break;
      }
      for (std::size_t b = 0; b < got && !*outdated; ++b) {
        bool fits = now[b] == x->new_bytes[b] || (b < x->old_size ? now[b] == x->old_bytes[b] : now[b] == 0);
        if (!fits) *outdated = true;
      }
    }
    int ce = g->close();
    if (status.error == 0 && ce != 0) status = failed(ce, "cannot close " + shown(file));
  }
  int closed = j->close();
  if (status.error != 0) return status;
  if (io) return failed(e, "cannot read " + shown(name));
  if (e != 0) return failed(E_READ_PAST_END, "cannot read " + shown(name));  // it was complete a moment ago
  if (closed != 0) return failed(closed, "cannot close " + shown(name));
  return {};
}

// Of a journal that no longer fits the game: the files that hold the
// night's changes all the same, an extent's every changed byte as the
// night set it. Files gone since, or unreadable, are passed over: this is
// for the operator's words only.
void holding_files(Env& env, const std::string& dir, const JournalOptions& o, std::vector<std::string>* out) {
  std::unique_ptr<File> j;
  if (env.open(journal_name(dir), OpenMode::ReadOnly, &j) != 0) return;
  Reader r(*j);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, o, files, &io);
  auto x = std::make_unique<Extent>();
  unsigned char now[JOURNAL_EXTENT_MAX];
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    const FileEntry& fe = files[i];
    std::unique_ptr<File> g;
    if (env.open(dir + fe.name, OpenMode::ReadOnly, &g) != 0) g.reset();
    bool holds = false;
    for (std::uint32_t k = 0; e == 0 && k < fe.extents; ++k) {
      e = read_extent(r, fe, *x, &io);
      if (e != 0 || holds || !g) continue;
      std::size_t got = 0;
      if (g->read_at(x->offset, now, x->size, &got) != 0) continue;
      std::size_t changed = 0, as_set = 0;
      for (std::size_t b = 0; b < got; ++b) {
        bool change = b < x->old_size ? x->new_bytes[b] != x->old_bytes[b] : x->new_bytes[b] != 0;
        changed += change;
        as_set += change && now[b] == x->new_bytes[b];
      }
      holds = changed > 0 && as_set == changed;
    }
    if (g) g->close();
    if (holds) out->push_back(fe.name);
  }
  j->close();
}

// Writes every extent into its file, sets each file's length after the
// night and makes the files durable. Safe to repeat on files that it has
// partly or wholly rewritten before: the bytes and lengths it sets are
// fixed by the journal alone. Every failure here is of a committed journal.
JournalStatus apply(Env& env, const std::string& dir, const JournalOptions& o) {
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) {
    return failed(e, "cannot open " + shown(name) + " for reading", true);
  }
  Reader r(*j);
  std::vector<FileEntry> files;
  bool io = false;
  int e = read_head(r, o, files, &io);
  auto x = std::make_unique<Extent>();
  JournalStatus status;
  for (std::size_t i = 0; e == 0 && status.error == 0 && i < files.size(); ++i) {
    const FileEntry& fe = files[i];
    const std::string file = dir + fe.name;
    std::unique_ptr<File> g;
    if (int oe = env.open(file, OpenMode::Update, &g)) {
      status = failed(oe, "cannot open " + shown(file) + " for update", true);
      break;
    }
    for (std::uint32_t k = 0; status.error == 0 && k < fe.extents; ++k) {
      e = read_extent(r, fe, *x, &io);
      if (e != 0) break;
      if (int we = g->write_at(x->offset, x->new_bytes, x->size)) {
        status = failed(we, "cannot write " + shown(file), true);
      }
    }
    std::uint64_t size = 0;
    if (e == 0 && status.error == 0) {
      if (int se = g->size(&size)) {
        status = failed(se, "cannot get the size of " + shown(file), true);
      } else if (size != fe.size_after) {
        if (int te = g->truncate(fe.size_after)) status = failed(te, "cannot set the length of " + shown(file), true);
      }
    }
    if (e == 0 && status.error == 0) {
      if (int ye = sync_file(*g, o)) status = failed(ye, "cannot sync " + shown(file), true);
    }
    int ce = g->close();
    if (e == 0 && status.error == 0 && ce != 0) status = failed(ce, "cannot close " + shown(file), true);
  }
  int closed = j->close();
  if (status.error != 0) return status;
  if (e != 0) return failed(io ? e : E_READ_PAST_END, "cannot read " + shown(name), true);
  if (closed != 0) return failed(closed, "cannot close " + shown(name), true);
  return {};
}

// What each changed file held before the night where the night changes it:
// the old bytes of each extent, and the bytes that a cut takes off its end.
struct OldBytes {
  std::vector<std::string> extents;
  std::string cut;  // from the length after the night to the length before
};

// What apply does, at the commit: from the changes the journal was just
// written from, which are its bytes, without reading it back. The game is
// locked, so each file still has its length before the night until its
// extents are written. *touched: how many files (from the first) it opened
// for writing, which are those a failure may have changed.
JournalStatus apply_changes(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                            const JournalOptions& o, std::size_t* touched) {
  *touched = 0;
  for (const JournalFileChange& c : changes) {
    const std::string file = dir + c.name;
    std::unique_ptr<File> g;
    if (int oe = env.open(file, OpenMode::Update, &g)) {
      return failed(oe, "cannot open " + shown(file) + " for update", true);
    }
    ++*touched;
    JournalStatus status;
    std::uint64_t size = c.size_before;
    for (const JournalExtent& x : c.extents) {
      if (int we = g->write_at(x.offset, x.bytes, x.size)) {
        status = failed(we, "cannot write " + shown(file), true);
        break;
      }
      size = std::max<std::uint64_t>(size, x.offset + x.size);
    }
    if (status.error == 0 && size != c.size_after) {
      if (int te = g->truncate(c.size_after)) status = failed(te, "cannot set the length of " + shown(file), true);
    }
    if (status.error == 0) {
      if (int ye = sync_file(*g, o)) status = failed(ye, "cannot sync " + shown(file), true);
    }
    int ce = g->close();
    if (status.error != 0) return status;
    if (ce != 0) return failed(ce, "cannot close " + shown(file), true);
  }
  return {};
}

// Undoes apply_changes on the first `touched` files: each gets its old
// bytes and its old length back and is made durable. It only overwrites
// bytes the file held before and cuts it back (or gives back a cut end,
// whose room the cut has just freed), so a full disk does not stop it.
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
      if (int ye = sync_file(*g, o)) status = failed(ye, "cannot sync " + shown(file));
    }
    int ce = g->close();
    if (status.error != 0) return status;
    if (ce != 0) return failed(ce, "cannot close " + shown(file));
  }
  return {};
}

// The journal removed and its removal made durable.
JournalStatus drop(Env& env, const std::string& dir, const JournalOptions& o, bool committed) {
  const std::string name = journal_name(dir);
  if (int e = env.remove(name)) return failed(e, "cannot remove " + shown(name), committed);
  if (int e = sync_dir(env, dir, o)) return failed(e, "cannot sync the directory " + shown(dir), committed);
  return {};
}

// Writes the journal and makes it durable; the old bytes come from the
// game's files, and are kept in *old. Each changed file is made sure of
// the room its growth needs on the way, before the commit record.
JournalStatus write(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                    const JournalOptions& o, File& f, bool* whole, std::vector<OldBytes>* old_bytes) {
  *whole = false;
  const std::string name = journal_name(dir);
  Writer w(f);
  std::string head(kMagic, 8);
  const std::string night = o.night.substr(0, kNameMax);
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
  if (int e = w.add(head)) return failed(e, "cannot write " + shown(name));
  old_bytes->assign(changes.size(), OldBytes{});
  // The old bytes of extents that follow each other (a change over several
  // pages) are read together, up to a buffer's worth at a time.
  std::vector<unsigned char> old(kBuffer);
  for (std::size_t ci = 0; ci < changes.size(); ++ci) {
    const JournalFileChange& c = changes[ci];
    OldBytes& kept = (*old_bytes)[ci];
    const std::string file = dir + c.name;
    std::unique_ptr<File> g;
    std::uint64_t reach = c.size_after;
    bool reads = c.size_after < c.size_before;
    for (const JournalExtent& x : c.extents) {
      reads = reads || x.offset < c.size_before;
      reach = std::max<std::uint64_t>(reach, x.offset + x.size);
    }
    if (reads || reach > c.size_before) {
      if (int e = env.open(file, OpenMode::Update, &g)) return failed(e, "cannot open " + shown(file) + " for update");
      // A full disk or the file-size limit stops the night here, with
      // nothing of the game written yet.
      if (int e = g->reserve(reach)) return failed(e, "cannot write " + shown(file) + " (no room for its changes)");
    }
    if (c.size_after < c.size_before) {
      kept.cut.resize(static_cast<std::size_t>(c.size_before - c.size_after));
      std::size_t read = 0;
      if (int e = g->read_at(c.size_after, kept.cut.data(), kept.cut.size(), &read)) {
        return failed(e, "cannot read " + shown(file));
      }
      kept.cut.resize(read);
    }
    // old[] holds the file's bytes from held_from up to held_to, read by
    // one read that asked for them up to asked_to: what lies between held_to
    // and asked_to is beyond the file's end.
    std::uint64_t held_from = 0, held_to = 0, asked_to = 0;
    for (std::size_t i = 0; i < c.extents.size(); ++i) {
      const JournalExtent& x = c.extents[i];
      std::size_t got = 0;
      const unsigned char* old_bytes_at = old.data();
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
            return failed(e, "cannot read " + shown(file));
          }
          held_from = x.offset;
          held_to = x.offset + read;
          asked_to = run_to;
        }
        if (held_to > x.offset) got = static_cast<std::size_t>(std::min(want_to, held_to) - x.offset);
        old_bytes_at += x.offset - held_from;
      }
      kept.extents.emplace_back(reinterpret_cast<const char*>(old_bytes_at), got);
      std::string rec;
      put_u64(rec, x.offset);
      put_u16(rec, static_cast<std::uint16_t>(x.size));
      put_u16(rec, static_cast<std::uint16_t>(got));
      if (int e = w.add(rec)) return failed(e, "cannot write " + shown(name));
      if (int e = w.add(old_bytes_at, got)) return failed(e, "cannot write " + shown(name));
      if (int e = w.add(x.bytes, x.size)) return failed(e, "cannot write " + shown(name));
    }
    if (g) {
      if (int e = g->close()) return failed(e, "cannot close " + shown(file));
    }
  }
  std::string done(kDone, 8);
  put_u64(done, w.written());
  put_u32(done, w.crc());
  if (int e = w.add(done)) return failed(e, "cannot write " + shown(name));
  if (int e = w.flush()) return failed(e, "cannot write " + shown(name));
  *whole = true;
  if (int e = sync_file(f, o)) return failed(e, "cannot sync " + shown(name));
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
// whole, and the next run then completes it.
void drop_unwritten(Env& env, const std::string& dir, const JournalOptions& o, JournalStatus* s) {
  int removed = env.remove(journal_name(dir));
  s->committed = left_behind(removed);
  if (removed == 0) static_cast<void>(sync_dir(env, dir, o));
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
  // The journal's name must be durable before any game file changes.
  if (int e = sync_dir(env, game_dir, options)) {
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
  JournalStatus a = apply_changes(env, game_dir, changes, options, &touched);
  if (a.error == 0) return drop(env, game_dir, options, true);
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
  bool complete = false;
  std::string night;
  JournalStatus v = verify(env, game_dir, options, &complete, &night);
  if (v.error != 0) return v;
  if (details) details->night = night;
  if (!complete) {
    *outcome = Recovery::Incomplete;
    return drop(env, game_dir, options, false);
  }
  bool outdated = false;
  JournalStatus c = check_game(env, game_dir, options, &outdated);
  if (c.error != 0) return c;
  if (outdated) {
    *outcome = Recovery::Outdated;
    if (details) holding_files(env, game_dir, options, &details->holding);
    return drop(env, game_dir, options, false);
  }
  *outcome = Recovery::Completed;
  JournalStatus a = apply(env, game_dir, options);
  if (a.error != 0) return a;
  return drop(env, game_dir, options, true);
}

}  // namespace murvendi
