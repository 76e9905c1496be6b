#pragma once
// Fixed-record files of the game. Every operation here is checked: a failure
// throws the runtime error with the number of the failed operation and a
// description naming the file. Files are only ever opened, never created,
// truncated or extended, except the message files, which grow by whole
// records at their end (append_record).
//
// Where the file lends its bytes (File::lend: a view of it in memory),
// records are taken from there, whole stretches at a time, with no copy and
// no read; otherwise reads go through a read-ahead buffer so that a scan
// costs one system call per block of records, not per record. A write goes
// straight to the file and into the buffer (a lent stretch is dropped and
// lent again), so what is read is always what record-at-a-time access
// would have read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/env.h"

namespace murvendi {

class RecFile {
 public:
  // 128 KiB a read: on Linux with the files in the page cache, fewer and
  // larger reads than 64 KiB cost measurably less per byte, and larger ones
  // no longer fit the processor's cache as well. A night keeps a few files
  // open at once, so this stays a few hundred KiB. Public so that tests can
  // size files that take more than one block.
  static constexpr std::size_t kReadAheadBytes = 128 * 1024;

  // mode is OpenMode::ReadOnly or OpenMode::Update. Where `written` is
  // given, the number of every record written is added to it.
  RecFile(Env& env, std::string name, std::size_t record_size, OpenMode mode,
          std::vector<std::uint32_t>* written = nullptr);
  RecFile(const RecFile&) = delete;
  RecFile& operator=(const RecFile&) = delete;
  // Closes an open file without checking: only reached when a run is
  // already ending with an error.
  ~RecFile();

  const std::string& name() const { return name_; }
  // Whole records in the file; a partial last record does not count.
  std::uint32_t count();
  // Reads record n; reading past the last whole record is Runtime error 100.
  void read(std::uint32_t n, void* record);
  void write(std::uint32_t number, const void* record);
  void close();

  template <class R>
  R get(std::uint32_t n) {
    static_assert(sizeof(R) > 0);
    R r;
    read(n, &r);
    return r;
  }
  // Record n where it lies in the read-ahead buffer (or where the file
  // lends it), for a look without a copy; what get() would return. Valid
  // until the next operation on this file.
  template <class R>
  const R& view(std::uint32_t n) {
    static_assert(alignof(R) == 1 && std::is_trivially_copyable_v<R>);
    return *reinterpret_cast<const R*>(fetch(n));
  }
  template <class R>
  void put(std::uint32_t n, const R& r) {
    write(n, &r);
  }

  // Reads records 1 to the end in order, calling visit(n, record) for each;
  // visit may rewrite the record it is given with put(). Reads at least
  // record 1, so a file of record 0 alone fails like a read past the end.
  //
  // A visit that takes the record as const R& is handed the record where it
  // lies in the read-ahead buffer (or where the file lends it), not a copy
  // of it: those bytes stay as they were read until visit returns, whatever
  // it reads or writes.
  //
  // looks_at, where given, is the offset in the record of what the visit
  // looks at first (offsetof a field). The records of a large file lie
  // further apart than the processor follows on its own, so each one would
  // wait for memory in turn: while a record is visited, that byte of a
  // record further on is asked for ahead (a hint that reads nothing and
  // changes nothing the visit sees).
  static constexpr std::size_t kLooksAtNothing = ~std::size_t{0};
  template <class R, class F>
  void scan(F&& visit, std::size_t looks_at = kLooksAtNothing) {
    std::uint32_t record = 1;
    const std::uint32_t total = count();
    do {
      if constexpr (alignof(R) == 1 && std::is_trivially_copyable_v<R> &&
                    std::is_invocable_v<F&, std::uint32_t, const R&>) {
        if (!lent_) {  // a scan within a scan of this file gets copies
          record = visit_lent<R>(record, total, visit, looks_at);
          continue;
        }
        const R copy = get<R>(record);
        visit(record, copy);
      } else {
        R copy = get<R>(record);
        visit(record, copy);
      }
      ++record;
    } while (record < total);
  }

 private:
  // Memory for records, not cleared when it is taken: every byte that is
  // read from it was read from the file first. It starts on a page
  // boundary, so that a read can put its bytes at the same place within a
  // page as they have in the file's pages in the page cache: the kernel's
  // copy runs at its fastest then, and several times slower on some
  // processors when the two lie a few bytes apart within their pages.
  static constexpr std::size_t kPageBytes = 4096;
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    unsigned char* start = nullptr;  // the first page boundary in bytes
    std::size_t capacity = 0;        // from start
  };
  // Memory of at least n bytes in b, from the blocks that closed files gave
  // back where one is large enough: new memory for every file the night
  // opens would be cleared and mapped by the kernel each time.
  static void reserve(Block& b, std::size_t n);
  // b's memory kept for the next file (a few blocks at most), b empty.
  static void give_back(Block& b);
  static std::vector<Block>& spares();

