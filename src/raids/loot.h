#pragma once
// The theft for each kind of target: each reads the target's record again,
// takes the amount, rewrites the record, logs the theft, warns the owner and
// posts the news, and returns what it took (for the ships, their total).

#include <cstdint>
#include <string>

#include "base/config.h"
#include "base/rng.h"
#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/survey.h"

namespace murvendi {

// What every theft works with: the game it rewrites, the settings, the
// survey's figures that its modifier scales by, the generator, the run log,
// and where the survey found the records (none: the files are scanned).
struct Raiding {
  Game& game;
  const Config& cfg;
  const Survey& survey;
  Rng& rng;
  RunLog& log;
  const SurveyedLocations* located = nullptr;
};

double steal_deployed_fighters(Raiding& raid, std::uint16_t sector, const std::string& thief);
double steal_ship_fighters(Raiding& raid, std::uint16_t sector, const std::string& thief);
double steal_planet_fighters(Raiding& raid, std::uint16_t sector, std::uint16_t planet, const std::string& thief);
double steal_player_credits(Raiding& raid, std::uint16_t sector, std::uint16_t player, const std::string& thief);
double steal_planet_credits(Raiding& raid, std::uint16_t sector, std::uint16_t planet, const std::string& thief);

}  // namespace murvendi
