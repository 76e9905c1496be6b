#pragma once
// The universes the benchmarks run on: sample games written into a
// temporary directory, laid out as an operator would (game/ with the game's
// files, the configuration and the run log beside the program), and put
// back to the same bytes before every measured run.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/night.h"
#include "platform/env.h"
#include "platform/path.h"
#include "platform/scratch_env.h"
#include "gamefiles/sample_game.h"

namespace murvendi::bench {

namespace fs = std::filesystem;

struct Size {
  const char* name;  // "stress", "half", "quarter", "default"
  tools::SampleOptions options;
};

// From the largest down: the game's limits and beyond, a half and a quarter
// of every count, and the default sample.
const std::vector<Size>& sizes();
const Size* find_size(const std::string& name);

// The clock of every measured night: the same time of day, so that nights
// without a seed override draw the same seed on the same date.
ClockReading bench_clock();

class Universe {
 public:
  explicit Universe(const Size& size);
  Universe(const Universe&) = delete;
  Universe& operator=(const Universe&) = delete;
  ~Universe();  // removes the directory

  const Size& size() const { return size_; }
  const fs::path& root() const { return root_; }
  fs::path game() const { return root_ / "game"; }
  fs::path log() const { return root_ / "MURVENDI.LOG"; }
  // Bytes of the six record files.
  std::uint64_t game_bytes() const { return game_bytes_; }
  std::uint16_t home_sector() const { return home_; }
  std::uint16_t max_sectors() const { return max_sectors_; }

  // Every file of game/ back to the sample's bytes, and an empty run log.
  void restore() const;
  // The same for another copy of the game, in dir.
  void restore_game_in(const fs::path& dir) const;
  // The names of the six record files, as written.
  std::vector<std::string> record_files() const;
  // Writes the sample's files into another directory (which must exist).
  void write_game_to(const fs::path& dir) const;

 private:
  Size size_;
  fs::path root_;
  std::vector<std::pair<std::string, std::string>> files_;
  std::uint64_t game_bytes_ = 0;
  std::uint16_t home_ = 0;
  std::uint16_t max_sectors_ = 0;
};

// A night in process on env (a ScratchEnv is put on top of it: the bench
// clock, the universe's program path, no real waiting). Returns the exit
// code. Its syncs are counted (into *syncs where given) but made only when
// durable is set: the files lie in the page cache, and what the device
// takes to make them durable is another machine's figure.
int run_night_on(const Universe& u, Env& env, const std::vector<std::string>& args, std::optional<std::uint32_t> seed,
                 ClockReading clock = bench_clock(), bool durable = false, int* syncs = nullptr);

// The night's state as the night has it after reading its configuration, for
// benchmarks of one procedure: the bench clock and the universe's program
// path on top of base.
struct Session {
  Session(const Universe& u, Env& base);
  DirectoryCacheScope names;  // as the night holds one
  ScratchEnv env;
  Night run;
};

// What a forced night's raid goes for with a given seed, without touching
// the game's files (the survey and the target choice only read them).
struct RaidChoice {
  std::uint16_t sector = 0;
  std::uint8_t kind = T_NONE;
  std::uint16_t owner = 0;  // owner code of the target
  bool corporation = false;
};
RaidChoice raid_choice(const Universe& u, Env& env, std::uint32_t seed);

// The first seed from 1 whose forced night raids a corporation's target, so
// that its messages fan out to every member; seed 1 if none of the first
// few hundred does.
std::uint32_t corporation_raid_seed(const Universe& u, Env& env);

// Where the relocation benchmark moves the home world: a sector other than
// the home sector, within the universe.
std::uint16_t relocation_sector(const Universe& u);

}  // namespace murvendi::bench