  void check_open(const char* what);
  // Record n's bytes in the read-ahead buffer, reading ahead when it is not
  // there. The buffer is empty whenever the file is not open.
  const unsigned char* fetch(std::uint32_t n) {
    if (n >= buf_first_ && n - buf_first_ < buf_records_) {
      return records_ + static_cast<std::size_t>(n - buf_first_) * record_size_;
    }
    return read_ahead(n);
  }
  const unsigned char* read_ahead(std::uint32_t n);
  // Lends records from n on (File::lend) into the buffer's place; false
  // where the file has nothing to lend, and from then on for this file.
  bool lend_ahead(std::uint32_t n, std::uint32_t total);

  // Record n's bytes lent to a scan's visit: until it returns, a read ahead
  // goes to fresh memory and a write of record n leaves the lent bytes alone.
  struct Lent {
    Lent(RecFile& f, std::uint32_t n) : file(f), bytes(f.fetch(n)) {
      f.lent_ = true;
      f.lent_record_ = n;
    }
    ~Lent() {
      file.lent_ = false;
      if (file.retired_.capacity != 0) give_back(file.retired_);
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    RecFile& file;
    const unsigned char* bytes;
  };

  // Visits records from `record` on where they lie in the buffer, one after
  // the other, for as long as the buffer holds the next one and no visit has
  // emptied or replaced it (by reading ahead elsewhere in the file, by
  // rewriting its own record, by closing the file); returns the first
  // record not visited. Each visit sees what fetch() would give it, without
  // the bookkeeping of a lending per record. looks_at: as for scan, asked
  // for only within the stretch the buffer holds.
  template <class R, class F>
  std::uint32_t visit_lent(std::uint32_t record, std::uint32_t total, F& visit, std::size_t looks_at) {
    Lent lent(*this, record);
    buffer_moved_ = false;
    const std::size_t size = record_size_;
    const std::uint32_t end = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(total, std::uint64_t{buf_first_} + buf_records_));
    const std::uint32_t look_before = looks_at < size && end > kRecordsAhead ? end - kRecordsAhead : 0;
    const unsigned char* bytes = lent.bytes;
    for (;;) {
      if (record < look_before) look_ahead(bytes + kRecordsAhead * size + looks_at);
      visit(record, *reinterpret_cast<const R*>(bytes));
      if (++record >= end || buffer_moved_) return record;
      lent_record_ = record;
      bytes += size;
    }
  }

  // How far ahead a scan asks for records: far enough that memory answers
  // before the scan gets there, near enough to stay within the pages the
  // kernel maps at one fault on a file mapping. Measured on the survey of
  // the game's players (1426-byte records): 4 to 32 records all saved as
  // much, about a tenth of its time.
  static constexpr std::uint32_t kRecordsAhead = 16;
  static void look_ahead(const unsigned char* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
  }

  Env& env_;
  std::string name_;
  std::size_t record_size_;
  std::vector<std::uint32_t>* written_;
  std::unique_ptr<File> file_;
  bool have_count_ = false;
  std::uint32_t count_ = 0;
  // Read-ahead: records [buf_first_, buf_first_ + buf_records_) lie from
  // records_ on: in buf_, where own_records_ is records_, or lent by the
  // file (own_records_ null), where a write cannot follow them.
  Block buf_;
  const unsigned char* records_ = nullptr;
  unsigned char* own_records_ = nullptr;
  bool lending_ = true;  // the file may lend; tried at the first read
  std::uint32_t buf_first_ = 0;
  std::uint32_t buf_records_ = 0;
  // Set whenever the buffer's records are dropped or replaced.
  bool buffer_moved_ = false;
  // A scan's record lent from buf_, and the memory it lies in once a read
  // ahead has moved on while it was lent.
  bool lent_ = false;
  std::uint32_t lent_record_ = 0;
  Block retired_;
};

// Appends one record at the end of a message file (behind its last whole
// record). A file that does not exist gets nothing (the game creates its
// message files; a board without one does not want them): false. Any other
// failure is checked: the runtime error of the failed operation.
bool append_record(Env& env, const std::string& name, const void* record, std::size_t record_size);
// The same through a file already open for update (named name).
void append_record(File& file, const std::string& name, const void* record, std::size_t record_size);

}  // namespace murvendi
