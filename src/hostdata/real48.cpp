#include "hostdata/real48.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "base/stop.h"
#include "hostdata/fields.h"

namespace murvendi {

namespace {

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

}  // namespace

double real48_decode(const std::uint8_t* bytes) {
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
  return std::bit_cast<double>((sign << 63) | (dexp << kDoubleFracBits) |
                               (frac << kDroppedBits));
}

bool real48_encode(double value, std::uint8_t* out) {
  std::memset(out, 0, 6);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t sign = bits >> 63;
  const int dexp = static_cast<int>((bits >> kDoubleFracBits) & kDoubleExpMax);
  if (dexp == kDoubleExpMax) return false;
  // Zeros and subnormals lie far below 2^-128.
  if (dexp == 0) return true;

  const std::uint64_t sig = (std::uint64_t{1} << kDoubleFracBits) | (bits & kDoubleFracMask);
  // The first dropped bit alone decides, so an exact half rounds away from zero.
  std::uint64_t mantissa = (sig >> kDroppedBits) + ((sig >> (kDroppedBits - 1)) & 1);
  int exponent = dexp - kDoubleBias + kRealBias;
  if (mantissa >> (kRealFracBits + 1)) {  // carried out of the 40 bits
    mantissa >>= 1;
    ++exponent;
  }
  if (exponent <= 0) return true;
  if (exponent > kRealExpMax) return false;

  out[0] = static_cast<std::uint8_t>(exponent);
  const std::uint64_t word = (sign << kRealFracBits) | (mantissa & kRealFracMask);
  for (unsigned i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(word >> (8 * i));
  return true;
}

double Real48::get() const { return real48_decode(b); }

void Real48::set(double value) {
  // Through a copy, so a refused value leaves the field as it was.
  std::uint8_t tmp[6];
  if (!real48_encode(value, tmp)) {
    char num[64];
    std::snprintf(num, sizeof num, "%g", value);
    throw_runtime_error(E_REAL_OVERFLOW, std::string("floating-point overflow: ") + num +
                                             " does not fit a 6-byte real");
  }
  std::memcpy(b, tmp, sizeof b);
}

}  // namespace murvendi
