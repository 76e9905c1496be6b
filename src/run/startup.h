#pragma once
// The start of a night: the game directory's lock, the run log and its
// start lines, an interrupted night's journal, the game log's signature,
// and a requested new home sector.

#include <cstdint>
#include <memory>
#include <string>

#include "hostdata/game.h"
#include "log/logs.h"
#include "platform/env.h"
#include "journal/journal_env.h"

namespace murvendi {

// Our notice in the banner and in the run log's start line.
constexpr const char* NOTICE = "(C) 2026 MURVENDI contributors";

// How long a night waits for the operator's tools to let go of the game,
// and how often it looks.
constexpr unsigned TOOLS_WAIT_MS = 10 * 60 * 1000;
constexpr unsigned TOOLS_POLL_MS = 1000;

// One night at a time per game directory: the lock, held until the night's
// changes are durable, or none where the game is missing or its file
// system keeps no locks (the checks after it tell). Stops with 1 when
// another night, or a tool for too long, holds the game.
std::unique_ptr<FileLock> lock_game(const Game& game);

// Secures the run log (falling back to a log beside the program, which
// log.LOGPATH then names), writes the start lines and makes sure the game
// is there. Returns the time and date of the start line, which name the
// night in its journal.
std::string CHECK_PATHES(RunLog& log, const Game& game, const std::string& CFG_EXT);

// A journal that a killed night left behind is completed or dropped before
// anything reads the game.
void recover_interrupted_night(JournalEnv& journal, const Game& game, RunLog& log);

// The two start lines of the game's log, with the start line's clock texts:
// the end of the start-up checks, once the game is in order.
void sign_game_log(Game& game, RunLog& log);

// A requested new home sector checked against the game's configuration:
// MURVSEK, or 0 where it is beyond the universe or the home sector already.
std::uint16_t CHECK_MURVSEK(const Game& game, RunLog& log, std::uint16_t MURVSEK);

}  // namespace murvendi
