// The raid end to end, one forced night a case: its block of the run log
// from the survey on, its personal messages and news lines record by
// record, and its changes to the game files. Every case shares the
// prologue of the survey and the target draw and ends where its raid ends.
//
// The numbers drawn are those of seed 1, worked out apart from the program
// (support/seeds.h): 0.87509, 0.77345, 0.77488, 0.37276, 0.03395, 0.36533.
// A raid takes the first for the sector and the second for the target, then
// one for the thief among the race ships when there is an active one, then
// one for each share. A draw point is u x weight + 1, shown truncated; with
// the default rates a share of the biggest amount is (12.5 + 5u + 15) / 100.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/raid_night.h"

namespace murvendi::testing {
namespace {

// The figures of the survey (lines 2 to 5 of the raid).
struct Survey {
  const char* classes;
  const char* max_fighters;
  const char* max_credits;
  const char* all_fighters;
  const char* all_credits;
  const char* range;
  const char* selected;
};

// The drawn sector's target list (lines 7 to 9).
struct TargetList {
  const char* count;
  const char* values;
  const char* range;
  const char* selected;
};

struct Told {
  std::uint16_t to, from;
  std::string text;
};

// One theft's log line and the message lines it sends, in their order.
struct Robbery {
  std::string line;
  std::vector<Told> told;
};

struct Transcript {
  const char* name;
  std::function<void(RaidNight&)> set_up;  // on home_game with LOWERLIMIT 1000
  std::uint32_t seed;
  Survey survey;
  const char* sector;          // nullptr: none drawn, and the raid ends
  TargetList targets;
  const char* thief_analysis;  // nullptr: no target drawn, and the raid ends
  const char* reward;          // the thief's corbomite after the reward; nullptr: no reward line
  const char* hazard;          // "sector (now: hazard)"
  std::vector<Robbery> robberies;
  std::vector<std::string> news;
  std::vector<std::string> changes;  // RaidNight::raid_changes
  std::function<void(const RaidNight&)> also;  // checks of the case's own
};

std::string pers_msg_line(const Told& t) {
  return "...PersMsg (from " + std::to_string(t.from) + " to " + std::to_string(t.to) + "): \"" + t.text + "\"...";
}

// The prologue, then each robbery with its messages, then the news.
std::vector<std::string> raid_log(const Transcript& c) {
  const Survey& s = c.survey;
  std::vector<std::string> log = {
      "...-Target-Sectors-Analyse:...",
      std::string("...-TSize:TSec. ") + s.classes + "...",
      std::string("...-max.fighter-target: ") + s.max_fighters + " f., max.credit-target: " + s.max_credits + " c. ...",
      std::string("...-t.fighters overall: ") + s.all_fighters + " f., t.credits overall: " + s.all_credits + " c. ...",
      std::string("...-random-range: ") + s.range + ", random selected: " + s.selected + "...",
  };
  if (!c.sector) {
    log.push_back("...no target-sector selected...");
    return log;
  }
  const TargetList& t = c.targets;
  log.insert(log.end(), {
                            std::string("...target-sector: ") + c.sector + "...",
                            std::string("...-Target-Sector-Analyse (") + t.count + " targets):...",
                            std::string("...-target-values: ") + t.values + "...",
                            std::string("...-random-range: ") + t.range + ", random selected: " + t.selected + "...",
                        });
  if (!c.thief_analysis) {
    log.push_back("...no target selected...");
    return log;
  }
  log.push_back(std::string("...-Murvendi-Analyse: ") + c.thief_analysis + "...");
  if (c.reward) log.push_back(std::string("...rewarding Kzar Tolvak with extra corbomite (now: ") + c.reward + ")...");
  log.push_back(std::string("...increasing Nav. Haz. in sector ") + c.hazard + "...");
  for (const Robbery& r : c.robberies) {
    log.push_back(r.line);
    for (const Told& t : r.told) log.push_back(pers_msg_line(t));
  }
  for (const std::string& n : c.news) log.push_back("...Daily-Log: \"" + n + "\"...");
  return log;
}

const char* const WARNING = "~2~jWARNING:~5 A Murvendi Probe entered sector ~2";
const char* const SCANNING = "~5started scanning...";
const char* const ESCAPED = "~5and escaped engaging his Cloaking Device!";
const char* const ANNOUNCEMENT = "~3 postet this unviversal announcement:";

// The owner of a ship hears of each of its ships on their own.
std::vector<Told> ship_robbed(std::uint16_t to, const std::string& amount, const std::string& ship) {
  return {{to, M_FEDERATION, WARNING + std::string("7~5 and")},
          {to, M_CONTINUE, SCANNING},
          {to, M_SHIPB_COMP, "~1Kzar Tolvak~5 stole ~2" + amount + "~5 fighters from your Ship"},
          {to, M_CONTINUE, "~1" + ship + "~5 and escaped engaging his Cloaking Device!"}};
}

// What the raid took from one count, as the game holds it after the night.
void expect_taken_within(std::int32_t before, std::int32_t after, double low, double high) {
  EXPECT_GE(before - after, low);
  EXPECT_LE(before - after, high);
}

const std::vector<Transcript>& transcripts() {
  static const std::vector<Transcript> cases = {
      {"NoQualifyingSector",
       [](RaidNight& n) {
         deploy(n.game, 4, 4, 2);          // 800 credits, below LOWERLIMIT 1000
         n.game.user(2).CREDITS.set(199);  // Bob in 9 with Alice and the others
       },
       7,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:0", "4", "199", "4", "199", "1", "1"},
       nullptr, {}, nullptr, nullptr, nullptr, {}, {}, {}, nullptr},

      {"NoTargetInTheSector",
       [](RaidNight& n) {
         n.config = "LOWERLIMIT=1\r\n";
         n.game.user(1).LOCATION = 4;
         n.game.user(1).CREDITS.set(500);  // worth a raid at 1, but weighs 0 as a target
       },
       1,  // 0.87509 x 500 + 1
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1", "1", "500", "0", "500", "500", "438"},
       "4",
       {"1", "min 500, max 500, sum 500, ave 500", "1", "1"},
       nullptr, nullptr, nullptr, {}, {}, {}, nullptr},

      {"TwentyBillionCreditsOfAPlayerLoseExactlyTwoBillion",
       [](RaidNight& n) {
         n.game.user(3).LOCATION = 6;
         n.game.user(3).CREDITS.set(20e9);
         n.game.murv(1).CORBOMITE = 990;
       },
       // 20,000,000,000 credits weigh 20,000,000 for the sector and the
       // player: 0.87509 and 0.77345 of it, plus 1. Any share takes more
       // than the cap.
       1,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1", "1", "> 2 bil.", "0", "> 2 bil.", "20000000", "17501806"},
       "6",
       {"1", "min > 2 bil., max > 2 bil., sum > 2 bil., ave > 2 bil.", "20000000", "15469050"},
       "1 aktive, 0 inactiv", "1000", "6 (now: 7)",
       {{"...Kzar Tolvak robs 2000000000 credits from Carol in 6...",
         {{3, M_FEDERATION, WARNING + std::string("6~5 and")},
          {3, M_CONTINUE, SCANNING},
          {3, M_SHIPB_COMP, "~1Kzar Tolvak~5 robbed ~22000000000~5 credits from your Ship"},
          {3, M_CONTINUE, ESCAPED}}}},
       {"~1Kzar Tolvak" + std::string(ANNOUNCEMENT), "~EI found 2000000000 abandoned credits on a ship..."},
       {"QXUSER.DAT 3 CREDITS: 2e+10 -> 1.8e+10", "QXSECT.DAT 6 NAVHAZ: 0 -> 7", "MURVENDI.DAT 1 CORBOMITE: 990 -> 1000"},
       [](const RaidNight& n) {
         EXPECT_EQ(n.after.users[3].CREDITS.get(), 18000000000.0);
         Real48 want{};
         want.set(18e9);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(n.after.users[3].CREDITS.b), 6),
                   std::string(reinterpret_cast<const char*>(want.b), 6));
       }},

