#pragma once

namespace murvendi {

struct Run;

// Secures the run log (falling back to a log beside the program), writes the
// start lines, makes sure the game is there and signs the game's log.
void CHECK_PATHES(Run& run);
// Checks a requested new home sector against the game's configuration.
void CHECK_MURVSEK(Run& run);

}  // namespace murvendi
