#pragma once
// Whom a message to an owner code reaches, once a raid's survey has noted
// each active player's corporation.

#include <cstdint>

#include "hostdata/game.h"
#include "log/messages.h"
#include "targets/survey.h"

namespace murvendi {

// As corp_recipients finds them: the player the code names, or the
// corporation's active members in record order. Those come from the
// survey's note (surveyed), but for the players rewritten since, which are
// read again; without a survey that fits the player file, from its scan.
Recipients surveyed_recipients(const Game& game, std::uint16_t code, const SurveyedLocations* surveyed);

}  // namespace murvendi
