/*
 * Puts an announcement into the daily news in two groups of messages, six seconds apart, each line
 * also reaching the run log through MESSAGE.
 */
#include "log/announcement.h"

#include "log/logs.h"
#include "log/messages.h"
#include "log/run_log_texts.h"
#include "text/clock.h"

namespace murvendi {

void INSTMESSAGE(Game& game, RunLog& log) {
  WRITE_FLOG(log, ANNOUNCEMENT_LINE, ECHO);
  MESSAGE(game, log, "", TDNEW);
  // The blank line above read the clock anew, so the time and date quoted here match the stamp on
  // this record.
  MESSAGE(game, log,
          "~Z~Z~Z~3  Announcement by ~1The Federation~3 at ~2" + TIME_STRING(log, TDOLD) + "~3 S.D. ~2" +
              DATE_STRING(log, TDOLD) + "~3:  ~Z~Z~Z",
          TDOLD);
  MESSAGE(game, log, "", TDOLD);
  MESSAGE(game, log, "~2~jWARNING:~b Aliens reported on Murvendi having new kinds of Cloaking Devices.", TDOLD);
  MESSAGE(game, log, "~b         They were detected using them to steal credits and fighters!", TDOLD);
  MESSAGE(game, log, "", TDOLD);
  // The log shows what the night has said while it waits.
  flush_run_log(log);
  game.env.sleep_ms(6000);
  // A fresh reading, as the old stamp predates the pause.
  MESSAGE(game, log, "~1The Murvendi~3 postet this unviversal announcement:", TDNEW);
  MESSAGE(game, log, "~EThat's totally nonsens! We never robbed or assaulted any Trader!", TDOLD);
  MESSAGE(game, log, "~EWe just do our big business...", TDOLD);
}

}  // namespace murvendi
