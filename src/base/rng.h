#pragma once
// The run's one pseudo-random generator: a 32-bit state, advanced by a
// full-period linear congruential step and read through a mixing function,
// so that low and high bits are equally good.

#include <cstdint>

namespace murvendi {

struct Rng {
  std::uint32_t state = 0;

  std::uint32_t next_u32();
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [0, bound), without modulo bias; bound must be at least 1.
  std::uint32_t below(std::uint32_t bound);
};

}  // namespace murvendi
