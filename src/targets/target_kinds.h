#pragma once
// The kinds of target a raid can rob, and what the raid hands to the
// home-world upkeep.

#include <cstdint>
#include <string>

namespace murvendi {

// Target kinds, also the value handed over in STEAL_TYPE.
enum : std::uint8_t {
  T_NONE = 0,
  T_DEPFI = 1,
  T_SHPFI = 2,
  T_PLNFI = 3,
  T_USRCR = 4,
  T_PLNCR = 5,
};

// The raid's loot: who took it, of which kind, and how much. A night
// without a theft hands over T_NONE and no thief.
struct Loot {
  std::string STEAL_MURVENDI;
  std::uint8_t STEAL_TYPE = T_NONE;
  double STEAL_AMOUNT = 0.0;
};

}  // namespace murvendi
