// A raid on fighters deployed in a sector, end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/raid_night.h"

namespace murvendi::testing {
namespace {

// The whole path with one possible target: analysis, choice of sector and target, thief, theft,
// messages to the owner and news. Each expected figure comes from replaying the run's random
// numbers.
TEST(StealDeployed, TakesAShareOfTheSectorsFightersAndTellsTheOwner) {
  RaidNight n;
  deploy(n.game, 4, 200000, 2);  // Bob's: 40,000,000 credits, weight 40,000
  n.game.sector(4).NAVHAZ = 10;
  n.game.sector(4).FTYPE = F_OFFENS;
  deploy(n.game, 5, 900000, M_MURVENDI);  // the race's own: no target
  // A fighter counts as 200 credits, and the weight is the value divided by 1000: 200,000 fighters
  // make 40,000,000 credits and weight 40,000. Both draws must fall within it for the only sector
  // and then the only target to be chosen.
  n.seed = seed_where([](Rng& r) { return draw(r, 40000) <= 40000 && draw(r, 40000) <= 40000; });
  // The replay must draw in the same order as the run: sector, target, thief, share. One draw more
  // or less shifts the numbers after it.
  Rng r{*n.seed};
  double R1 = draw(r, 40000), R2 = draw(r, 40000);
  r.below(1);  // the thief among one race ship
  double A = std::trunc(default_share(r, 200000, 200000) * 200000);
  std::string a = num(A);
  n.run();

  // The 900,000 fighters in sector 5 appear in no total. The largest credit target reads 1
  // although the credits overall are 0, as the maximum never shows less than 1 here. In the texts,
  // "~24" is the code ~2 followed by sector 4.
  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1...",
      "...-max.fighter-target: 200000 f., max.credit-target: 1 c. ...",
      "...-t.fighters overall: 200000 f., t.credits overall: 0 c. ...",
      "...-random-range: 40000, random selected: " + num(R1) + "...",
      "...target-sector: 4...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min 40000000, max 40000000, sum 40000000, ave 40000000...",
      "...-random-range: 40000, random selected: " + num(R2) + "...",
      "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
      "...rewarding Kzar Tolvak with extra corbomite (now: 34)...",
      "...increasing Nav. Haz. in sector 4 (now: 17)...",
      "...Kzar Tolvak steals " + a + " fighters from the deployed fighters in 4...",
      "...PersMsg (from 65532 to 2): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~24~5 and\"...",
      "...PersMsg (from 0 to 2): \"~5started scanning...\"...",
      "...PersMsg (from 65534 to 2): \"~1Kzar Tolvak~5 stole ~2" + a + "~5 deployed fighters in sector ~24~5\"...",
      "...PersMsg (from 0 to 2): \"~5and escaped engaging his Cloaking Device!\"...",
      "...Daily-Log: \"~1Kzar Tolvak~3 postet this unviversal announcement:\"...",
      "...Daily-Log: \"~EI found " + a + " abandoned fighters in a sector...\"...",
  });
  n.expect_messages(
      {
          n.pmsg(2, M_FEDERATION, "~2~jWARNING:~5 A Murvendi Probe entered sector ~24~5 and"),
          n.pmsg(2, M_CONTINUE, "~5started scanning..."),
          n.pmsg(2, M_DEPL_FIGHT, "~1Kzar Tolvak~5 stole ~2" + a + "~5 deployed fighters in sector ~24~5"),
          n.pmsg(2, M_CONTINUE, "~5and escaped engaging his Cloaking Device!"),
      },
      {
          n.news("~1Kzar Tolvak~3 postet this unviversal announcement:"),
          n.news("~EI found " + a + " abandoned fighters in a sector..."),
      });
  // The list is exact, so a change to any other field, such as the race's own fighters in sector
  // 5, fails the test.
  EXPECT_EQ(n.raid_changes(), (std::vector<std::string>{
                                  "QXSECT.DAT 4 NAVHAZ: 10 -> 17",
                                  "QXSECT.DAT 4 FIGHTERS: 200000 -> " + num(200000 - A),
                                  "MURVENDI.DAT 1 CORBOMITE: 0 -> 34",
                              }));
  // The share lies from 0.275 up to 0.325, so 55,000 to just under 65,000 fighters go; the 1
  // allows for truncation.
  EXPECT_GE(A, 0.275 * 200000 - 1);
  EXPECT_LT(A, 0.325 * 200000);
}

// With a 25-character name and a five-digit amount the report has 79 characters. The record keeps
// 76, losing the sector number and the closing code, while the log has the full line.
TEST(StealDeployed, ALongReportLineIsCutInTheRecordButNotInTheLog) {
  RaidNight n;
  std::string N = "Abcdefghijklmnopqrstuvwxy";  // 25 characters
  n.game.murv(1).MURVNAME.set(N);
  deploy(n.game, 4, 200000, 2);
  n.seed = seed_where([](Rng& r) { return draw(r, 40000) <= 40000 && draw(r, 40000) <= 40000; });
  Rng r{*n.seed};
  draw(r, 40000);
  draw(r, 40000);
  r.below(1);
  std::string a = num(std::trunc(default_share(r, 200000, 200000) * 200000));
  n.run();

  std::string report = "~1" + N + "~5 stole ~2" + a + "~5 deployed fighters in sector ~24~5";
  ASSERT_GT(report.size(), 76u);
  // The report is the third message, after the two lines of the probe warning, so the index needs
  // this guard.
  ASSERT_GE(n.after.messages.size(), 3u);
  EXPECT_EQ(n.after.messages[2].MESSAGE.str(), report.substr(0, 76));
  EXPECT_NE(std::find(n.night.log.begin(), n.night.log.end(),
                      "...PersMsg (from 65534 to 2): \"" + report + "\"..."),
            n.night.log.end());
}

}  // namespace
}  // namespace murvendi::testing
