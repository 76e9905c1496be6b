#pragma once
// Game directories for the reliability tests. A forced night on each of the
// fault games takes a raid of one kind; between them they also cover
// corporation messages, the announcement, a rebuild, a return and a
// reinvasion of the home planet, a move of the home sector, a confiscation,
// evictions, a desertion and logs that end in an end-of-file mark. The
// settings make every draw land where the game intends with overwhelming
// odds, and the fixed clock and seed make it certain.

#include <string>
#include <vector>

#include "support/game_builder.h"

namespace murvendi::testing {

struct FaultGame {
  std::string name;      // also a valid test name
  Game game;
  std::string run_log;   // what MURVENDI.LOG holds before the night
  NightSetup setup;
  // Texts the fault-free night's run log must contain, each in some line.
  std::vector<std::string> expect_in_log;
  // The game holds the empty journal that an earlier night left, which the
  // night writes its own into; otherwise it has none and creates one.
  bool journal_left = false;
  // ... and that empty journal has a second name, so that the night may
  // not write into it: it removes it and creates its own.
  bool journal_linked = false;
};

std::vector<FaultGame> fault_games();

// Writes the game and the run log under root, as run_night_on expects them.
void lay_out(const fs::path& root, const FaultGame& g);

// A mid-sized game for the soak and the fuzz seeds: 60 sectors, players in
// two corporations, ships, planets with and without citadels, race ships, a
// home planet in the home sector.
Game soak_game();
// Settings of the soak nights: raids on most days, desertions now and then.
std::string soak_config();

}  // namespace murvendi::testing
