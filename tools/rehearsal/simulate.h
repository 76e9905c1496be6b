#pragma once
// murvendi-tool simulate DIR [ARGS] --days N [--config FILE] [--seed S]
// [--csv FILE] [--svg FILE]: N nights of the nightly program in a row on a
// scratch copy of the game, the clock one day further each night, with
// what each night did and where the home world stands.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rehearsal/night_setup.h"
#include "platform/env.h"

namespace murvendi::tools {

extern const char* const kSimulateHelp;

struct SimulateOptions {
  std::filesystem::path game_dir;
  Settings settings;
  // The nightly program's own arguments: all of them for the first night,
  // "!" and ".ext" for the later ones.
  NightArgs night;
  std::uint32_t days = 1;
  // Night i's seed derived from S and i; unset: seeded from the clock.
  std::optional<std::uint64_t> seed;
  ClockReading start;  // the first night's clock
  std::optional<std::filesystem::path> scratch_at;  // keep the copy there
};

struct NightRow {
  std::uint32_t night = 0;  // 1 to N
  ClockReading clock;
  std::uint32_t seed = 0;
  int exit_code = 0;
  bool raided = false;          // the race set out: the roll (or "!") said so
  std::uint8_t target_kind = 0; // T_NONE when nothing was stolen
  std::uint16_t sector = 0;     // the sector drawn for the raid, 0 none
  double amount = 0.0;          // fighters or credits stolen
  std::string thief;
  bool deserted = false;
  std::uint16_t desertion_sector = 0;
  std::int64_t deserted_fighters = 0;
  bool home_planet_found = false;
  std::uint32_t home_planet = 0;
  std::int64_t home_fighters = 0, home_shields = 0;
  double home_credits = 0.0;
  std::uint16_t home_sector = 0;
  std::int64_t home_navhaz = 0, home_sector_fighters = 0;
  std::uint64_t news_lines = 0, message_lines = 0;  // posted this night
};

struct SimulationTotals {
  std::uint32_t nights = 0, raids = 0, thefts = 0, desertions = 0;
  double fighters_stolen = 0.0, credits_stolen = 0.0;
  std::int64_t deserted_fighters = 0;
  std::uint64_t news_lines = 0, message_lines = 0;
};

struct Simulation {
  SimulateOptions options;
  std::vector<NightRow> nights;
  SimulationTotals totals;
  // A night that stopped early ends the simulation; its console is kept.
  std::vector<std::string> stopped_console;

  // Did the last night stop early (and so end the simulation)?
  bool stopped() const { return !nights.empty() && nights.back().exit_code != 0; }
};

// Throws ToolError when the copy cannot be made or the configuration read,
// RuntimeError when the copy cannot be read after a night.
Simulation run_simulation(const SimulateOptions& options);

// The seed of night i (1 to N) for --seed S.
std::uint32_t night_seed(std::uint64_t S, std::uint32_t night);

// "deployed-fighters", "ship-fighters", "planet-fighters",
// "player-credits", "planet-credits", or "none".
const char* target_kind_name(std::uint8_t kind);
// Whether a raid of that kind takes fighters (or else credits).
bool is_fighters(std::uint8_t kind);

void print_simulation(const Simulation& s, std::ostream& out);
void write_simulation_csv(const Simulation& s, std::ostream& out);
std::string simulation_svg(const Simulation& s);

// args are the arguments after "simulate". Returns the exit code: 0 every
// night ran to its end, 3 a night stopped early (the nights before it are
// reported), 1 the simulation itself failed, 2 a wrong command line.
int simulate_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
