#pragma once
// The game as one night sees it: the file operations it goes through and
// its directory, with the one place that joins the game's file names to it.
// A procedure that only reads the game takes it as const Game&; one that
// rewrites records takes Game&.

#include <string>

#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "platform/env.h"

namespace murvendi {

struct Game {
  Env& env;
  // As configured, ending in a backslash; the names are joined to it directly.
  std::string QXPATH;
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

// The file of R's records, opened ReadOnly or for Update (checked, as RecFile).
template <class R>
RecFile open_records(const Game& game, OpenMode mode) {
  return RecFile(game.env, record_file<R>(game), sizeof(R), mode);
}

// One record appended to a message file (append_record): false where the
// board has no such file.
template <class R>
bool append_game_record(Game& game, const R& record) {
  return append_record(game.env, record_file<R>(game), &record, sizeof record);
}

}  // namespace murvendi
