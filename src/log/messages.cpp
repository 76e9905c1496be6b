#include "log/messages.h"

#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "text/clock.h"
#include "text/format.h"

namespace murvendi {

void MESSAGE(Run& run, const std::string& text, Refresh refresh) {
  MESSDATA MESSD = zeroed<MESSDATA>();
  MESSD.MESSAGE.set(text);
  MESSD.TIME.set(TIME_STRING(run, refresh));
  MESSD.DATE.set(DATE_STRING(run, refresh));
  append_record(run.env, run.cfg.QXPATH + QXOPENG_DAT, &MESSD, sizeof MESSD);
  WRITE_FLOG(run, news_line(text), NOECHO);
}

void PERS_MSG(Run& run, std::uint16_t sender, std::uint16_t recipient, const std::string& text, Refresh refresh) {
  PMESSDATA PMESSD = zeroed<PMESSDATA>();
  PMESSD.MESSAGE.set(text);
  PMESSD.TTO = recipient;
  PMESSD.TFROM = sender;
  PMESSD.TIME.set(TIME_STRING(run, refresh));
  PMESSD.DATE.set(DATE_STRING(run, refresh));
  append_record(run.env, run.cfg.QXPATH + QXSMF_DAT, &PMESSD, sizeof PMESSD);
  WRITE_FLOG(run, message_line(STRNUM(sender), STRNUM(recipient), text), NOECHO);
}

Recipients corp_recipients(Run& run, std::uint16_t code) {
  Recipients to;
  if (!is_corporation_code(code)) {
    to.players.push_back(code);
    return to;
  }
  to.corporation = true;
  int corp = corporation_of(code);
  RecFile users(run.env, run.cfg.QXPATH + QXUSER_DAT, sizeof(USERDATA), OpenMode::ReadOnly);
  users.scan<USERDATA>([&](std::uint32_t player, const USERDATA& USERD) {
    if (USERD.ACTIVE != 0 && USERD.CORP == corp) to.players.push_back(static_cast<std::uint16_t>(player));
  });
  users.close();
  return to;
}

void CORP_MSG(Run& run, std::uint16_t sender, const Recipients& to, const std::string& text, Refresh refresh) {
  // Of a corporation, only player 1's copy takes the caller's stamp; the
  // others reuse the last one.
  for (std::uint16_t player : to.players) {
    PERS_MSG(run, sender, player, text, !to.corporation || player == 1 ? refresh : TDOLD);
  }
}

void CORP_MSG(Run& run, std::uint16_t sender, std::uint16_t recipient, const std::string& text, Refresh refresh) {
  CORP_MSG(run, sender, corp_recipients(run, recipient), text, refresh);
}

}  // namespace murvendi
