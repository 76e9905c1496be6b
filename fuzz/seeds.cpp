// Writes the seed corpora of every fuzz target into DIR/<target>/: the
// test-support seeds, and for the night target also sample games.
// Usage: fuzz_seeds DIR

#include <cstdio>
#include <filesystem>

#include "support/fuzz_entries.h"
#include "support/game_builder.h"
#ifdef MURVENDI_HAVE_SAMPLE_GAME
#include "gamefiles/sample_game.h"
#endif

namespace fs = std::filesystem;
using namespace murvendi::testing;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  for (const FuzzTarget& t : fuzz_targets()) {
    // The built-in seeds come first and the sample games are appended, so with five built-in seeds
    // the games become seed-5 to seed-7.
    std::vector<std::string> seeds = fuzz_seeds(t.name);
#ifdef MURVENDI_HAVE_SAMPLE_GAME
    if (std::string(t.name) == "night") {
      for (std::uint64_t seed : {1u, 2u, 3u}) {
        murvendi::tools::SampleOptions o;
        o.sectors = 40;
        o.players = 8;
        o.planets = 12;
        o.ships = 8;
        o.race_ships = 3;
        o.corporations = 2;
        o.seed = seed;
        murvendi::tools::SampleGame s = murvendi::tools::make_sample_game(o);
        // A new directory for each game, so the listing below picks up the files of this game
        // alone.
        TempDir dir;
        murvendi::tools::write_sample_game(dir.path(), s);
        NightInput in;
        // One number drives both the making of the game and the night run on it: game 2 is played
        // with night seed 2.
        in.seed = static_cast<std::uint32_t>(seed);
        for (const auto& e : fs::directory_iterator(dir.path())) {
          in.files.emplace_back(e.path().filename().string(), read_file(e.path()));
        }
        seeds.push_back(encode_night_input(in));
      }
    }
#endif
    // Existing directories are kept and nothing is deleted, so a rerun with fewer seeds leaves the
    // higher-numbered files of the earlier one.
    fs::create_directories(root / t.name);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      write_file(root / t.name / ("seed-" + std::to_string(i)), seeds[i]);
    }
    std::printf("%s: %zu seeds\n", t.name, seeds.size());
  }
  return 0;
}
