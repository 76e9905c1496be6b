#include "journal/crc32.h"

#include <array>

// The folding needs the x86 carry-less multiply, chosen at run time.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define MURVENDI_CRC_FOLDING 1
#include <immintrin.h>
#else
#define MURVENDI_CRC_FOLDING 0
#endif

namespace murvendi {

namespace {

// tables[0] is the byte-at-a-time table; tables[k] carries a byte through k
// more zero bytes, so that eight bytes are taken in one step (the commit
// and recovery checksum every byte of the journal, often megabytes).
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables make_tables() {
  Tables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
  }
  return t;
}

std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// The register (not inverted) carried over `size` bytes, eight at a time.
std::uint32_t by_tables(std::uint32_t crc, const unsigned char* p, std::size_t size) {
  static const Tables t = make_tables();
  for (; size >= 8; size -= 8, p += 8) {
    const std::uint32_t one = le32(p) ^ crc;
    const std::uint32_t two = le32(p + 4);
    crc = t[7][one & 0xFFu] ^ t[6][(one >> 8) & 0xFFu] ^ t[5][(one >> 16) & 0xFFu] ^ t[4][one >> 24] ^
          t[3][two & 0xFFu] ^ t[2][(two >> 8) & 0xFFu] ^ t[1][(two >> 16) & 0xFFu] ^ t[0][two >> 24];
  }
  for (; size > 0; --size, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return crc;
}

#if MURVENDI_CRC_FOLDING
// Where the processor multiplies without carries (PCLMULQDQ), 64 bytes a
// step are folded into four 128-bit remainders, then into one, and reduced
// to 32 bits (Intel's "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction", 2009, with the constants of this polynomial):
// about ten times the tables' speed, on the journal's hundreds of KiB
// checksummed three times a night. `size` is a multiple of 16, at least 64.
#define MURVENDI_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

MURVENDI_FOLDING_TARGET inline __m128i load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x carried 128 bits on by the pair of constants k, and the next 128 bits
// of the message added.
MURVENDI_FOLDING_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

MURVENDI_FOLDING_TARGET std::uint32_t by_folding(std::uint32_t crc, const unsigned char* p, std::size_t size) {
  const __m128i by_four = _mm_set_epi64x(0x01c6e41596LL, 0x0154442bd4LL);
  const __m128i by_one = _mm_set_epi64x(0x00ccaa009eLL, 0x01751997d0LL);
  const __m128i last = _mm_set_epi64x(0, 0x0163cd6124LL);
  const __m128i poly = _mm_set_epi64x(0x01f7011641LL, 0x01db710641LL);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; size -= 64, p += 64) {
    x1 = fold(x1, by_four, load(p));
    x2 = fold(x2, by_four, load(p + 16));
    x3 = fold(x3, by_four, load(p + 32));
    x4 = fold(x4, by_four, load(p + 48));
  }
  x1 = fold(x1, by_one, x2);
  x1 = fold(x1, by_one, x3);
  x1 = fold(x1, by_one, x4);
  for (; size >= 16; size -= 16, p += 16) x1 = fold(x1, by_one, load(p));

  // 128 bits to 64, then to 32 by Barrett's reduction.
  __m128i x2b = _mm_clmulepi64_si128(x1, by_one, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), last, 0x00), x2b);
  x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool can_fold() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}
#endif

}  // namespace

std::uint32_t crc32_update(std::uint32_t crc, const void* bytes, std::size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  crc = ~crc;
#if MURVENDI_CRC_FOLDING
  static const bool folding = can_fold();
  if (folding && size >= 64) {
    const std::size_t whole = size & ~std::size_t{15};
    crc = by_folding(crc, p, whole);
    p += whole;
    size -= whole;
  }
#endif
  return ~by_tables(crc, p, size);
}

}  // namespace murvendi
