// Raids on the fighters of the ships in a sector, end to end.

#include <gtest/gtest.h>

#include <cmath>

#include "support/raid_night.h"

namespace murvendi::testing {
namespace {

// Raids sectors where ships hold the fighters, after working out the expected losses by replaying
// the raid's random draws: sector, target, thief, then one share for each ship robbed. Those
// losses feed the expected log, messages and file changes alike, so a draw added, dropped or moved
// in the raid upsets all three. In this first case one ship of four qualifies, and the other three
// must neither add to the sector's worth nor change.
TEST(StealShips, OnlyActiveShipsWithFightersInTheSectorAreRobbed) {
  RaidNight n;
  ship(n.game, 4, 3, 100).OWNER = 2;  // active, in 3, 100 fighters
  n.game.ship(4).SHIPNAME.set("Star Runner");
  ship(n.game, 7, 3, 0).OWNER = 3;    // no fighters
  // Counting these 50 fighters would raise the sector from 20,000 to 30,000 credits, and the
  // logged random range from 20 to 30.
  ship(n.game, 9, 3, 50, 0).OWNER = 3;  // inactive
  n.game.ship(9).SHIPNAME.set("Mothballed");
  ship(n.game, 8, 0, 70).OWNER = 3;   // nowhere
  // Sector 3 is worth 20,000 credits: weight 20, and 20 as a target.
  n.seed = seed_where([](Rng& r) { return draw(r, 20) <= 20 && draw(r, 20) <= 20; });
  Rng r{*n.seed};
  double R1 = draw(r, 20), R2 = draw(r, 20);
  // The raid spends a number on choosing the thief even when there is one candidate. The result is
  // of no use here, but without this call the share would be worked out from the thief's number.
  r.below(1);
  // Fractions of a fighter are dropped: a share of 0.29364 takes 29 of the 100.
  double A = std::trunc(default_share(r, 100, 100) * 100);
  std::string a = num(A);
  n.run();

  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:1, >=32:0...",
      "...-max.fighter-target: 100 f., max.credit-target: 1 c. ...",
      "...-t.fighters overall: 100 f., t.credits overall: 0 c. ...",
      "...-random-range: 20, random selected: " + num(R1) + "...",
      "...target-sector: 3...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min 20000, max 20000, sum 20000, ave 20000...",
      "...-random-range: 20, random selected: " + num(R2) + "...",
      "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
      "...rewarding Kzar Tolvak with extra corbomite (now: 34)...",
      "...increasing Nav. Haz. in sector 3 (now: 7)...",
      "...Kzar Tolvak steals " + a + " fighters from Ship 4 in 3...",
      "...PersMsg (from 65532 to 2): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~23~5 and\"...",
      "...PersMsg (from 0 to 2): \"~5started scanning...\"...",
      "...PersMsg (from 65533 to 2): \"~1Kzar Tolvak~5 stole ~2" + a + "~5 fighters from your Ship\"...",
      "...PersMsg (from 0 to 2): \"~1Star Runner~5 and escaped engaging his Cloaking Device!\"...",
      "...Daily-Log: \"~1Kzar Tolvak~3 postet this unviversal announcement:\"...",
      "...Daily-Log: \"~EI found " + a + " abandoned fighters on some ships...\"...",
  });
  // One warning takes four records, and the M_CONTINUE ones carry on the line before them. The
  // ship's name comes only in the fourth, after the report of the loss.
  n.expect_messages(
      {
          n.pmsg(2, M_FEDERATION, "~2~jWARNING:~5 A Murvendi Probe entered sector ~23~5 and"),
          n.pmsg(2, M_CONTINUE, "~5started scanning..."),
          n.pmsg(2, M_SHIPB_COMP, "~1Kzar Tolvak~5 stole ~2" + a + "~5 fighters from your Ship"),
          n.pmsg(2, M_CONTINUE, "~1Star Runner~5 and escaped engaging his Cloaking Device!"),
      },
      {
          n.news("~1Kzar Tolvak~3 postet this unviversal announcement:"),
          n.news("~EI found " + a + " abandoned fighters on some ships..."),
      });
  // The list is compared whole, so a change to ship 7, 8 or 9 would fail the test as surely as a
  // wrong loss for ship 4.
  EXPECT_EQ(n.raid_changes(), (std::vector<std::string>{
                                  "QXSHIP.DAT 4 FIGHTERS: 100 -> " + num(100 - A),
                                  "QXSECT.DAT 3 NAVHAZ: 0 -> 7",
                                  "MURVENDI.DAT 1 CORBOMITE: 0 -> 34",
                              }));
  // Scaled by the biggest fighter count: the top of the range.
  EXPECT_GE(A, 27);
  // The default share of the biggest count lies between 0.275 and 0.325. Truncation turns 27.5 and
  // 32.5 fighters into the bounds 27 and 32.
  EXPECT_LE(A, 32);
}

