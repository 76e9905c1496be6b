/*
 * Serves fixed-size records by number from one window of consecutive records in memory. A fetch
 * that misses the window comes to read_ahead, which first tries to borrow the file's bytes through
 * lend_ahead and otherwise reads a block into buf_. A write changes the file first, then patches
 * the window or empties it by setting buf_records_ to 0; buffer_moved_ tells a running scan to
 * stop walking the old stretch. Memory blocks pass from file to file through a per-thread list,
 * taken by reserve and returned by give_back.
 */
#include "hostdata/recfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "platform/path.h"

namespace murvendi {

namespace {
// The blocks given back are kept per thread (a night runs on one), the
// largest few of them.
constexpr std::size_t kSpareBlocks = 4;

// The runtime errors of a record that is not there and of a failed read.
[[noreturn]] void past_end(const std::string& name, std::uint32_t record) {
  throw_runtime_error(E_READ_PAST_END, "read past the end of " + name_as_found(name) + " (record " + std::to_string(record) + ")");
}

[[noreturn]] void read_failed(int err, const std::string& name, std::uint32_t record) {
  throw_runtime_error(err, "cannot read record " + std::to_string(record) + " of " + name_as_found(name));
}
}

RecFile::RecFile(Env& env, std::string name, std::size_t record_size, OpenMode mode,
                 std::vector<std::uint32_t>* written)
    : env_(env), name_(std::move(name)), record_size_(record_size), written_(written) {
  int err = env_.open(name_, mode, &file_);
  if (err != 0) {
    throw_runtime_error(err, "cannot open " + name_as_found(name_) + (mode == OpenMode::ReadOnly ? " for reading" : " for update"));
  }
}

RecFile::~RecFile() {
  if (file_) file_->close();
  give_back(buf_);
  give_back(retired_);
}

std::vector<RecFile::Block>& RecFile::spares() {
  thread_local std::vector<Block> kept;
  return kept;
}

// Old contents are not carried over when b has to grow, so callers empty the window first. The
// first spare block that is large enough is taken, even if a later one fits closer.
void RecFile::reserve(Block& b, std::size_t n) {
  if (n <= b.capacity) return;
  give_back(b);
  std::vector<Block>& kept = spares();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->capacity >= n) {
      b = std::move(*it);
      kept.erase(it);
      return;
    }
  }
  b.bytes.reset(new unsigned char[n + kPageBytes - 1]);
  auto at = reinterpret_cast<std::uintptr_t>(b.bytes.get());
  // Rounds up to a page boundary: an address 16 bytes into its page moves on by 4080, and the
  // outer remainder turns 4096 into 0 for one already aligned. The extra kPageBytes - 1 bytes
  // leave n usable after the move.
  b.start = b.bytes.get() + (kPageBytes - at % kPageBytes) % kPageBytes;
  b.capacity = n;
}

void RecFile::give_back(Block& b) {
  if (b.capacity == 0) return;
  std::vector<Block>& kept = spares();
  if (kept.size() < kSpareBlocks) {
    kept.push_back(std::move(b));
  } else {
    auto smallest = std::min_element(kept.begin(), kept.end(),
                                     [](const Block& x, const Block& y) { return x.capacity < y.capacity; });
    if (smallest->capacity < b.capacity) std::swap(*smallest, b);
  }
  // Needed after the push_back too: moving a Block empties its pointer but only copies start and
  // capacity. After a swap this frees the smaller block.
  b = Block{};
}

void RecFile::check_open(const char* what) {
  if (!file_) throw_runtime_error(E_NOT_OPEN, std::string(what) + " on " + name_as_found(name_) + ", which is not open");
}

std::uint32_t RecFile::count() {
  check_open("size query");
  if (!have_count_) {
    std::uint64_t bytes = 0;
    int err = file_->size(&bytes);
    if (err != 0) throw_runtime_error(err, "cannot get the size of " + name_as_found(name_));
    std::uint64_t records = bytes / record_size_;
    // Capped because record numbers are 32-bit. The size is asked for once; after that only write
    // raises the count.
    count_ = records > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(records);
    have_count_ = true;
  }
  return count_;
}

void RecFile::read(std::uint32_t n, void* record) { std::memcpy(record, fetch(n), record_size_); }

