#pragma once
// A file read from an offset to its end, a chunk at a time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/env.h"

namespace murvendi {

// Appends the bytes of file from offset `from` to its end to text, reading
// `chunk` bytes at a time (the end is the first short read). Returns 0, or
// the error number of the read that failed; the chunks read before it stay
// in text.
int read_to_end(File& file, std::uint64_t from, std::size_t chunk, std::string& text);

}  // namespace murvendi
