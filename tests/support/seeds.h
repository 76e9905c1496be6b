#pragma once
// Seeds chosen by what a test needs rather than by luck.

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
