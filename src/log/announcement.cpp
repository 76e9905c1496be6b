#include "log/announcement.h"

#include "base/context.h"
#include "log/logs.h"
#include "log/messages.h"
#include "log/run_log_texts.h"
#include "text/clock.h"

namespace murvendi {

void INSTMESSAGE(Run& run) {
  WRITE_FLOG(run, ANNOUNCEMENT_LINE, ECHO);
  MESSAGE(run, "", TDNEW);
  MESSAGE(run,
          "~Z~Z~Z~3  Announcement by ~1The Federation~3 at ~2" + TIME_STRING(run, TDOLD) + "~3 S.D. ~2" +
              DATE_STRING(run, TDOLD) + "~3:  ~Z~Z~Z",
          TDOLD);
  MESSAGE(run, "", TDOLD);
  MESSAGE(run, "~2~jWARNING:~b Aliens reported on Murvendi having new kinds of Cloaking Devices.", TDOLD);
  MESSAGE(run, "~b         They were detected using them to steal credits and fighters!", TDOLD);
  MESSAGE(run, "", TDOLD);
  run.env.sleep_ms(6000);
  MESSAGE(run, "~1The Murvendi~3 postet this unviversal announcement:", TDNEW);
  MESSAGE(run, "~EThat's totally nonsens! We never robbed or assaulted any Trader!", TDOLD);
  MESSAGE(run, "~EWe just do our big business...", TDOLD);
}

}  // namespace murvendi
