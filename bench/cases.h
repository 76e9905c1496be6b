#pragma once
// What is measured: the nightly run and the procedures that scan the game,
// each on every size, each with its floor.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "floor.h"
#include "universe.h"

namespace murvendi::bench {

// Night: a forced night with seed 1, whatever it raids; its syncs are
// counted, not made. DurableNight: the same night with its syncs made.
// CorporationNight: a forced night whose raid goes for a corporation, so
// that every warning goes to each of its members. The procedures run as in
// that night.
enum class Kind { Night, DurableNight, CorporationNight, SelectSector, RobSelect, CheckMurvendal, Desert, Relocation };

struct KindInfo {
  Kind kind;
  const char* name;
};
const std::vector<KindInfo>& kinds();
const char* kind_name(Kind k);

// What a size's benchmarks start from, worked out once on its pristine
// files: the seed of a forced night whose raid goes for a corporation, the
// raid's choices, and the generator's state where each procedure starts in
// that night, so that a procedure alone does what it does in the night.
struct Prepared {
  std::uint32_t seed = 1;
  RaidChoice raid;
  std::uint32_t after_select = 0;  // the generator when ROB_SELECT starts
  std::uint32_t after_steal = 0;   // ... when CHECK_MURVENDAL starts
  std::uint32_t after_home = 0;    // ... when DESERT starts
  Loot loot;                       // what the raid hands to CHECK_MURVENDAL
  std::uint16_t relocation_to = 0;
};

struct SizeData {
  explicit SizeData(const Size& size);
  Universe universe;
  Prepared prepared;
  std::map<Kind, std::vector<FloorPass>> floors;
  std::map<Kind, std::uint64_t> messages;  // personal-message records a run writes
  std::map<Kind, int> syncs;               // syncs a run makes (or counts)
};

// Built on first use and kept until the process ends.
SizeData& size_data(const Size& size);

// The night's state a procedure benchmark starts from (none for the nights).
std::unique_ptr<Session> prepare(Kind k, SizeData& d, Env& base);
// One measured run; the files must be as restore() leaves them. Returns
// an error text, or "" when the run went as the night does.
std::string execute(Kind k, SizeData& d, Session* s, Env& base);

// The floor of a kind, counted on its first use, with the personal
// messages the run writes.
const std::vector<FloorPass>& floor_of(Kind k, SizeData& d);

// A year of the default sample: 365 nights in a row, the clock one day on
// each night, every night seeded from the clock as the program does it.
std::string run_year(const Universe& u, Env& base);

}  // namespace murvendi::bench
