#pragma once

#include "base/context.h"

namespace murvendi {

// The one-time announcement in the daily news, for a run started with "+".
void INSTMESSAGE(Run& run);

}  // namespace murvendi
