#pragma once

#include <string>

#include "base/context.h"

namespace murvendi {

constexpr const char* FALLBACK_THIEF = "Zeckach Shaudchuath";

// Picks an active race captain at random (the fallback name when none is
// found) and, with reward, raises his ship's corbomite.
std::string SELECT_MURVENDI(Run& run, bool reward);

}  // namespace murvendi
