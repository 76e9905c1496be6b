#pragma once
// The sample generator's own random numbers. A fixed algorithm (splitmix64)
// and integer-only draws, never the standard library's distributions or
// floating-point functions, so that one seed gives the same bytes with any
// compiler and on any platform.

#include <cstddef>
#include <cstdint>

namespace murvendi::tools {

struct SplitMix64 {
  std::uint64_t state = 0;

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n), without modulo bias; n must be at least 1.
  std::uint64_t below(std::uint64_t n) {
    std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n: the biased low end
    for (;;) {
      std::uint64_t r = next();
      if (r >= threshold) return r % n;
    }
  }

  // An index into n things, uniform in [0, n): below(n), as the size_t that
  // it always fits (on a 32-bit host too).
  std::size_t index(std::size_t n) { return static_cast<std::size_t>(below(n)); }

  // Uniform in [lo, hi], both included; lo must not exceed hi.
  std::uint64_t between(std::uint64_t lo, std::uint64_t hi) {
    if (hi - lo == ~0ull) return next();
    return lo + below(hi - lo + 1);
  }

  // True in percent out of 100 draws.
  bool chance(unsigned percent) { return below(100) < percent; }

  // A figure spread over orders of magnitude between lo and hi: first a
  // decade, each equally likely, then a value inside it. Small fortunes are
  // as common as large ones, as in a real game.
  std::uint64_t magnitude(std::uint64_t lo, std::uint64_t hi) {
    if (lo < 1) lo = 1;
    int first = 0, last = 0;
    for (std::uint64_t p = 10; p <= lo && first < 19; p *= 10) ++first;
    for (std::uint64_t p = 10; p <= hi && last < 19; p *= 10) ++last;
    int d = first + static_cast<int>(below(static_cast<std::uint64_t>(last - first + 1)));
    std::uint64_t from = 1;
    for (int i = 0; i < d; ++i) from *= 10;
    std::uint64_t to = d >= 19 ? ~0ull : from * 10 - 1;
    if (from < lo) from = lo;
    if (to > hi) to = hi;
    return between(from, to);
  }
};

}  // namespace murvendi::tools