      {"DeployedFightersLoseAShareAndTheOwnerIsTold",
       [](RaidNight& n) {
         deploy(n.game, 4, 200000, 2);  // Bob's: 40,000,000 credits, weight 40,000
         n.game.sector(4).NAVHAZ = 10;
         n.game.sector(4).FTYPE = F_OFFENS;
         deploy(n.game, 5, 900000, M_MURVENDI);  // the race's own: no target
       },
       // 0.87509 and 0.77345 of 40,000, plus 1; the share of the biggest
       // count, (12.5 + 5 x 0.37276 + 15) / 100 = 0.29364 of 200,000.
       1,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1", "200000", "1", "200000", "0", "40000", "35004"},
       "4",
       {"1", "min 40000000, max 40000000, sum 40000000, ave 40000000", "40000", "30939"},
       "1 aktive, 0 inactiv", "34", "4 (now: 17)",
       {{"...Kzar Tolvak steals 58727 fighters from the deployed fighters in 4...",
         {{2, M_FEDERATION, WARNING + std::string("4~5 and")},
          {2, M_CONTINUE, SCANNING},
          {2, M_DEPL_FIGHT, "~1Kzar Tolvak~5 stole ~258727~5 deployed fighters in sector ~24~5"},
          {2, M_CONTINUE, ESCAPED}}}},
       {"~1Kzar Tolvak" + std::string(ANNOUNCEMENT), "~EI found 58727 abandoned fighters in a sector..."},
       {"QXSECT.DAT 4 NAVHAZ: 10 -> 17", "QXSECT.DAT 4 FIGHTERS: 200000 -> 141273", "MURVENDI.DAT 1 CORBOMITE: 0 -> 34"},
       [](const RaidNight& n) {
         // The top of the default range: 27.5 to 32.5 percent.
         expect_taken_within(200000, n.after.sectors[4].FIGHTERS, 54999, 64999);
       }},

