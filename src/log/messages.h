#pragma once
// The race talks to the players through the game's own message files: the
// daily news (QXOPENG.DAT) and personal messages (QXSMF.DAT). Each record is
// also copied into the run log. A board without a message file gets none of
// its records (the file is not created); one that cannot be written ends the
// night with a runtime error, as any game file does.

#include <cstdint>
#include <string>
#include <vector>

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "text/clock.h"

namespace murvendi {

// Each writes the record to the game's file and its copy to the run log,
// stamped with the run log's clock texts.
void MESSAGE(Game& game, RunLog& log, const std::string& text, Refresh refresh);
void PERS_MSG(Game& game, RunLog& log, std::uint16_t sender, std::uint16_t recipient, const std::string& text,
              Refresh refresh);
// To a player, or to every active member of a corporation (owner code).
void CORP_MSG(Game& game, RunLog& log, std::uint16_t sender, std::uint16_t recipient, const std::string& text,
              Refresh refresh);

// Whom a message to an owner code reaches: the player it names, or the
// corporation's active members in record order, which takes a scan of the
// player file. A warning of several lines resolves them once.
struct Recipients {
  std::vector<std::uint16_t> players;
  bool corporation = false;
};
Recipients corp_recipients(const Game& game, std::uint16_t code);
// The members of corporation corp (1..256), from a scan of the player file
// open in users.
Recipients corporation_members(RecFile& users, int corp);
// Is the player a member whom a message to corporation corp (1..256) reaches?
inline bool reached_in_corporation(const USERDATA& USERD, int corp) { return USERD.ACTIVE != 0 && USERD.CORP == corp; }
// CORP_MSG to recipients resolved before.
void CORP_MSG(Game& game, RunLog& log, std::uint16_t sender, const Recipients& to, const std::string& text,
              Refresh refresh);

}  // namespace murvendi
