// Writing the journal: its head, each changed file's extents with their
// old bytes, and its commit record.

#include <algorithm>
#include <memory>

#include "journal/crc32.h"
#include "journal/journal_format.h"
#include "journal/journal_steps.h"

namespace murvendi {

namespace {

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
  if (int e = env.open(file, OpenMode::Update, g)) return journal_failed(e, "cannot open " + journal_shown(file) + " for update");
  if (int e = (*g)->reserve(reach)) return journal_failed(e, "cannot write " + journal_shown(file) + " (no room for its changes)");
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
  if (int e = keep_cut_end(g.get(), c, kept)) return journal_failed(e, "cannot read " + journal_shown(file));
  window.start_file();
  for (std::size_t i = 0; i < c.extents.size(); ++i) {
    const unsigned char* old = nullptr;
    std::size_t got = 0;
    if (int e = window.old_bytes(g.get(), c, i, &old, &got)) return journal_failed(e, "cannot read " + journal_shown(file));
    kept.extents.emplace_back(reinterpret_cast<const char*>(old), got);
    if (int e = add_extent(w, c.extents[i], old, got)) return journal_failed(e, "cannot write " + journal_shown(name));
  }
  if (g) {
    if (int e = g->close()) return journal_failed(e, "cannot close " + journal_shown(file));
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

}  // namespace

JournalStatus write_journal(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                            const JournalOptions& o, File& f, bool* whole, std::vector<OldBytes>* old_bytes) {
  *whole = false;
  const std::string name = journal_name(dir);
  Writer w(f);
  if (int e = w.add(journal_head(changes, o.night))) return journal_failed(e, "cannot write " + journal_shown(name));
  old_bytes->assign(changes.size(), OldBytes{});
  OldBytesWindow window;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    JournalStatus s = add_file_extents(env, dir + changes[i].name, name, changes[i], w, window, (*old_bytes)[i]);
    if (s.error != 0) return s;
  }
  if (int e = add_commit_record(w)) return journal_failed(e, "cannot write " + journal_shown(name));
  *whole = true;
  start_syncing(f, o);
  if (o.while_journal_syncs) o.while_journal_syncs();
  if (int e = sync_journal(f, o)) return journal_failed(e, "cannot sync " + journal_shown(name));
  return {};
}

}  // namespace murvendi
