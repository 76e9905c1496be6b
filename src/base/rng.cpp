#include "base/rng.h"

namespace murvendi {

std::uint32_t Rng::next_u32() {
  state = state * 134775813u + 1u;
  std::uint32_t x = state;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

double Rng::uniform() { return static_cast<double>(next_u32()) / 4294967296.0; }

std::uint32_t Rng::below(std::uint32_t bound) {
  // Lemire's multiply-and-reject: exact uniformity with one draw nearly always.
  std::uint64_t m = static_cast<std::uint64_t>(next_u32()) * bound;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < bound) {
    std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(next_u32()) * bound;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace murvendi
