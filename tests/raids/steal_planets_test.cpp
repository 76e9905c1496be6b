// Raids on a planet's fighters and on a planet's credits, end to end.

#include <gtest/gtest.h>

#include <cmath>

#include "support/raid_night.h"

namespace murvendi::testing {
namespace {

// With no active race ship the raid still takes place, under a fixed thief's name. That thief
// takes no random draw and earns no corbomite, which sets this run apart from the others in its
// log, its changes and its replay.
TEST(StealPlanet, FightersOfOnePlanetUnderTheFallbackThief) {
  RaidNight n;
  n.game.murv(1).LOCATION = 0;  // no active race ship
  // The planet also holds 5,000,000 credits, but without a citadel they are no target: the log's
  // credit total stays 0 and only the 10,000 fighters count.
  PLANDATA& p = planet(n.game, 2, 5, 3, 10000, 0, 5e6);  // Carol's, no citadel
  p.PLANNAME.set("Greenhaven");
  // 2,000,000 credits of fighters: weight 2000 for the sector and the planet.
  n.seed = seed_where([](Rng& r) { return draw(r, 2000) <= 2000 && draw(r, 2000) <= 2000; });
  Rng r{*n.seed};
  double R1 = draw(r, 2000), R2 = draw(r, 2000);
  // The share follows the two selection draws directly. Adding the thief draw used in the other
  // raids would take the wrong random number here and give a wrong amount.
  double A = std::trunc(default_share(r, 10000, 10000) * 10000);  // no thief draw
  std::string a = num(A);
  n.run();

  std::string N = "Zeckach Shaudchuath";
  // The sender in the log is the number stored in the message record: 65532 for M_FEDERATION, and
  // 0 for M_CONTINUE, which carries on the line before. A planet's theft is reported from 65532,
  // where deployed fighters report from 65534.
  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1...",
      "...-max.fighter-target: 10000 f., max.credit-target: 1 c. ...",
      "...-t.fighters overall: 10000 f., t.credits overall: 0 c. ...",
      "...-random-range: 2000, random selected: " + num(R1) + "...",
      "...target-sector: 5...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min 2000000, max 2000000, sum 2000000, ave 2000000...",
      "...-random-range: 2000, random selected: " + num(R2) + "...",
      "...-Murvendi-Analyse: 0 aktive, 1 inactiv...",
      "...increasing Nav. Haz. in sector 5 (now: 7)...",
      "..." + N + " steals " + a + " fighters from Planet 2 in 5...",
      "...PersMsg (from 65532 to 3): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~25~5 and\"...",
      "...PersMsg (from 0 to 3): \"~5started scanning...\"...",
      "...PersMsg (from 65532 to 3): \"~5We detected ~1" + N + "~5 stealing ~2" + a + "~5 fighters\"...",
      "...PersMsg (from 0 to 3): \"~5from your Planet ~2Greenhaven~5 !\"...",
      "...PersMsg (from 0 to 3): \"~5He escaped ~1Captain Zyrain~5 engaging his Cloaking Device!\"...",
      "...Daily-Log: \"~1" + N + "~3 postet this unviversal announcement:\"...",
      "...Daily-Log: \"~EI found " + a + " abandoned fighters on a planet...\"...",
  });
  n.expect_messages(
      {
          n.pmsg(3, M_FEDERATION, "~2~jWARNING:~5 A Murvendi Probe entered sector ~25~5 and"),
          n.pmsg(3, M_CONTINUE, "~5started scanning..."),
          n.pmsg(3, M_FEDERATION, "~5We detected ~1" + N + "~5 stealing ~2" + a + "~5 fighters"),
          n.pmsg(3, M_CONTINUE, "~5from your Planet ~2Greenhaven~5 !"),
          n.pmsg(3, M_CONTINUE, "~5He escaped ~1Captain Zyrain~5 engaging his Cloaking Device!"),
      },
      {
          n.news("~1" + N + "~3 postet this unviversal announcement:"),
          n.news("~EI found " + a + " abandoned fighters on a planet..."),
      });
  // There is no MURVENDI.DAT line, because the fallback thief has no ship record to reward, and
  // the planet's credits stay as they were.
  EXPECT_EQ(n.raid_changes(), (std::vector<std::string>{
                                  "QXSECT.DAT 5 NAVHAZ: 0 -> 7",
                                  "QXPLAN.DAT 2 FIGHTERS: 10000 -> " + num(10000 - A),
                              }));
  EXPECT_GE(A, 2750);
  // 0.325 of 10,000 is 3250, a bound the share stays below, so truncation leaves 3249 at most.
  EXPECT_LE(A, 3249);
}

