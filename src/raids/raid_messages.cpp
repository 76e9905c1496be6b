#include "raids/raid_messages.h"

#include "base/context.h"
#include "hostdata/records.h"
#include "log/messages.h"
#include "text/format.h"

namespace murvendi {

void warn_owner(Run& run, std::uint16_t owner, std::uint16_t sector, const ReportLine& report,
                std::initializer_list<std::string> continuation) {
  // The player file stays as it is while the lines go out.
  const Recipients to = corp_recipients(run, owner);
  CORP_MSG(run, M_FEDERATION, to, "~2~jWARNING:~5 A Murvendi Probe entered sector ~2" + STRNUM(sector) + "~5 and",
           TDNEW);
  CORP_MSG(run, M_CONTINUE, to, "~5started scanning...", TDOLD);
  CORP_MSG(run, report.sender, to, report.text, TDNEW);
  for (const std::string& line : continuation) CORP_MSG(run, M_CONTINUE, to, line, TDOLD);
}

void post_news(Run& run, const std::string& thief, double amount, const char* ending) {
  // The ships' total can outgrow 32 bits; it is then written whole.
  std::string figure = amount <= 2147483647.0 ? STOLENUM(run.cfg.SHOWSTOLENAMNT, static_cast<std::int32_t>(amount))
                                              : (run.cfg.SHOWSTOLENAMNT ? whole_number(amount) : std::string("some"));
  MESSAGE(run, "~1" + thief + "~3 postet this unviversal announcement:", TDNEW);
  MESSAGE(run, "~EI found " + figure + ending, TDOLD);
}

}  // namespace murvendi
