#include "hostdata/real48.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/stop.h"
#include "hostdata/fields.h"

namespace murvendi {

using namespace real48_layout;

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
