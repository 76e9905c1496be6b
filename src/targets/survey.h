#pragma once
// The figures of the survey at the start of a raid, which the amount
// modifiers scale by, and where it found what it counted.

#include <cstdint>
#include <vector>

namespace murvendi {

struct Survey {
  double ALLCRED = 0.0;
  double ALLFIGH = 0.0;
  // At least 1, so that the modifiers never divide by 0.
  double MAXCRED = 1.0;
  double MAXFIGH = 1.0;
};

// For every record of the ship, planet and player files (element n is
// record n), the sector in which the survey counted it, or 0 where it
// counted it nowhere (inactive, not in the universe, or a planet whose owner
// does not qualify). Every target of a sector is a record counted there, so
// the drawn sector's targets are found from these without a second pass
// over the files, as long as nothing was written in between.
struct SurveyedLocations {
  std::vector<std::uint16_t> ships;
  std::vector<std::uint16_t> planets;
  std::vector<std::uint16_t> users;
};

}  // namespace murvendi
