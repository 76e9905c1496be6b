#pragma once
// The one reader of a journal file, front to back: its head (the night's
// words and the file table), each file's extents in order, and the commit
// record. Everything that reads a journal (the commit's check, recovery's
// look at the game, the applier) reads it through here, so that what
// counts as damage is decided once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "platform/env.h"

namespace murvendi {

// One file of the journal's table.
struct JournalEntry {
  std::string name;
  std::uint64_t size_before = 0, size_after = 0;
  std::uint32_t extents = 0;
};

// One extent as read: its place, the file's bytes there before the night
// (old_size of them) and the night's.
struct JournalExtentRead {
  std::uint64_t offset = 0;
  std::size_t size = 0, old_size = 0;
  unsigned char old_bytes[JOURNAL_EXTENT_MAX];
  unsigned char new_bytes[JOURNAL_EXTENT_MAX];
};

// Every read below returns 0; E_READ_PAST_END for a journal that is cut
// short or damaged; or the error of a read that failed, with *io set.
class JournalReader {
 public:
  explicit JournalReader(File& f) : file_(f) {}
  // Reads the file table, leaving the reader at the first extent. *night:
  // the journal's words on its night, where it has them.
  int head(const JournalOptions& o, std::vector<JournalEntry>& files, bool* io, std::string* night = nullptr);
  // The next extent, of file f. One outside the file's length after the
  // night, or with more old bytes than the file had there, is damage.
  int extent(const JournalEntry& f, JournalExtentRead& x, bool* io);
  // *complete: the commit record follows, with the count and CRC of
  // everything before it, and then the journal's end.
  int commit(bool* io, bool* complete);
  // The file held no byte at all, as the first read found it: the empty
  // journal that a finished night leaves.
  bool found_empty() const { return found_empty_; }

 private:
  int take(void* out, std::size_t n, bool* io);

  File& file_;
  std::vector<unsigned char> buf_;
  std::size_t pos_ = 0;
  std::uint64_t at_ = 0;
  std::uint64_t consumed_ = 0;
  std::uint32_t crc_ = 0;
  bool found_empty_ = false;
};

}  // namespace murvendi
