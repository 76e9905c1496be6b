// The value array of the survey and the target list are taken from the
// heap; when that fails the run ends with Runtime error 203. The global
// allocation functions are replaced in the test program so that a test can
// fail exactly one allocation of a given size; unarmed they only forward to
// malloc and free. Not on Windows, where the C++ runtime is a DLL with
// allocation functions of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "log/run_log_texts.h"
#include "support/raid_night.h"
#include "targets/rob_select.h"

#ifndef _WIN32

namespace {
std::atomic<std::size_t> fail_size{0};
}

// GCC cannot see that every pointer freed here came from the malloc above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  std::size_t armed = fail_size.load();
  if (armed != 0 && n == armed && fail_size.compare_exchange_strong(armed, 0)) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The library's temporary buffers (std::stable_partition) come from the
// nothrow form and go back through the delete above: it is replaced too,
// or under the sanitizer they would come from its own new and be freed here.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n == 0 ? 1 : n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace murvendi::testing {
namespace {

TEST(OutOfMemory, TheValueArrayOrTheTargetListEndsTheRunWith203) {
  struct Case {
    std::size_t bytes;
    const char* last_raid_line;  // nullptr: not even the survey began
  };
  for (Case c : {Case{5000 * sizeof(double), nullptr}, Case{TARGET_CAPACITY * sizeof(TARGENTR), "...target-sector: 4..."}}) {
    RaidNight n;
    deploy(n.game, 4, 200000, 2);
    n.seed = 1;  // 0.87509 x 40,000 + 1 falls within the sector's weight (support/seeds.h)
    write_game(game_dir(n.root.path()), n.game);
    NightSetup setup{{"!"}, n.config, n.clock, n.seed};
    fail_size = c.bytes;
    NightResult night = run_night_in(n.root.path(), setup);
    fail_size = 0;
    EXPECT_EQ(night.exit_code, 203);
    ASSERT_FALSE(night.console.empty());
    EXPECT_EQ(night.console.back().rfind("Runtime error 203", 0), 0u) << night.console.back();
    // The run log ends with the note that nothing was written, and the game,
    // its game log included, is as it was.
    ASSERT_GE(night.log.size(), 2u);
    EXPECT_EQ(night.log.back(), stopped_unwritten_line(night.console.back()));
    const std::string& last = night.log[night.log.size() - 2];
    if (c.last_raid_line) {
      EXPECT_EQ(last, c.last_raid_line);
    } else {
      EXPECT_EQ(last.rfind("...game directory: ", 0), 0u) << last << ": the start lines and the game's are all";
    }
    EXPECT_EQ(changed_fields(n.game, read_game(game_dir(n.root.path()))), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace murvendi::testing

#endif  // _WIN32