      {"OnlyActiveShipsWithFightersInTheSectorAreRobbed",
       [](RaidNight& n) {
         ship(n.game, 4, 3, 100).OWNER = 2;  // active, in 3, 100 fighters
         n.game.ship(4).SHIPNAME.set("Star Runner");
         ship(n.game, 7, 3, 0).OWNER = 3;      // no fighters
         ship(n.game, 9, 3, 50, 0).OWNER = 3;  // inactive
         n.game.ship(9).SHIPNAME.set("Mothballed");
         ship(n.game, 8, 0, 70).OWNER = 3;  // nowhere
       },
       // Sector 3 is worth 20,000 credits: weight 20, and 20 as a target;
       // 0.29364 of 100 fighters.
       1,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:1, >=32:0", "100", "1", "100", "0", "20", "18"},
       "3",
       {"1", "min 20000, max 20000, sum 20000, ave 20000", "20", "16"},
       "1 aktive, 0 inactiv", "34", "3 (now: 7)",
       {{"...Kzar Tolvak steals 29 fighters from Ship 4 in 3...",
         {{2, M_FEDERATION, WARNING + std::string("3~5 and")},
          {2, M_CONTINUE, SCANNING},
          {2, M_SHIPB_COMP, "~1Kzar Tolvak~5 stole ~229~5 fighters from your Ship"},
          {2, M_CONTINUE, "~1Star Runner~5 and escaped engaging his Cloaking Device!"}}}},
       {"~1Kzar Tolvak" + std::string(ANNOUNCEMENT), "~EI found 29 abandoned fighters on some ships..."},
       {"QXSHIP.DAT 4 FIGHTERS: 100 -> 71", "QXSECT.DAT 3 NAVHAZ: 0 -> 7", "MURVENDI.DAT 1 CORBOMITE: 0 -> 34"},
       [](const RaidNight& n) {
         // Scaled by the biggest fighter count: the top of the range.
         expect_taken_within(100, n.after.ships[4].FIGHTERS, 27, 32);
       }},

