// The fuzz targets' entry points on their seeds and on every input a fuzzing
// run ever found a fault with (fuzz/regressions/<target>/), so that a fixed
// finding stays fixed in the normal test suite.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fuzz_entries.h"
#include "support/game_builder.h"

namespace murvendi::testing {
namespace {

std::string run_target(const FuzzTarget& t, const std::string& input) {
  return t.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(FuzzRegressions, SeedsAreHandledSoundly) {
  for (const FuzzTarget& t : fuzz_targets()) {
    std::vector<std::string> seeds = fuzz_seeds(t.name);
    EXPECT_FALSE(seeds.empty()) << t.name;
    for (std::size_t i = 0; i < seeds.size(); ++i) EXPECT_EQ(run_target(t, seeds[i]), "") << t.name << " seed " << i;
  }
}

TEST(FuzzRegressions, FindingsStayFixed) {
  const fs::path root = fs::path(MURVENDI_SOURCE_DIR) / "fuzz" / "regressions";
  std::size_t replayed = 0;
  for (const FuzzTarget& t : fuzz_targets()) {
    fs::path dir = root / t.name;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file() || e.path().filename().string().front() == '.') continue;
      EXPECT_EQ(run_target(t, read_file(e.path())), "") << e.path();
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 1u) << "no findings under " << root;
}

}  // namespace
}  // namespace murvendi::testing