const unsigned char* RecFile::read_ahead(std::uint32_t record) {
  check_open("read");
  // The record lent to a scan stays where it is until the scan takes it back.
  if (lent_ && retired_.capacity == 0) {
    // buf_ is left without memory, so the reserve that follows finds it another block. A second
    // read ahead during the same visit reuses that block, since the lent record is no longer in
    // it.
    std::swap(retired_, buf_);
    buf_records_ = 0;
  }
  std::uint32_t total = count();
  if (record >= total) {
    past_end(name_, record);
  }
  if (lending_ && lend_ahead(record, total)) return records_;
  std::size_t per_block = kReadAheadBytes / record_size_;
  if (per_block == 0) per_block = 1;
  std::uint32_t want = static_cast<std::uint32_t>(std::min<std::uint64_t>(per_block, total - record));
  const std::size_t bytes = static_cast<std::size_t>(want) * record_size_;
  const std::uint64_t at = static_cast<std::uint64_t>(record) * record_size_;
  // With 1426-byte records, record 92 starts at byte 131192, which is 120 bytes into its page, so
  // it is placed 120 bytes after buf_.start.
  const std::size_t lead = static_cast<std::size_t>(at % kPageBytes);  // where the bytes lie in their page
  buf_records_ = 0;
  buffer_moved_ = true;
  reserve(buf_, lead + bytes);
  own_records_ = buf_.start + lead;
  records_ = own_records_;
  std::size_t got = 0;
  int err = file_->read_at(at, own_records_, bytes, &got);
  if (err != 0) read_failed(err, name_, record);
  if (got < record_size_) {
    past_end(name_, record);
  }
  buf_first_ = record;
  // A short read is accepted if it holds one whole record; a partial one at its end stays outside
  // the window and is read again when asked for.
  buf_records_ = static_cast<std::uint32_t>(got / record_size_);
  return records_;
}

bool RecFile::lend_ahead(std::uint32_t record, std::uint32_t total) {
  // Room for one record that the file puts together from more than one
  // place (the night's writes over the file's own bytes).
  reserve(buf_, record_size_);
  const std::uint64_t at = static_cast<std::uint64_t>(record) * record_size_;
  const std::uint64_t rest = static_cast<std::uint64_t>(total - record) * record_size_;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(rest, SIZE_MAX / 2));
  buf_records_ = 0;
  buffer_moved_ = true;
  const unsigned char* lent = nullptr;
  std::size_t got = 0;
  int err = file_->lend(at, want, record_size_, buf_.start, &lent, &got);
  if (err == E_NOT_SUPPORTED) {
    lending_ = false;
    return false;
  }
  if (err != 0) read_failed(err, name_, record);
  if (got < record_size_) {
    past_end(name_, record);
  }
  records_ = lent;
  // Null marks bytes that belong to the file, which makes write drop the window instead of copying
  // into it.
  own_records_ = lent == buf_.start ? buf_.start : nullptr;
  buf_first_ = record;
  buf_records_ = static_cast<std::uint32_t>(got / record_size_);
  return true;
}

void RecFile::write(std::uint32_t number, const void* record) {
  check_open("write");
  int err = file_->write_at(static_cast<std::uint64_t>(number) * record_size_, record, record_size_);
  if (err != 0) {
    // The file may now hold part of the new record, so the window can no longer be trusted to
    // match it.
    buf_records_ = 0;
    buffer_moved_ = true;
    throw_runtime_error(err, "cannot write record " + std::to_string(number) + " of " + name_as_found(name_));
  }
  if (number >= buf_first_ && number - buf_first_ < buf_records_) {
    if ((lent_ && number == lent_record_) || !own_records_) {
      buf_records_ = 0;  // read again from the file, not from the lent bytes
      buffer_moved_ = true;
    } else {
      std::memcpy(own_records_ + static_cast<std::size_t>(number - buf_first_) * record_size_, record, record_size_);
    }
  }
  if (have_count_ && number >= count_) count_ = number + 1;
  if (written_) written_->push_back(number);
}

void RecFile::close() {
  check_open("close");
  // Taken out of file_ first, so that even after a failed close the object counts as closed and
  // the destructor does not close it again.
  std::unique_ptr<File> file = std::move(file_);
  // fetch does not check for an open file itself; with an empty window it has to go through
  // read_ahead, which does.
  buf_records_ = 0;
  buffer_moved_ = true;
  int err = file->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name_as_found(name_));
}

void append_record(File& file, const std::string& name, const void* record, std::size_t record_size) {
  std::uint64_t bytes = 0;
  int err = file.size(&bytes);
  if (err != 0) throw_runtime_error(err, "cannot get the size of " + name_as_found(name));
  // Division drops a partial last record, which the new one then overwrites: with 182-byte records
  // and 400 bytes, number is 2 and the write starts at byte 364.
  std::uint64_t number = bytes / record_size;
  err = file.write_at(number * record_size, record, record_size);
  if (err != 0) throw_runtime_error(err, "cannot append record " + std::to_string(number) + " to " + name_as_found(name));
}

bool append_record(Env& env, const std::string& name, const void* record, std::size_t record_size) {
  std::unique_ptr<File> file;
  int err = env.open(name, OpenMode::Update, &file);
  if (err == E_FILE_NOT_FOUND) return false;
  if (err != 0) throw_runtime_error(err, "cannot open " + name_as_found(name) + " for update");
  append_record(*file, name, record, record_size);
  err = file->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name_as_found(name));
  return true;
}

}  // namespace murvendi