      {"EveryShipIsRobbedOnItsOwnAndItsOwnerWarnedEachTime",
       [](RaidNight& n) {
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
         n.game.user(3).CORP = 2;
       },
       // 1000 fighters: 200,000 credits, weight 200 for the sector and the
       // pool. Each ship draws its own share of the biggest count, 500:
       // 0.29364 of 300, (12.5 + 5 x 0.03395 + 15) / 100 = 0.27670 of 500
       // and (12.5 + 5 x 0.36533 + 15) / 100 = 0.29327 of 200.
       1,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1", "500", "1", "1000", "0", "200", "176"},
       "7",
       {"1", "min 200000, max 200000, sum 200000, ave 200000", "200", "155"},
       "1 aktive, 0 inactiv", "34", "7 (now: 7)",
       {{"...Kzar Tolvak steals 88 fighters from Ship 2 in 7...", ship_robbed(3, "88", "Pike")},
        {"...Kzar Tolvak steals 138 fighters from Ship 5 in 7...", ship_robbed(3, "138", "Lance")},
        // line by line, each to every member in player order
        {"...Kzar Tolvak steals 58 fighters from Ship 6 in 7...",
         [] {
           std::vector<Told> both, four = ship_robbed(4, "58", "Guild Barge"), six = ship_robbed(6, "58", "Guild Barge");
           for (std::size_t i = 0; i < four.size(); ++i) both.insert(both.end(), {four[i], six[i]});
           return both;
         }()}},
       {"~1Kzar Tolvak" + std::string(ANNOUNCEMENT), "~EI found 284 abandoned fighters on some ships..."},
       {"QXSHIP.DAT 2 FIGHTERS: 300 -> 212", "QXSHIP.DAT 5 FIGHTERS: 500 -> 362", "QXSHIP.DAT 6 FIGHTERS: 200 -> 142",
        "QXSECT.DAT 7 NAVHAZ: 0 -> 7", "MURVENDI.DAT 1 CORBOMITE: 0 -> 34"},
       nullptr},

      {"FightersOfOnePlanetUnderTheFallbackThief",
       [](RaidNight& n) {
         n.game.murv(1).LOCATION = 0;  // no active race ship
         planet(n.game, 2, 5, 3, 10000, 0, 5e6).PLANNAME.set("Greenhaven");  // Carol's, no citadel
       },
       // 2,000,000 credits of fighters: weight 2000 for the sector and the
       // planet. No thief is drawn, so the share takes the third number:
       // (12.5 + 5 x 0.77488 + 15) / 100 = 0.31374 of 10,000.
       1,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1", "10000", "1", "10000", "0", "2000", "1751"},
       "5",
       {"1", "min 2000000, max 2000000, sum 2000000, ave 2000000", "2000", "1547"},
       "0 aktive, 1 inactiv", nullptr, "5 (now: 7)",
       {{"...Zeckach Shaudchuath steals 3137 fighters from Planet 2 in 5...",
         {{3, M_FEDERATION, WARNING + std::string("5~5 and")},
          {3, M_CONTINUE, SCANNING},
          {3, M_FEDERATION, "~5We detected ~1Zeckach Shaudchuath~5 stealing ~23137~5 fighters"},
          {3, M_CONTINUE, "~5from your Planet ~2Greenhaven~5 !"},
          {3, M_CONTINUE, "~5He escaped ~1Captain Zyrain~5 engaging his Cloaking Device!"}}}},
       {"~1Zeckach Shaudchuath" + std::string(ANNOUNCEMENT), "~EI found 3137 abandoned fighters on a planet..."},
       {"QXSECT.DAT 5 NAVHAZ: 0 -> 7", "QXPLAN.DAT 2 FIGHTERS: 10000 -> 6863"},
       [](const RaidNight& n) { expect_taken_within(10000, n.after.planets[2].FIGHTERS, 2750, 3249); }},

