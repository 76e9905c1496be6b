#pragma once
// The game as one night sees it: the file operations it goes through and
// its directory, with the one place that joins the game's file names to it.
// A procedure that only reads the game takes it as const Game&; one that
// rewrites records takes Game&.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "hostdata/held_file.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "platform/env.h"

namespace murvendi {

// The records the night has rewritten, file by file, in the order written
// (RecFile notes them): what an earlier pass over one of these files learnt
// still holds for every record not listed since.
struct RecordsWritten {
  std::vector<std::uint32_t> ships;
  std::vector<std::uint32_t> planets;
  std::vector<std::uint32_t> users;
};

struct Game {
  Game(Env& e, std::string path) : env(e), QXPATH(std::move(path)) {}

  Env& env;
  // As configured, ending in a backslash; the names are joined to it directly.
  std::string QXPATH;
  // The files the night appends to, each opened once: the daily news, the
  // personal messages and the game's log. Closed before the night's changes
  // are written (close_appended_files): the commit opens them itself.
  HeldFile news;
  HeldFile messages;
  HeldFile game_log;
  // Noted through every record file opened for update, whichever procedure
  // holds the game; emptied at the start of each night.
  mutable RecordsWritten written;
};

// The full name of one of the game's files (QXGAME_LOG, the journal ...).
inline std::string game_file(const Game& game, const char* name) { return game.QXPATH + name; }

// The file that holds each kind of record.
template <class R>
struct RecordFile;
template <>
struct RecordFile<USERDATA> {
  static constexpr const char* name = QXUSER_DAT;
};
template <>
struct RecordFile<SHIPDATA> {
  static constexpr const char* name = QXSHIP_DAT;
};
template <>
struct RecordFile<SECTDATA> {
  static constexpr const char* name = QXSECT_DAT;
};
template <>
struct RecordFile<PLANDATA> {
  static constexpr const char* name = QXPLAN_DAT;
};
template <>
struct RecordFile<MURVDATA> {
  static constexpr const char* name = MURVENDI_DAT;
};
template <>
struct RecordFile<CONFIGFILE> {
  static constexpr const char* name = QXCFIG_DAT;
};
template <>
struct RecordFile<MESSDATA> {
  static constexpr const char* name = QXOPENG_DAT;
};
template <>
struct RecordFile<PMESSDATA> {
  static constexpr const char* name = QXSMF_DAT;
};

template <class R>
std::string record_file(const Game& game) {
  return game_file(game, RecordFile<R>::name);
}

// Where the records written to R's file are noted, if anywhere.
template <class R>
std::vector<std::uint32_t>* written_records(const Game& game) {
  if constexpr (std::is_same_v<R, SHIPDATA>) return &game.written.ships;
  if constexpr (std::is_same_v<R, PLANDATA>) return &game.written.planets;
  if constexpr (std::is_same_v<R, USERDATA>) return &game.written.users;
  static_cast<void>(game);
  return nullptr;
}

// The file of R's records, opened ReadOnly or for Update (checked, as RecFile).
template <class R>
RecFile open_records(const Game& game, OpenMode mode) {
  return RecFile(game.env, record_file<R>(game), sizeof(R), mode,
                 mode == OpenMode::ReadOnly ? nullptr : written_records<R>(game));
}

// One record appended to a message file (append_record) through the file
// the night holds: false where the board has no such file.
template <class R>
bool append_game_record(Game& game, const R& record) {
  static_assert(std::is_same_v<R, MESSDATA> || std::is_same_v<R, PMESSDATA>, "only the message files grow");
  const std::string name = record_file<R>(game);
  File* file = held_open(game.env, name, std::is_same_v<R, MESSDATA> ? game.news : game.messages);
  if (!file) return false;
  append_record(*file, name, &record, sizeof record);
  return true;
}

// Closes the files the night appended to, checked; dropped unchecked on a
// night that is ending with an error (drop_appended_files).
inline void close_appended_files(Game& game) {
  close_held(record_file<MESSDATA>(game), game.news);
  close_held(record_file<PMESSDATA>(game), game.messages);
  close_held(game_file(game, QXGAME_LOG), game.game_log);
}
inline void drop_appended_files(Game& game) {
  drop_held(game.news);
  drop_held(game.messages);
  drop_held(game.game_log);
}

}  // namespace murvendi