// Three ships make up a single target, yet each loses a share of its own and has its own warning
// sent, while the thief's reward and the sector's hazard rise once for the whole raid.
TEST(StealShips, EveryShipIsRobbedOnItsOwnAndItsOwnerWarnedEachTime) {
  RaidNight n;
  ship(n.game, 2, 7, 300).OWNER = 3;  // two ships of Carol
  n.game.ship(2).SHIPNAME.set("Pike");
  ship(n.game, 5, 7, 500).OWNER = 3;
  n.game.ship(5).SHIPNAME.set("Lance");
  ship(n.game, 6, 7, 200).OWNER = corporation_code(1);  // a corporation's
  n.game.ship(6).SHIPNAME.set("Guild Barge");
  n.game.user(4).CORP = 1;
  n.game.user(6).CORP = 1;
  n.game.user(5).CORP = 1;
  n.game.user(5).ACTIVE = 0;  // inactive members get nothing
  // Carol owns two of the ships herself but belongs to another corporation, so she must get no
  // copy of the warning about ship 6.
  n.game.user(3).CORP = 2;
  // 1000 fighters: 200,000 credits, weight 200 for the sector and the pool.
  n.seed = seed_where([](Rng& r) { return draw(r, 200) <= 200 && draw(r, 200) <= 200; });
  Rng r{*n.seed};
  double R1 = draw(r, 200), R2 = draw(r, 200);
  r.below(1);
  // Each share is scaled by the biggest count, 500, and then applied to the ship's own fighters.
  // Every call takes the next number, so these three lines must keep the order of the ship
  // records. Draws of 0.37276, 0.03395 and 0.36533, for example, give losses of 88, 138 and 58.
  double A2 = std::trunc(default_share(r, 500, 500) * 300);
  double A5 = std::trunc(default_share(r, 500, 500) * 500);
  double A6 = std::trunc(default_share(r, 500, 500) * 200);
  n.run();

  auto warning = [&](std::uint16_t to) {
    return "...PersMsg (from 65532 to " + std::to_string(to) +
           "): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~27~5 and\"...";
  };
  auto scanning = [&](std::uint16_t to) {
    return "...PersMsg (from 0 to " + std::to_string(to) + "): \"~5started scanning...\"...";
  };
  auto stole = [&](std::uint16_t to, double A) {
    return "...PersMsg (from 65533 to " + std::to_string(to) + "): \"~1Kzar Tolvak~5 stole ~2" + num(A) +
           "~5 fighters from your Ship\"...";
  };
  auto escaped = [&](std::uint16_t to, const std::string& ship) {
    return "...PersMsg (from 0 to " + std::to_string(to) + "): \"~1" + ship +
           "~5 and escaped engaging his Cloaking Device!\"...";
  };
  // The news adds up losses that are already truncated: 88 + 138 + 58 is 284, where truncating
  // only the sum of about 285.1 would give 285.
  std::string T = num(A2 + A5 + A6);
  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1...",
      "...-max.fighter-target: 500 f., max.credit-target: 1 c. ...",
      "...-t.fighters overall: 1000 f., t.credits overall: 0 c. ...",
      "...-random-range: 200, random selected: " + num(R1) + "...",
      "...target-sector: 7...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min 200000, max 200000, sum 200000, ave 200000...",
      "...-random-range: 200, random selected: " + num(R2) + "...",
      "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
      "...rewarding Kzar Tolvak with extra corbomite (now: 34)...",
      "...increasing Nav. Haz. in sector 7 (now: 7)...",
      "...Kzar Tolvak steals " + num(A2) + " fighters from Ship 2 in 7...",
      warning(3), scanning(3), stole(3, A2), escaped(3, "Pike"),
      "...Kzar Tolvak steals " + num(A5) + " fighters from Ship 5 in 7...",
      warning(3), scanning(3), stole(3, A5), escaped(3, "Lance"),
      "...Kzar Tolvak steals " + num(A6) + " fighters from Ship 6 in 7...",
      // line by line, each to every member in player order
      warning(4), warning(6), scanning(4), scanning(6), stole(4, A6), stole(6, A6),
      escaped(4, "Guild Barge"), escaped(6, "Guild Barge"),
      "...Daily-Log: \"~1Kzar Tolvak~3 postet this unviversal announcement:\"...",
      "...Daily-Log: \"~EI found " + T + " abandoned fighters on some ships...\"...",
  });
  std::vector<PMESSDATA> personal;
  // One loop for each message line, not one for each member, because the raid sends a line to all
  // recipients before the next line. For players 4 and 6 that means both warnings, then both
  // scanning lines, and so on: eight records.
  auto set_of = [&](std::vector<std::uint16_t> to, double A, const std::string& ship) {
    for (auto t : to) personal.push_back(n.pmsg(t, M_FEDERATION, "~2~jWARNING:~5 A Murvendi Probe entered sector ~27~5 and"));
    for (auto t : to) personal.push_back(n.pmsg(t, M_CONTINUE, "~5started scanning..."));
    for (auto t : to) personal.push_back(n.pmsg(t, M_SHIPB_COMP, "~1Kzar Tolvak~5 stole ~2" + num(A) + "~5 fighters from your Ship"));
    for (auto t : to) personal.push_back(n.pmsg(t, M_CONTINUE, "~1" + ship + "~5 and escaped engaging his Cloaking Device!"));
  };
  set_of({3}, A2, "Pike");
  set_of({3}, A5, "Lance");
  set_of({4, 6}, A6, "Guild Barge");
  n.expect_messages(personal, {
                                  n.news("~1Kzar Tolvak~3 postet this unviversal announcement:"),
                                  n.news("~EI found " + T + " abandoned fighters on some ships..."),
                              });
  EXPECT_EQ(n.raid_changes(), (std::vector<std::string>{
                                  "QXSHIP.DAT 2 FIGHTERS: 300 -> " + num(300 - A2),
                                  "QXSHIP.DAT 5 FIGHTERS: 500 -> " + num(500 - A5),
                                  "QXSHIP.DAT 6 FIGHTERS: 200 -> " + num(200 - A6),
                                  "QXSECT.DAT 7 NAVHAZ: 0 -> 7",
                                  "MURVENDI.DAT 1 CORBOMITE: 0 -> 34",
                              }));
}

}  // namespace
}  // namespace murvendi::testing
