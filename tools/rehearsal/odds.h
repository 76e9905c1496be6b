#pragma once
// murvendi-tool odds DIR [--config FILE] [--json]: tonight's chances from
// the universe as it stands, worked out by the nightly program's own survey
// and weighting steps (select_sector.h, desert.h, weights.h): the raid, each
// sector's chance of being drawn, and the desertion.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/config.h"
#include "rehearsal/night_setup.h"

namespace murvendi::tools {

extern const char* const kOddsHelp;

struct SectorOdds {
  std::uint16_t sector = 0;
  double value = 0.0;   // credits
  int size_class = 0;   // 0 to 5: "1", "2-3", "4-7", "8-15", "16-31", ">=32"
  double weight = 0.0;
  double chance = 0.0;   // of being drawn in a raid
  double tonight = 0.0;  // of being raided tonight: the raid's chance x chance
};

// A planet that shields sectors from desertion.
struct Guard {
  std::uint32_t planet = 0;  // record number
  std::string name;
  std::uint8_t citadel = 0;
  std::uint16_t owner = 0;
  std::uint16_t sector = 0;  // where it stands
};

struct ShieldedSector {
  std::uint16_t sector = 0;
  std::vector<Guard> in_sector;    // guarding planets in the sector itself
  std::vector<Guard> next_door;    // ... in a sector linked to it by a warp, either way
  std::int32_t fighters = 0;       // deployed in it
  std::uint16_t owner = 0;         // of those fighters
  bool would_count = false;        // players' fighters that desertion would otherwise reach
};

struct DesertionCandidate {
  std::uint16_t sector = 0;
  std::int32_t fighters = 0;
  std::uint16_t owner = 0;
  double weight = 0.0;
  double drawn = 0.0;    // chance of being drawn
  double deserts = 0.0;  // chance of deserting tonight: drawn x rate
};

struct Odds {
  Config cfg;
  Settings settings;  // where the configuration came from
  std::string game_dir;
  std::vector<Warning> warnings;

  double raid = 0.0;  // chance of a raid tonight without "!"
  double ALLCRED = 0.0, ALLFIGH = 0.0, MAXCRED = 1.0, MAXFIGH = 1.0;
  std::array<std::uint16_t, 6> classes{};
  double weight_total = 0.0;  // as the draw takes it: at least 1
  std::vector<SectorOdds> sectors;
  double no_sector = 1.0;

  std::int64_t TOTAL = 0;
  bool below_minimum = true;  // too few target fighters: no draw at all
  double rate = 0.0;
  double range = 0.0;  // the desertion's weight total, at least 1
  std::vector<DesertionCandidate> candidates;
  double no_candidate = 1.0;
  double desertion = 0.0;  // chance that a group deserts tonight
  std::vector<ShieldedSector> shielded;
  std::size_t shielded_with_targets = 0;  // of them, those that hold players' fighters
};

// The odds for the game directory game_dir (the program's own form, ending
// in a separator or not) with the settings cfg. Throws RuntimeError as the
// nightly run's file operations do.
Odds compute_odds(const Config& cfg, const std::string& game_dir);

void print_odds(const Odds& o, std::ostream& out);
void print_odds_json(const Odds& o, std::ostream& out);

// The warnings and why no odds are shown, when tonight's run would stop.
void print_no_odds(const std::string& game_dir, const Settings& settings, const std::vector<Warning>& warnings,
                   std::ostream& out);
void print_no_odds_json(const std::string& game_dir, const Settings& settings, const std::vector<Warning>& warnings,
                        std::ostream& out);

// The size-class labels of the run log.
const char* size_class_label(int size_class);

// args are the arguments after "odds". Returns the exit code: 0 shown,
// 1 a file or the configuration could not be read, 2 a wrong command line,
// 3 tonight's run would stop (the warnings say why; no odds).
int odds_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
