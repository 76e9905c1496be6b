#pragma once
// CRC-32 (the polynomial of zip and Ethernet), for the night's journal: a
// journal whose bytes do not add up was cut short or damaged and is not
// applied.

#include <cstddef>
#include <cstdint>

namespace murvendi {

// The CRC of `size` more bytes after those that gave `crc` (start with 0).
std::uint32_t crc32_update(std::uint32_t crc, const void* bytes, std::size_t size);

}  // namespace murvendi
