#pragma once

namespace murvendi {

struct Run;

// The one-time announcement in the daily news, for a run started with "+".
void INSTMESSAGE(Run& run);

}  // namespace murvendi
