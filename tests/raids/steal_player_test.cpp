// A raid on a player's credits, end to end.

#include <gtest/gtest.h>

#include "support/raid_night.h"

namespace murvendi::testing {
namespace {

// Forces a raid onto Carol's credits and checks what it leaves in the log, the messages and the
// game files. The thief's share is not replayed because it cannot matter: the smallest default
// share, 27.5 percent of 20,000,000,000, is 5,500,000,000, well above the 2,000,000,000 the theft
// is held to.
TEST(StealPlayer, TwentyBillionCreditsLoseExactlyTwoBillion) {
  RaidNight n;
  n.game.user(3).LOCATION = 6;
  n.game.user(3).CREDITS.set(20e9);
  // In the other raids a thief starting at 0 ends at 34. The same reward on top of 990 would reach
  // 1024, so the expected 1000 pins the ceiling.
  n.game.murv(1).CORBOMITE = 990;
  // 20,000,000,000 credits: weight 20,000,000 for the sector and the player.
  n.seed = seed_where([](Rng& r) { return draw(r, 2e7) <= 2e7 && draw(r, 2e7) <= 2e7; });
  // A second generator from the same seed repeats the raid's first two draws, sector and then
  // target, so R1 and R2 must be drawn in that order.
  Rng r{*n.seed};
  double R1 = draw(r, 2e7), R2 = draw(r, 2e7);
  n.run();

  // Without fighters the maximum still reads 1 while the total reads 0. In the message texts ~2
  // stands directly before the figure: ~22000000000 is ~2 and then 2000000000.
  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1...",
      "...-max.fighter-target: 1 f., max.credit-target: > 2 bil. c. ...",
      "...-t.fighters overall: 0 f., t.credits overall: > 2 bil. c. ...",
      "...-random-range: 20000000, random selected: " + num(R1) + "...",
      "...target-sector: 6...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min > 2 bil., max > 2 bil., sum > 2 bil., ave > 2 bil....",
      "...-random-range: 20000000, random selected: " + num(R2) + "...",
      "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
      "...rewarding Kzar Tolvak with extra corbomite (now: 1000)...",
      "...increasing Nav. Haz. in sector 6 (now: 7)...",
      "...Kzar Tolvak robs 2000000000 credits from Carol in 6...",
      "...PersMsg (from 65532 to 3): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~26~5 and\"...",
      "...PersMsg (from 0 to 3): \"~5started scanning...\"...",
      "...PersMsg (from 65533 to 3): \"~1Kzar Tolvak~5 robbed ~22000000000~5 credits from your Ship\"...",
      "...PersMsg (from 0 to 3): \"~5and escaped engaging his Cloaking Device!\"...",
      "...Daily-Log: \"~1Kzar Tolvak~3 postet this unviversal announcement:\"...",
      "...Daily-Log: \"~EI found 2000000000 abandoned credits on a ship...\"...",
  });
  n.expect_messages(
      {
          n.pmsg(3, M_FEDERATION, "~2~jWARNING:~5 A Murvendi Probe entered sector ~26~5 and"),
          n.pmsg(3, M_CONTINUE, "~5started scanning..."),
          n.pmsg(3, M_SHIPB_COMP, "~1Kzar Tolvak~5 robbed ~22000000000~5 credits from your Ship"),
          n.pmsg(3, M_CONTINUE, "~5and escaped engaging his Cloaking Device!"),
      },
      {
          n.news("~1Kzar Tolvak~3 postet this unviversal announcement:"),
          n.news("~EI found 2000000000 abandoned credits on a ship..."),
      });
  EXPECT_EQ(n.raid_changes(), (std::vector<std::string>{
                                  "QXUSER.DAT 3 CREDITS: 2e+10 -> 1.8e+10",
                                  "QXSECT.DAT 6 NAVHAZ: 0 -> 7",
                                  "MURVENDI.DAT 1 CORBOMITE: 990 -> 1000",
                              }));
  EXPECT_EQ(n.after.users[3].CREDITS.get(), 18000000000.0);
  Real48 want{};
  want.set(18e9);
  // The six stored bytes must match those of a freshly set 18e9, not just the value read back. The
  // explicit length keeps a zero byte from ending the string early.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(n.after.users[3].CREDITS.b), 6),
            std::string(reinterpret_cast<const char*>(want.b), 6));
}

}  // namespace
}  // namespace murvendi::testing
