#pragma once
// What a raid tells the players: the warning to the owner of each robbed
// target, and the race's claim in the daily news.

#include <cstdint>
#include <string>
#include <vector>

#include "hostdata/game.h"
#include "log/logs.h"
#include "targets/survey.h"

namespace murvendi {

// The escape lines that end most warnings; the ship's own names the ship.
inline constexpr const char* ESCAPE = "~5and escaped engaging his Cloaking Device!";
inline constexpr const char* PLANET_ESCAPE = "~5He escaped ~1Captain Zyrain~5 engaging his Cloaking Device!";

// Line 3 of a warning: its own sender, stamped anew.
struct ReportLine {
  std::uint16_t sender;
  std::string text;
};

// The probe warning (lines 1 and 2), the report line and its continuation
// lines, each through CORP_MSG to the owner code's recipients, found once:
// a corporation's members from the raid's survey (located) where there is
// one, as the scan of the player file would find them.
void warn_owner(Game& game, RunLog& log, std::uint16_t owner, std::uint16_t sector, const ReportLine& report,
                const std::vector<std::string>& continuation, const SurveyedLocations* located = nullptr);

// The two news lines: "I found <amount, or some where SHOWSTOLENAMNT is off><ending>".
void post_news(Game& game, RunLog& log, bool SHOWSTOLENAMNT, const std::string& thief, double amount,
               const char* ending);

}  // namespace murvendi
