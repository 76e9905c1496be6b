/*
 * Collects a file's tail through one reused buffer, chunk by chunk.
 */
#include "platform/read_to_end.h"

#include <vector>

namespace murvendi {

int read_to_end(File& file, std::uint64_t from, std::size_t chunk, std::string& text) {
  std::vector<char> buf(chunk);
  for (std::uint64_t at = from;;) {
    std::size_t got = 0;
    int err = file.read_at(at, buf.data(), chunk, &got);
    if (err != 0) return err;
    text.append(buf.data(), got);
    at += got;
    // A tail of exactly two chunks takes a third read of 0 bytes; chunk must exceed 0.
    if (got < chunk) return 0;
  }
}

}  // namespace murvendi
