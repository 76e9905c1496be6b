#include "journal/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace murvendi {
namespace {

// The CRC one bit at a time, as the polynomial defines it.
std::uint32_t bitwise(const std::vector<unsigned char>& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(Crc32, TheCheckValueOfThePolynomial) {
  const std::string nine = "123456789";
  EXPECT_EQ(crc32_update(0, nine.data(), nine.size()), 0xCBF43926u);
  EXPECT_EQ(crc32_update(0, nine.data(), 0), 0u);
}

// Journals are checksummed in pieces of every length and at every offset:
// the sum never depends on where the pieces fall.
TEST(Crc32, AnyCutIntoPiecesGivesTheBitwiseSum) {
  std::vector<unsigned char> bytes(1000);
  std::uint32_t x = 12345;
  for (unsigned char& b : bytes) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 1000u}) {
    std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const std::uint32_t want = bitwise(part);
    EXPECT_EQ(crc32_update(0, part.data(), part.size()), want) << length;
    for (std::size_t cut : {1u, 3u, 8u, 13u}) {
      if (cut > length) continue;
      std::uint32_t crc = crc32_update(0, part.data(), cut);
      crc = crc32_update(crc, part.data() + cut, length - cut);
      EXPECT_EQ(crc, want) << length << " cut at " << cut;
    }
  }
}

// Long runs go 64 bytes a step where the processor can (and 16, and the
// tables for the rest): every length around those steps, at every offset
// within 16 bytes, and a journal-sized run cut anywhere, give the bitwise sum.
TEST(Crc32, LongRunsAtAnyOffsetAndLengthGiveTheBitwiseSum) {
  std::vector<unsigned char> bytes(70000);
  std::uint32_t x = 777;
  for (unsigned char& b : bytes) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t length = 48; length <= 200; ++length) {
      std::vector<unsigned char> part(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
      ASSERT_EQ(crc32_update(0, bytes.data() + offset, length), bitwise(part)) << offset << "+" << length;
    }
  }
  const std::uint32_t whole = bitwise(bytes);
  EXPECT_EQ(crc32_update(0, bytes.data(), bytes.size()), whole);
  for (std::size_t cut : {1u, 15u, 64u, 65u, 4096u, 65536u, 69999u}) {
    std::uint32_t crc = crc32_update(0, bytes.data(), cut);
    EXPECT_EQ(crc32_update(crc, bytes.data() + cut, bytes.size() - cut), whole) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace murvendi
