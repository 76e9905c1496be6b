#pragma once

namespace murvendi {

// How long a night waits for the operator's tools to let go of the game,
// and how often it looks.
constexpr unsigned TOOLS_WAIT_MS = 10 * 60 * 1000;
constexpr unsigned TOOLS_POLL_MS = 1000;

struct Run;

// Secures the run log (falling back to a log beside the program), writes the
// start lines, makes sure the game is there and signs the game's log.
void CHECK_PATHES(Run& run);
// Checks a requested new home sector against the game's configuration.
void CHECK_MURVSEK(Run& run);

}  // namespace murvendi
