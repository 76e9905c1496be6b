#pragma once
// The fuzz targets' entry points, shared by the libFuzzer binaries (fuzz/)
// and by the regression test that replays their findings. Each takes the
// fuzzer's bytes and returns "" when the program handled them soundly, or
// what went wrong: a libFuzzer target aborts on it, the regression test
// fails. Crashes and sanitizer reports are findings of their own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/game_builder.h"

namespace murvendi::testing {

// The configuration reader over any text.
std::string fuzz_config(const std::uint8_t* data, std::size_t size);
// GET_PARAMETER over arguments separated by NUL bytes.
std::string fuzz_command_line(const std::uint8_t* data, std::size_t size);
// The 6-byte real: bytes 0..5 a stored real, bytes 6..13 a double to store.
std::string fuzz_real48(const std::uint8_t* data, std::size_t size);
// Every field of every record type decoded from the bytes.
std::string fuzz_records(const std::uint8_t* data, std::size_t size);
// A whole forced night over a game directory made of the bytes (layout in
// night_input below).
std::string fuzz_night(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  const char* name;
  std::string (*run)(const std::uint8_t*, std::size_t);
};
std::span<const FuzzTarget> fuzz_targets();
const FuzzTarget* fuzz_target(const std::string& name);

// The input of fuzz_night for a game: one flag byte (1: "+", 2: a sector
// argument), the sector argument (16 bits), the seed (32 bits), then nine
// chunks of a 16-bit length and that many bytes: the configuration lines,
// QXCFIG.DAT, QXUSER.DAT, QXSHIP.DAT, QXSECT.DAT, QXPLAN.DAT, MURVENDI.DAT,
// QXOPENG.DAT and QXSMF.DAT. All numbers little-endian; a file whose chunk
// is missing is not written.
struct NightInput {
  bool announce = false;
  std::optional<std::uint16_t> sector;
  std::uint32_t seed = 1;
  std::string config_lines;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
};
std::string encode_night_input(const NightInput& in);
NightInput night_input_of(const Game& game, const NightSetup& setup);

// Seed inputs of each target, made from the fault games and the soak game.
std::vector<std::string> fuzz_seeds(const std::string& target);

}  // namespace murvendi::testing
