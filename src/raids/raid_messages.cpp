/*
 * Words what the players hear of a raid: a warning to the robbed owner and a claim in the news.
 * steal() in raids/theft.h calls warn_owner for each record robbed and post_news once at the end
 * with the total.
 */
#include "raids/raid_messages.h"

#include "hostdata/records.h"
#include "log/messages.h"
#include "targets/surveyed_recipients.h"
#include "text/format.h"

namespace murvendi {

void warn_owner(Game& game, RunLog& log, std::uint16_t owner, std::uint16_t sector, const ReportLine& report,
                const std::vector<std::string>& continuation, const SurveyedLocations* located) {
  // The player file stays as it is while the lines go out.
  const Recipients to = surveyed_recipients(game, owner, located);
  // The order of the calls is the order of the lines: TDOLD lines carry on the TDNEW line before
  // them.
  CORP_MSG(game, log, M_FEDERATION, to, "~2~jWARNING:~5 A Murvendi Probe entered sector ~2" + STRNUM(sector) + "~5 and",
           TDNEW);
  CORP_MSG(game, log, M_CONTINUE, to, "~5started scanning...", TDOLD);
  CORP_MSG(game, log, report.sender, to, report.text, TDNEW);
  for (const std::string& line : continuation) CORP_MSG(game, log, M_CONTINUE, to, line, TDOLD);
}

// Up to 2147483647 the cast to 32 bits holds; beyond that it would be undefined.
void post_news(Game& game, RunLog& log, bool SHOWSTOLENAMNT, const std::string& thief, double amount,
               const char* ending) {
  // The ships' total can outgrow 32 bits; it is then written whole.
  std::string figure = amount <= 2147483647.0 ? STOLENUM(SHOWSTOLENAMNT, static_cast<std::int32_t>(amount))
                                              : (SHOWSTOLENAMNT ? whole_number(amount) : std::string("some"));
  MESSAGE(game, log, "~1" + thief + "~3 postet this unviversal announcement:", TDNEW);
  MESSAGE(game, log, "~EI found " + figure + ending, TDOLD);
}

}  // namespace murvendi
