#pragma once
// The sample game: a complete, consistent game directory made from a seed,
// for a first night, the tests and the benchmarks. The same options give the
// same bytes on every platform.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hostdata/records.h"

namespace murvendi::tools {

// The game's own limits: sector numbers run to MAX_SECTOR, record numbers
// are 16-bit, player numbers stop where the corporation codes begin, and a
// player's corporation is one byte.
inline constexpr std::uint32_t kMaxPlayers = 65269;
inline constexpr std::uint32_t kMaxRecords = 65535;
inline constexpr std::uint32_t kMaxCorporations = 255;

struct SampleOptions {
  std::uint32_t sectors = 1000;     // 1 to 5,000
  std::uint32_t players = 50;       // 1 to 65,269
  std::uint32_t planets = 200;      // 1 to 65,535, the home planet included
  std::uint32_t ships = 60;         // 1 to 65,535
  std::uint32_t race_ships = 12;    // 1 to 65,535
  std::uint32_t corporations = 6;   // 0 to 255
  std::uint64_t seed = 1;
};

// The command-line name and the accepted range of each count.
struct SampleLimit {
  const char* option;  // "--sectors"
  std::uint32_t SampleOptions::*field;
  std::uint32_t lo, hi;
};
std::span<const SampleLimit> sample_limits();

// "--sectors must be from 1 to 5000, not 6000"
std::string sample_limit_problem(const SampleLimit& limit, std::uint64_t value);

// Empty when every option is within the game's limits, otherwise what is
// wrong, naming the option.
std::string sample_options_problem(const SampleOptions& options);

// Every record of every file, record 0 included.
struct SampleGame {
  CONFIGFILE config = zeroed<CONFIGFILE>();
  std::vector<USERDATA> users;
  std::vector<SHIPDATA> ships;
  std::vector<SECTDATA> sectors;
  std::vector<PLANDATA> planets;
  std::vector<MURVDATA> race_ships;
  std::uint16_t home_planet = 0;  // record of the race's home planet
  std::string game_log;           // QXGAME.LOG, CR LF lines
};

// Builds the game in memory. The options must be valid (see above).
SampleGame make_sample_game(const SampleOptions& options);

// The files of the game directory with their bytes: the six record files,
// the two empty message files and QXGAME.LOG.
std::vector<std::pair<std::string, std::string>> sample_files(const SampleGame& game);

// Writes every file of the game into dir, which must exist, replacing files
// of the same names (found case-insensitively, so that a DOS-era directory
// does not end up with two of each). Throws std::runtime_error naming the
// file that could not be written.
void write_sample_game(const std::filesystem::path& dir, const SampleGame& game);

}  // namespace murvendi::tools
