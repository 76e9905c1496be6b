#pragma once
// The game's 6-byte real: byte 0 is the exponent biased by 129 (0 means the
// value is zero), then a 39-bit fraction with a hidden leading 1, and the sign
// in the top bit of the last byte. Every such value is exactly a double, so
// reading is exact; only storing rounds.

#include <cstdint>

namespace murvendi {

// The value of the 6 bytes at bytes. Exact; a zero exponent byte gives +0.0
// whatever the other five bytes hold.
double real48_decode(const std::uint8_t* bytes);

// Writes value to the 6 bytes at out, its magnitude rounded to 40
// significant bits with ties away from zero. Magnitudes below 2^-128 after
// rounding, and -0.0, are stored as six zero bytes. Returns false, with out
// zeroed, when value is infinite, NaN or of magnitude 2^127 or more after
// rounding.
bool real48_encode(double value, std::uint8_t* out);

}  // namespace murvendi
