#pragma once

#include <string>

namespace murvendi {

struct Run;

constexpr const char* FALLBACK_THIEF = "Zeckach Shaudchuath";

// Picks an active race captain at random (the fallback name when none is
// found) and, with reward, raises his ship's corbomite.
std::string SELECT_MURVENDI(Run& run, bool reward);

}  // namespace murvendi
