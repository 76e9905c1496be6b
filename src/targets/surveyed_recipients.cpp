/*
 * Finds the players a message to an owner code reaches, sparing a scan of the player file where a
 * raid's survey already noted the corporations. Codes that name no corporation, and calls without
 * a survey, go to corp_recipients.
 */
#include "targets/surveyed_recipients.h"

#include <vector>

#include "hostdata/records.h"
#include "targets/located_records.h"

namespace murvendi {

Recipients surveyed_recipients(const Game& game, std::uint16_t code, const SurveyedLocations* surveyed) {
  if (surveyed == nullptr || !is_corporation_code(code)) return corp_recipients(game, code);
  RecFile users = open_records<USERDATA>(game, OpenMode::ReadOnly);
  const int corp = corporation_of(code);
  Recipients to;
  if (!located_fits(&surveyed->corporations, users)) {  // a night without a raid's survey
    to = corporation_members(users, corp);
  } else {
    to.corporation = true;
    const std::uint8_t* corporations = surveyed->corporations.data();
    auto reached = [&](std::uint32_t n) { to.players.push_back(static_cast<std::uint16_t>(n)); };
    since_survey(static_cast<std::uint32_t>(surveyed->corporations.size()), &game.written.users,
                 surveyed->users_written,
                 [&](std::uint32_t n) {
                   // Inactive players were noted as 0, so for a corp other than 0 this comparison
                   // also leaves them out.
                   if (corporations[n] == corp) reached(n);
                 },
                 [&](std::uint32_t n) {
                   if (reached_in_corporation(users.get<USERDATA>(n), corp)) reached(n);
                 });
  }
  users.close();
  return to;
}

}  // namespace murvendi
