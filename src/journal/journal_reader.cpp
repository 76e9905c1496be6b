/*
 * Decodes a journal front to back through one buffer, keeping a running CRC and count of the bytes
 * handed out. Calls must follow the layout: head once, then extent as often as each entry says,
 * then commit, since each picks up where the last stopped. E_READ_PAST_END with *io unset means
 * content that is damaged or cut short; a read the system refused sets *io and returns its own
 * error.
 */
#include "journal/journal_reader.h"

#include <algorithm>
#include <cstring>

#include "journal/crc32.h"
#include "journal/journal_format.h"
#include "platform/errors.h"
#include "platform/path.h"

namespace murvendi {

namespace {

// A name in the game directory itself: never one that leads out of it.
bool plain_name(const std::string& name) {
  // The explicit length 4 keeps the NUL in the set; without it the literal would end at the colon.
  return !name.empty() && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

// May a journal name this file with these lengths? Anything else makes it
// a damaged journal, which is never applied.
bool allowed(const JournalEntry& f, const JournalOptions& o) {
  if (!plain_name(f.name)) return false;
  if (!o.files) return true;
  for (const JournalFileRule& rule : *o.files) {
    if (!iequals(rule.name, f.name)) continue;
    // The first test also guards the unsigned subtraction, which would wrap for a file that
    // shrank.
    if (rule.record_size == 0) return f.size_after <= f.size_before || f.size_after - f.size_before <= rule.text_growth;
    // With 128-byte records this gives 65,537 * 128 - 1 = 8,388,735: 65,536 whole records and 127
    // bytes of a partial one.
    const std::uint64_t most = (JOURNAL_MAX_RECORDS + 1) * rule.record_size - 1;
    return f.size_before <= most && f.size_after <= most;
  }
  return false;
}

}  // namespace

// A read that finds the end before the bytes asked for is a journal cut
// short.
int JournalReader::take(void* out, std::size_t n, bool* io) {
  unsigned char* dest = static_cast<unsigned char*>(out);
  while (n > 0) {
    if (pos_ == buf_.size()) {
      buf_.resize(JOURNAL_BUFFER);
      std::size_t got = 0;
      int r = file_.read_at(at_, buf_.data(), JOURNAL_BUFFER, &got);
      if (r != 0) {
        *io = true;
        return r;
      }
      buf_.resize(got);
      pos_ = 0;
      found_empty_ = found_empty_ || (got == 0 && at_ == 0);
      // at_ runs ahead of consumed_ by whatever still lies unread in the buffer.
      at_ += got;
      if (got == 0) return E_READ_PAST_END;
    }
    std::size_t part = std::min(n, buf_.size() - pos_);
    std::memcpy(dest, buf_.data() + pos_, part);
    // Only bytes handed out enter the CRC, not those merely buffered, so commit can take its value
    // exactly where the commit record begins.
    crc_ = crc32_update(crc_, buf_.data() + pos_, part);
    pos_ += part;
    consumed_ += part;
    dest += part;
    n -= part;
  }
  return 0;
}

int JournalReader::head(const JournalOptions& o, std::vector<JournalEntry>& files, bool* io, std::string* night) {
  unsigned char b[8];
  if (int e = take(b, 8, io)) return e;
  bool current = std::memcmp(b, JOURNAL_MAGIC, 8) == 0;
  if (!current && std::memcmp(b, JOURNAL_MAGIC1, 8) != 0) return E_READ_PAST_END;
  if (current) {
    if (int e = take(b, 2, io)) return e;
    std::size_t length = static_cast<std::size_t>(get_le(b, 2));
    if (length > JOURNAL_NAME_MAX) return E_READ_PAST_END;
    std::string words(length, '\0');
    if (int e = take(words.data(), length, io)) return e;
    if (night) *night = std::move(words);
  }
  if (int e = take(b, 4, io)) return e;
  std::uint64_t count = get_le(b, 4);
  if (o.files && count > o.files->size()) return E_READ_PAST_END;
  for (std::uint64_t i = 0; i < count; ++i) {
    JournalEntry f;
    if (int e = take(b, 2, io)) return e;
    std::size_t length = static_cast<std::size_t>(get_le(b, 2));
    if (length == 0 || length > JOURNAL_NAME_MAX) return E_READ_PAST_END;
    f.name.resize(length);
    if (int e = take(f.name.data(), length, io)) return e;
    if (int e = take(b, 8, io)) return e;
    f.size_before = get_le(b, 8);
    if (int e = take(b, 8, io)) return e;
    f.size_after = get_le(b, 8);
    if (int e = take(b, 4, io)) return e;
    f.extents = static_cast<std::uint32_t>(get_le(b, 4));
    if (!allowed(f, o)) return E_READ_PAST_END;
    files.push_back(std::move(f));
  }
  return 0;
}

int JournalReader::extent(const JournalEntry& f, JournalExtentRead& x, bool* io) {
  unsigned char b[12];
  if (int e = take(b, 12, io)) return e;
  x.offset = get_le(b, 8);
  x.size = static_cast<std::size_t>(get_le(b + 8, 2));
  x.old_size = static_cast<std::size_t>(get_le(b + 10, 2));
  if (x.size == 0 || x.size > JOURNAL_EXTENT_MAX || x.old_size > x.size) return E_READ_PAST_END;
  // Offset first, so that the subtraction cannot wrap; a sum of offset and size could overflow.
  if (x.offset > f.size_after || x.size > f.size_after - x.offset) return E_READ_PAST_END;
  // Old bytes can't reach past the former end: with size_before 100, an extent at 96 may carry at
  // most 4, one at 100 none.
  if (x.old_size > (x.offset < f.size_before ? f.size_before - x.offset : 0)) return E_READ_PAST_END;
  if (int e = take(x.old_bytes, x.old_size, io)) return e;
  return take(x.new_bytes, x.size, io);
}

int JournalReader::commit(bool* io, bool* complete) {
  *complete = false;
  // Both are copied before the record is read, because take would add the record's own bytes to
  // them.
  std::uint64_t count = consumed_;
  std::uint32_t crc = crc_;
  unsigned char b[JOURNAL_COMMIT_BYTES + 1];
  // A missing or short record is an answer, not a failure: 0 is returned and *complete stays
  // false.
  if (int e = take(b, JOURNAL_COMMIT_BYTES, io)) return *io ? e : 0;
  if (std::memcmp(b, JOURNAL_DONE, 8) != 0 || get_le(b + 8, 8) != count || get_le(b + 16, 4) != crc) return 0;
  int e = take(b, 1, io);
  if (*io) return e;
  // A byte behind the commit record: not a journal of ours.
  *complete = e == E_READ_PAST_END;
  return 0;
}

}  // namespace murvendi
