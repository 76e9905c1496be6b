#pragma once
// Field types of the game's packed records. Every record type is a packed
// struct of these, laid out byte for byte as the game stores it, so a record
// is read and written as one block and unknown bytes travel untouched.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "hostdata/real48.h"

namespace murvendi {

static_assert(std::endian::native == std::endian::little,
              "the game's files are little-endian; records are mapped directly");

// Length-prefixed text of capacity N: one length byte, then N character
// bytes. The bytes after the length are not part of the text, but they are
// kept as they are when the text is shortened (the game's own habit).
template <std::size_t N>
struct PStr {
  std::uint8_t len;
  char chars[N];

  // A stored length above the capacity reads as the capacity.
  std::size_t size() const { return len > N ? N : len; }
  std::string str() const { return std::string(chars, size()); }
  // Keeps the first N characters of a longer text.
  void set(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    if (n) std::memcpy(chars, s.data(), n);
    len = static_cast<std::uint8_t>(n);
  }
  bool equals(std::string_view s) const { return std::string_view(chars, size()) == s; }
};

// The game's 6-byte real (see real48.h for the codec).
struct Real48 {
  std::uint8_t b[6];
  double get() const { return real48_decode(b); }
  // Rounds to the nearest 6-byte real; throws Runtime error 205 when the
  // magnitude is 2^127 or more.
  void set(double value);
};

static_assert(sizeof(PStr<41>) == 42 && alignof(PStr<41>) == 1);
static_assert(sizeof(Real48) == 6 && alignof(Real48) == 1);

}  // namespace murvendi
