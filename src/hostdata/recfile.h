#pragma once
// Fixed-record files of the game. Every operation here is checked: a failure
// throws the runtime error with the number of the failed operation and a
// description naming the file. Files are only ever opened, never created,
// truncated or extended, except the message files, which grow by whole
// records at their end (append_record).
//
// Reads go through a read-ahead buffer so that a scan costs one system call
// per block of records, not per record; a write goes straight to the file and
// into the buffer, so what is read is always what record-at-a-time access
// would have read.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/env.h"

namespace murvendi {

class RecFile {
 public:
  // mode is OpenMode::ReadOnly or OpenMode::Update.
  RecFile(Env& env, std::string name, std::size_t record_size, OpenMode mode);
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
  template <class R>
  void put(std::uint32_t n, const R& r) {
    write(n, &r);
  }

  // Reads records 1 to the end in order, calling visit(n, record) for each;
  // visit may rewrite the record it is given with put(). Reads at least
  // record 1, so a file of record 0 alone fails like a read past the end.
  //
  // A visit that takes the record as const R& is handed the record where it
  // lies in the read-ahead buffer, not a copy of it: the buffer keeps those
  // bytes as they were read until visit returns, whatever it reads or writes.
  template <class R, class F>
  void scan(F&& visit) {
    std::uint32_t record = 1;
    std::uint32_t total = count();
    do {
      if constexpr (alignof(R) == 1 && std::is_trivially_copyable_v<R> &&
                    std::is_invocable_v<F&, std::uint32_t, const R&>) {
        if (!lent_) {  // a scan within a scan of this file gets copies
          Lent lent(*this, record);
          visit(record, *reinterpret_cast<const R*>(lent.bytes));
        } else {
          const R copy = get<R>(record);
          visit(record, copy);
        }
      } else {
        R copy = get<R>(record);
        visit(record, copy);
      }
      ++record;
    } while (record < total);
  }

 private:
  void check_open(const char* what);
  // Record n's bytes in the read-ahead buffer, reading ahead when it is not
  // there. The buffer is empty whenever the file is not open.
  const unsigned char* fetch(std::uint32_t n) {
    if (n >= buf_first_ && n - buf_first_ < buf_records_) {
      return buf_.data() + static_cast<std::size_t>(n - buf_first_) * record_size_;
    }
    return read_ahead(n);
  }
  const unsigned char* read_ahead(std::uint32_t n);

  // Record n's bytes lent to a scan's visit: until it returns, a read ahead
  // goes to fresh memory and a write of record n leaves the lent bytes alone.
  struct Lent {
    Lent(RecFile& f, std::uint32_t n) : file(f), bytes(f.fetch(n)) {
      f.lent_ = true;
      f.lent_record_ = n;
    }
    ~Lent() {
      file.lent_ = false;
      if (file.retired_.capacity() != 0) std::vector<unsigned char>().swap(file.retired_);
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    RecFile& file;
    const unsigned char* bytes;
  };

  Env& env_;
  std::string name_;
  std::size_t record_size_;
  std::unique_ptr<File> file_;
  bool have_count_ = false;
  std::uint32_t count_ = 0;
  // Read-ahead: records [buf_first_, buf_first_ + buf_records_) are in buf_.
  std::vector<unsigned char> buf_;
  std::uint32_t buf_first_ = 0;
  std::uint32_t buf_records_ = 0;
  // A scan's record lent from buf_, and the memory it lies in once a read
  // ahead has moved on while it was lent.
  bool lent_ = false;
  std::uint32_t lent_record_ = 0;
  std::vector<unsigned char> retired_;
};

// Appends one record at the end of a message file (behind its last whole
// record). A file that does not exist gets nothing (the game creates its
// message files; a board without one does not want them): false. Any other
// failure is checked: the runtime error of the failed operation.
bool append_record(Env& env, const std::string& name, const void* record, std::size_t record_size);

}  // namespace murvendi