      {"CreditsOfACorporationsPlanetWithoutTheFigureInTheNews",
       [](RaidNight& n) {
         n.config += "SHOWSTOLENAMNT=N\r\n";
         planet(n.game, 3, 8, corporation_code(1), 0, 2, 1234567).PLANNAME.set("Treasury");
         for (std::size_t m : {2u, 4u, 5u, 6u}) n.game.user(m).CORP = 1;
         n.game.user(6).ACTIVE = 0;
         n.game.user(3).CORP = 2;
       },
       // 1,234,567 credits: weight 1234 for the sector and the planet;
       // 0.29364 of them.
       1,
       {"1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1", "1", "1234567", "0", "1234567", "1234", "1080"},
       "8",
       {"1", "min 1234567, max 1234567, sum 1234567, ave 1234567", "1234", "955"},
       "1 aktive, 0 inactiv", "34", "8 (now: 7)",
       {{"...Kzar Tolvak robs 362516 credits from Planet 3 in 8...",
         [] {
           // Line by line, each to every active member: 2, 4 and 5.
           const std::vector<std::pair<std::uint16_t, std::string>> lines = {
               {M_FEDERATION, WARNING + std::string("8~5 and")},
               {M_CONTINUE, SCANNING},
               {M_FEDERATION, "~5We detected ~1Kzar Tolvak~5 robbing ~2362516~5 credits"},
               {M_CONTINUE, "~5from your Planet ~2Treasury~5 !"},
               {M_CONTINUE, "~5He escaped ~1Captain Zyrain~5 engaging his Cloaking Device!"},
           };
           std::vector<Told> told;
           for (const auto& [from, text] : lines) {
             for (std::uint16_t m : std::initializer_list<std::uint16_t>{2, 4, 5}) told.push_back({m, from, text});
           }
           return told;
         }()}},
       {"~1Kzar Tolvak" + std::string(ANNOUNCEMENT), "~EI found some abandoned credits on a planet..."},
       {"QXSECT.DAT 8 NAVHAZ: 0 -> 7", "QXPLAN.DAT 3 CREDITS: 1234567 -> 872051", "MURVENDI.DAT 1 CORBOMITE: 0 -> 34"},
       nullptr},
  };
  return cases;
}

class TheftTranscript : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TheftTranscript, LogMessagesAndChanges) {
  const Transcript& c = transcripts()[GetParam()];
  RaidNight n;
  c.set_up(n);
  n.seed = c.seed;
  n.run();

  n.expect_raid_log(raid_log(c));
  std::vector<PMESSDATA> personal;
  for (const Robbery& r : c.robberies) {
    for (const Told& t : r.told) personal.push_back(n.pmsg(t.to, t.from, t.text));
  }
  std::vector<MESSDATA> news;
  for (const std::string& text : c.news) news.push_back(n.news(text));
  n.expect_messages(personal, news);
  EXPECT_EQ(n.raid_changes(), c.changes);
  if (c.also) c.also(n);
}

INSTANTIATE_TEST_SUITE_P(Raids, TheftTranscript, ::testing::Range<std::size_t>(0, transcripts().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(transcripts()[info.param].name);
                         });

TEST(TheftReport, ALongReportLineIsCutInTheRecordButNotInTheLog) {
  RaidNight n;
  std::string name = "Abcdefghijklmnopqrstuvwxy";  // 25 characters
  n.game.murv(1).MURVNAME.set(name);
  deploy(n.game, 4, 200000, 2);
  n.seed = 1;  // the draws of DeployedFightersLoseAShareAndTheOwnerIsTold: 58727 taken
  n.run();

  std::string report = "~1" + name + "~5 stole ~258727~5 deployed fighters in sector ~24~5";
  ASSERT_GT(report.size(), 76u);
  ASSERT_GE(n.after.messages.size(), 3u);
  EXPECT_EQ(n.after.messages[2].MESSAGE.str(), report.substr(0, 76));
  EXPECT_NE(std::find(n.night.log.begin(), n.night.log.end(), "...PersMsg (from 65534 to 2): \"" + report + "\"..."),
            n.night.log.end());
}

}  // namespace
}  // namespace murvendi::testing
