#pragma once

namespace murvendi {

struct Run;

// The raid: picks a sector, a target and a thief, steals, and leaves the loot
// in STEAL_MURVENDI, STEAL_TYPE and STEAL_AMOUNT.
void STEAL(Run& run);

}  // namespace murvendi
