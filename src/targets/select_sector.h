#pragma once
// The survey of the universe at the start of a raid: every sector is valued
// by what could be stolen there, weighted, and one is drawn.

#include <array>
#include <cstdint>
#include <vector>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/survey.h"

namespace murvendi {

// The six size classes of a sector's value, by its ratio to LOWERLIMIT:
// below 2, 2-3, 4-7, 8-15, 16-31, 32 and more.
struct SizeClasses {
  double LOWERLIMIT;
  std::array<std::uint16_t, 6> counters{};
};

// Adds 1 to the class of the value; a value exactly on a bound counts in the
// higher class.
void COUNT_TSIZE(SizeClasses& classes, double value);

// The survey alone: the value in credits of every sector (element s - 1 is
// sector s) from the sector, ship, planet and player files, read only,
// and the survey's figures.
struct SectorValues {
  std::vector<double> SECTINF;
  Survey figures;
  SurveyedLocations located;
};
SectorValues survey_sector_values(const Game& game, const Config& cfg);

// The weighting alone: every value below LOWERLIMIT becomes 0.0, every
// other one is counted in its size class and becomes its weight.
struct SectorWeighing {
  SizeClasses classes;
  double total = 0.0;  // the sum of the weights, not yet raised to 1
};
SectorWeighing weigh_sectors(const Config& cfg, std::vector<double>& SECTINF);

// Surveys the sector, ship, planet and player files, logs the analysis,
// draws a sector by weight and returns it (1..5000), or 0 when the draw
// finds none, with the survey's figures for the amount modifiers and where
// it counted each record (for ROB_SELECT).
struct SelectedSector {
  std::uint16_t sector = 0;
  Survey figures;
  SurveyedLocations located;
};
SelectedSector SELECT_SECTOR(const Game& game, const Config& cfg, RunLog& log, Rng& rng);

}  // namespace murvendi
