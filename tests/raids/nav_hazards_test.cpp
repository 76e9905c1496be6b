/*
 * Calls NAV_HAZARDS directly on a game written to files, then reads the files back to check the
 * stored hazard, the log and the console. The journal of file operations counts the sector writes
 * of a call. Injected faults show that a failure surfaces as a RuntimeError with nothing logged.
 */
#include "raids/nav_hazards.h"

#include <gtest/gtest.h>

#include "base/stop.h"
#include "support/direct_run.h"
#include "support/games.h"

namespace murvendi::testing {
namespace {

int sector_writes(const FaultEnv& f) {
  int n = 0;
  for (const OpRecord& r : f.journal()) {
    if (r.op == FileOp::Write && r.name.find(QXSECT_DAT) != std::string::npos) ++n;
  }
  return n;
}

TEST(NavHazards, RisesByTheStepCappedAtOneHundredAndIsAlwaysRewritten) {
  struct Case {
    std::uint8_t hazard;
    std::uint16_t step;
    int now;
  };
  // 93 + 7 lands on the cap, 95 + 7 = 102 is cut to it, and 200 comes down to it. In eight bits
  // 200 + 60 would wrap to 4, so the sum must be capped before it is narrowed.
  for (Case c : {Case{10, 7, 17}, Case{0, 7, 7}, Case{95, 7, 100}, Case{93, 7, 100}, Case{100, 7, 100},
                 Case{10, 0, 10}, Case{200, 60, 100}, Case{255, 100, 100}}) {
    DirectRun u;
    u.faults.keep_journal = true;
    u.run.cfg.INCRNAVHAZ = c.step;
    Game g = raid_game();
    g.sector(6).NAVHAZ = c.hazard;
    g.sector(6).FIGHTERS = 12;
    u.write(g);
    NAV_HAZARDS(u.run.game, u.run.cfg, u.run.log, 6);
    Game after = u.read();
    EXPECT_EQ(int{after.sectors[6].NAVHAZ}, c.now) << int{c.hazard} << " + " << c.step;
    g.sectors[6].NAVHAZ = static_cast<std::uint8_t>(c.now);
    EXPECT_TRUE(changed_fields(g, after).empty());
    // One write is expected even where the value stays the same, as with 10 + 0 or 100 + 7.
    EXPECT_EQ(sector_writes(u.faults), 1);
    EXPECT_EQ(u.log(), (std::vector<std::string>{"...increasing Nav. Haz. in sector 6 (now: " +
                                                 std::to_string(c.now) + ")..."}));
    EXPECT_EQ(u.env.console, u.log());
  }
}

TEST(NavHazards, FileErrorsEndTheRun) {
  struct Case {
    std::uint16_t sector;
    FileOp op;
    int error;
  };
  // Sector 11 has error 0 and so no injected fault: reading its record runs past the end of the
  // file by itself.
  for (Case c : {Case{11, FileOp::Open, 0}, Case{6, FileOp::Write, E_WRITE_FAILED}, Case{6, FileOp::Open, E_ACCESS_DENIED}}) {
    DirectRun u;
    u.write(raid_game());
    if (c.error) u.faults.fail(c.op, 1, c.error);
    try {
      NAV_HAZARDS(u.run.game, u.run.cfg, u.run.log, c.sector);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.error ? c.error : E_READ_PAST_END);
    }
    EXPECT_TRUE(u.log().empty());
    EXPECT_EQ(int{u.read().sectors[6].NAVHAZ}, 0);
  }
}

}  // namespace
}  // namespace murvendi::testing
