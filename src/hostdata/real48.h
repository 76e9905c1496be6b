#pragma once
// The game's 6-byte real: byte 0 is the exponent biased by 129 (0 means the
// value is zero), then a 39-bit fraction with a hidden leading 1, and the sign
// in the top bit of the last byte. Every such value is exactly a double, so
// reading is exact; only storing rounds.

#include <bit>
#include <cstdint>
#include <limits>

namespace murvendi {

namespace real48_layout {

// Layout of an IEEE binary64.
constexpr int kDoubleFracBits = 52;
constexpr std::uint64_t kDoubleFracMask = (std::uint64_t{1} << kDoubleFracBits) - 1;
constexpr int kDoubleExpMax = 0x7FF;  // infinities and NaNs
constexpr int kDoubleBias = 1023;

// Layout of the 6-byte real.
constexpr int kRealFracBits = 39;
constexpr std::uint64_t kRealFracMask = (std::uint64_t{1} << kRealFracBits) - 1;
constexpr int kRealBias = 129;
constexpr int kRealExpMax = 255;

// Bits of a double's 53-bit significand that do not fit the real's 40.
constexpr int kDroppedBits = kDoubleFracBits - kRealFracBits;

static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

}  // namespace real48_layout

// The value of the 6 bytes at bytes. Exact; a zero exponent byte gives +0.0
// whatever the other five bytes hold. Inline: the scans read one for every
// player.
inline double real48_decode(const std::uint8_t* bytes) {
  using namespace real48_layout;
  const int exponent = bytes[0];
  if (exponent == 0) return 0.0;
  // Bytes 1..5: fraction and sign, spelt out so that the compiler reads
  // them in one go.
  const std::uint64_t word = std::uint64_t{bytes[1]} | std::uint64_t{bytes[2]} << 8 | std::uint64_t{bytes[3]} << 16 |
                             std::uint64_t{bytes[4]} << 24 | std::uint64_t{bytes[5]} << 32;
  const std::uint64_t sign = (word >> kRealFracBits) & 1;
  const std::uint64_t frac = word & kRealFracMask;
  // Biased exponents 1..255 are 2^-128..2^126, all normal doubles, so the
  // fields move across unchanged.
  const auto dexp = static_cast<std::uint64_t>(exponent - kRealBias + kDoubleBias);
  return std::bit_cast<double>((sign << 63) | (dexp << kDoubleFracBits) | (frac << kDroppedBits));
}

// Writes value to the 6 bytes at out, its magnitude rounded to 40
// significant bits with ties away from zero. Magnitudes below 2^-128 after
// rounding, and -0.0, are stored as six zero bytes. Returns false, with out
// zeroed, when value is infinite, NaN or of magnitude 2^127 or more after
// rounding.
bool real48_encode(double value, std::uint8_t* out);

}  // namespace murvendi
