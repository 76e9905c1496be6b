#pragma once
// The figures of the survey at the start of a raid, which the amount
// modifiers scale by, and where it found what it counted.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostdata/records.h"

namespace murvendi {

struct Survey {
  double ALLCRED = 0.0;
  double ALLFIGH = 0.0;
  // At least 1, so that the modifiers never divide by 0.
  double MAXCRED = 1.0;
  double MAXFIGH = 1.0;
};

// For every record of the ship, planet and player files (element n is
// record n), the sector in which the survey found it, or 0 where it is in
// none (inactive, or not in the universe). Planets are placed whoever owns
// them, the race's own too (the home world looks for its planet among
// them), though only those of owners who qualify are counted. Every target
// of a sector is a record placed there, so the drawn sector's targets are
// found from these without a second pass over the files, as long as
// nothing was written in between.
//
// The same for the sectors that planets guard (is_guarding_planet), which
// the desertion asks for; each active player's corporation (CORP; 0 for
// none and for an inactive record), which a warning to a corporation's
// members asks for; and how many records of each file the night had
// rewritten when the survey was made (Game::written), so that a later pass
// takes those rewritten since from the file itself.
struct SurveyedLocations {
  std::vector<std::uint16_t> ships;
  std::vector<std::uint16_t> planets;
  std::vector<std::uint16_t> users;
  std::vector<std::uint16_t> guarding;
  std::vector<std::uint8_t> corporations;
  std::size_t ships_written = 0;
  std::size_t planets_written = 0;
  std::size_t users_written = 0;
};

// A planet that shields its sector and the sectors next to it from
// desertion: active, with a citadel above level 2.
inline bool is_guarding_planet(const PLANDATA& p) { return p.ACTIVE != 0 && p.CITLEVEL > 2; }

}  // namespace murvendi