TEST(StealPlanet, CreditsOfACorporationsPlanetWithoutTheFigureInTheNews) {
  RaidNight n;
  // The setting hides the amount in the news only; the raid's log line and the members' messages
  // still give it.
  n.config += "SHOWSTOLENAMNT=N\r\n";
  PLANDATA& p = planet(n.game, 3, 8, corporation_code(1), 0, 2, 1234567);
  p.PLANNAME.set("Treasury");
  // Four users join corporation 1, but user 6 is then made inactive and user 3 is put in another
  // corporation, so just 2, 4 and 5 may be told of the theft.
  for (std::size_t m : {2, 4, 5, 6}) n.game.user(m).CORP = 1;
  n.game.user(6).ACTIVE = 0;
  n.game.user(3).CORP = 2;
  // 1,234,567 credits: weight 1234 for the sector and the planet.
  n.seed = seed_where([](Rng& r) { return draw(r, 1234) <= 1234 && draw(r, 1234) <= 1234; });
  Rng r{*n.seed};
  double R1 = draw(r, 1234), R2 = draw(r, 1234);
  // One ship is active, so the choice of thief has a single outcome, yet it uses up a random
  // number that the replay must skip before the share.
  r.below(1);
  double A = std::trunc(default_share(r, 1234567, 1234567) * 1234567);
  std::string a = num(A);
  n.run();

  const std::vector<std::uint16_t> members{2, 4, 5};
  const std::vector<std::pair<std::uint16_t, std::string>> lines{
      {M_FEDERATION, "~2~jWARNING:~5 A Murvendi Probe entered sector ~28~5 and"},
      {M_CONTINUE, "~5started scanning..."},
      {M_FEDERATION, "~5We detected ~1Kzar Tolvak~5 robbing ~2" + a + "~5 credits"},
      {M_CONTINUE, "~5from your Planet ~2Treasury~5 !"},
      {M_CONTINUE, "~5He escaped ~1Captain Zyrain~5 engaging his Cloaking Device!"},
  };
  // This planet has no fighters, so now the largest fighter target reads 1 beside a total of 0.
  std::vector<std::string> log{
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1...",
      "...-max.fighter-target: 1 f., max.credit-target: 1234567 c. ...",
      "...-t.fighters overall: 0 f., t.credits overall: 1234567 c. ...",
      "...-random-range: 1234, random selected: " + num(R1) + "...",
      "...target-sector: 8...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min 1234567, max 1234567, sum 1234567, ave 1234567...",
      "...-random-range: 1234, random selected: " + num(R2) + "...",
      "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
      "...rewarding Kzar Tolvak with extra corbomite (now: 34)...",
      "...increasing Nav. Haz. in sector 8 (now: 7)...",
      "...Kzar Tolvak robs " + a + " credits from Planet 3 in 8...",
  };
  std::vector<PMESSDATA> personal;
  // Each line goes to every member before the next line is sent, so the order is line first, then
  // member: five lines to three members make 15 messages. Swapping the loops would expect whole
  // reports one member at a time.
  for (const auto& [from, text] : lines) {
    for (std::uint16_t m : members) {
      log.push_back("...PersMsg (from " + std::to_string(from) + " to " + std::to_string(m) + "): \"" + text + "\"...");
      personal.push_back(n.pmsg(m, from, text));
    }
  }
  log.push_back("...Daily-Log: \"~1Kzar Tolvak~3 postet this unviversal announcement:\"...");
  // Both news lines come after the last personal message, and the second says "some" where the
  // amount would stand.
  log.push_back("...Daily-Log: \"~EI found some abandoned credits on a planet...\"...");
  n.expect_raid_log(log);
  n.expect_messages(personal, {
                                  n.news("~1Kzar Tolvak~3 postet this unviversal announcement:"),
                                  n.news("~EI found some abandoned credits on a planet..."),
                              });
  // Only the credits fall by the stolen amount. The active thief gets the corbomite that the
  // fallback thief does not.
  EXPECT_EQ(n.raid_changes(), (std::vector<std::string>{
                                  "QXSECT.DAT 8 NAVHAZ: 0 -> 7",
                                  "QXPLAN.DAT 3 CREDITS: 1234567 -> " + num(1234567 - A),
                                  "MURVENDI.DAT 1 CORBOMITE: 0 -> 34",
                              }));
}

}  // namespace
}  // namespace murvendi::testing
