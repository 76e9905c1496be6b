/*
 * Sends news and personal messages: each is a zeroed record given its text and clock stamps,
 * appended to the game's data and then noted as a quiet line in the run log. Mail to a corporation
 * is first resolved to player numbers through the user records, and each player found gets a
 * separate copy.
 */
#include "log/messages.h"

#include <cstddef>

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "text/clock.h"
#include "text/format.h"

namespace murvendi {

void MESSAGE(Game& game, RunLog& log, const std::string& text, Refresh refresh) {
  MESSDATA MESSD = zeroed<MESSDATA>();
  MESSD.MESSAGE.set(text);
  MESSD.TIME.set(TIME_STRING(log, refresh));
  MESSD.DATE.set(DATE_STRING(log, refresh));
  append_game_record(game, MESSD);
  WRITE_FLOG(log, news_line(text), NOECHO);
}

void PERS_MSG(Game& game, RunLog& log, std::uint16_t sender, std::uint16_t recipient, const std::string& text,
              Refresh refresh) {
  PMESSDATA PMESSD = zeroed<PMESSDATA>();
  PMESSD.MESSAGE.set(text);
  PMESSD.TTO = recipient;
  PMESSD.TFROM = sender;
  PMESSD.TIME.set(TIME_STRING(log, refresh));
  PMESSD.DATE.set(DATE_STRING(log, refresh));
  append_game_record(game, PMESSD);
  WRITE_FLOG(log, message_line(STRNUM(sender), STRNUM(recipient), text), NOECHO);
}

// A plain player code is passed on without opening the user file, and corporation stays false, so
// CORP_MSG keeps the caller's refresh for it.
Recipients corp_recipients(const Game& game, std::uint16_t code) {
  Recipients to;
  if (!is_corporation_code(code)) {
    to.players.push_back(code);
    return to;
  }
  RecFile users = open_records<USERDATA>(game, OpenMode::ReadOnly);
  to = corporation_members(users, corporation_of(code));
  users.close();
  return to;
}

Recipients corporation_members(RecFile& users, int corp) {
  Recipients to;
  to.corporation = true;
  users.scan<USERDATA>([&](std::uint32_t player, const USERDATA& USERD) {
    if (reached_in_corporation(USERD, corp)) to.players.push_back(static_cast<std::uint16_t>(player));
  }, offsetof(USERDATA, ACTIVE));
  return to;
}

void CORP_MSG(Game& game, RunLog& log, std::uint16_t sender, const Recipients& to, const std::string& text,
              Refresh refresh) {
  // Of a corporation, only player 1's copy takes the caller's stamp; the
  // others reuse the last one.
  for (std::uint16_t player : to.players) {
    // Called with TDNEW for members 1, 4 and 7, this sends player 1 TDNEW and the others TDOLD;
    // for 4 and 7 alone, both get TDOLD.
    PERS_MSG(game, log, sender, player, text, !to.corporation || player == 1 ? refresh : TDOLD);
  }
}

void CORP_MSG(Game& game, RunLog& log, std::uint16_t sender, std::uint16_t recipient, const std::string& text,
              Refresh refresh) {
  // The members are looked up on each call; for several texts, one Recipients can be kept and
  // given to the overload above.
  CORP_MSG(game, log, sender, corp_recipients(game, recipient), text, refresh);
}

}  // namespace murvendi
