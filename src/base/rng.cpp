/*
 * Steps a 32-bit state and scrambles a copy of it; uniform() and below() both draw from that one
 * sequence, so an added draw shifts every later one.
 */
#include "base/rng.h"

namespace murvendi {

std::uint32_t Rng::next_u32() {
  state = state * 134775813u + 1u;
  std::uint32_t mixed = state;
  mixed ^= mixed >> 16;
  mixed *= 0x7feb352du;
  mixed ^= mixed >> 15;
  mixed *= 0x846ca68bu;
  mixed ^= mixed >> 16;
  return mixed;
}

double Rng::uniform() { return static_cast<double>(next_u32()) / 4294967296.0; }

std::uint32_t Rng::below(std::uint32_t bound) {
  // Lemire's multiply-and-reject: exact uniformity with one draw nearly always.
  std::uint64_t product = static_cast<std::uint64_t>(next_u32()) * bound;
  std::uint32_t low = static_cast<std::uint32_t>(product);
  if (low < bound) {
    // This is 2^32 mod bound: for bound 10 it is 6, so low values 0 to 5 are redrawn.
    std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(next_u32()) * bound;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

}  // namespace murvendi
