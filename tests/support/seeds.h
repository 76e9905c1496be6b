#pragma once
// Seeds chosen by what a test needs rather than by luck, and the
// generator's numbers worked out apart from the program. The tests that
// expect drawn numbers take them from the generator's definition in Python:
//   M = 2**32
//   def uniforms(seed):
//       s = seed
//       while True:
//           s = (s * 134775813 + 1) % M
//           x = s ^ s >> 16; x = x * 0x7feb352d % M; x ^= x >> 15; x = x * 0x846ca68b % M; x ^= x >> 16
//           yield x / M
// (a whole number below n takes one number of the generator, its value
// times n, truncated, almost always), for example:
//   seed 1:     0.875090 0.773452 0.774884 0.372764 0.033946 0.365326 0.796458 0.633265
//   seed 77:    0.857552 0.727918 0.546481 0.694123
//   seed 4242:  0.508404 0.761709 0.363263 0.971988 0.329451 0.329674
//   seed 31337: 0.116079 0.569544 0.467312 0.607145 0.796237 0.914998

#include <gtest/gtest.h>

#include <cstdint>

#include "base/rng.h"

namespace murvendi::testing {

// The first seed from `from` on for which want(Rng&) holds on a generator
// of that seed. Fails the test when none of the next million does.
template <class Want>
std::uint32_t seed_where(Want want, std::uint32_t from = 1) {
  for (std::uint32_t seed = from; seed - from < 1000000; ++seed) {
    Rng r{seed};
    if (want(r)) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return from;
}

}  // namespace murvendi::testing
