#pragma once
// The lines in which a night tells what became of its changes and of an
// earlier night's journal, in one place for the programs that read the run
// log back.

#include <string>

namespace murvendi {

// Run log and console, at start-up, after the game has been found: what
// became of the journal of a night that was killed (or lost its power)
// before it had finished.
constexpr const char* JOURNAL_COMPLETED_LINE = "...completed the changes of an interrupted night from MURVENDI.JNL...";
constexpr const char* JOURNAL_INCOMPLETE_LINE =
    "...discarded the unfinished changes of an interrupted night (MURVENDI.JNL)...";
constexpr const char* JOURNAL_OUTDATED_LINE =
    "...discarded the changes of an interrupted night (MURVENDI.JNL): the game has changed since...";

// Run log only, after a stop that the console reports with a runtime
// error, once the run log is open; reason is the console's line
// ("Runtime error 101: cannot write /srv/bbs/quexar/QXPLAN.DAT"). The
// prefix and the endings are what the programs that read the run log go by
// (earlier versions wrote them without the reason).
constexpr const char* STOPPED_PREFIX = "...night stopped";
constexpr const char* STOPPED_UNWRITTEN_END = ": none of its changes were written to the game...";
constexpr const char* STOPPED_COMMITTED_END =
    " while writing its changes: the next run completes them from MURVENDI.JNL...";
inline std::string stopped_unwritten_line(const std::string& reason) {
  return std::string(STOPPED_PREFIX) + " (" + reason + ")" + STOPPED_UNWRITTEN_END;
}
// A complete journal was left: the game is as before the night, or as
// after it, and the next run completes it.
inline std::string stopped_committed_line(const std::string& reason) {
  return std::string(STOPPED_PREFIX) + " (" + reason + ")" + STOPPED_COMMITTED_END;
}

// Run log and console: the game's files hold part of the night. After a
// stop whose undoing failed too (undo: what it ran into), and at start-up
// for a journal over such a game that has changed since (night: the
// journal's words on its night, files: those that hold its changes).
constexpr const char* HALF_WRITTEN_PREFIX = "...the game is HALF WRITTEN: ";
inline std::string stopped_half_written_line(const std::string& reason, const std::string& undo) {
  return std::string(HALF_WRITTEN_PREFIX) + "the night stopped (" + reason +
         ") while writing its changes, and undoing them failed (" + undo + ")...";
}
constexpr const char* HALF_WRITTEN_ADVICE_LINE =
    "...run murvendi again before the game is opened: it completes the night from MURVENDI.JNL...";
inline std::string outdated_half_written_line(const std::string& night, const std::string& files) {
  return std::string(HALF_WRITTEN_PREFIX) + "the interrupted night" + (night.empty() ? "" : " of " + night) +
         " is in " + files + " only, and the game has changed since: restore the game from its backup (MURVENDI.JNL "
         "discarded)...";
}

// Run log and console, at start-up: something other than a file of ours
// holds the journal's name (path, as found on disk); the night stops with
// E_ACCESS_DENIED before it changes anything.
inline std::string journal_in_the_way_line(const std::string& path) {
  return "...ERROR: " + path + " is no journal of murvendi (a link, a directory or a device): remove it...";
}

// Run log only, after the start lines: the game directory that QXPATH
// names, as found on disk (its real path), so that the log tells which game
// a night ran on whatever spelling the configuration used.
constexpr const char* GAME_DIRECTORY_PREFIX = "...game directory: ";

// Console only: the tools are reading the game; the night waits for them.
inline std::string game_waiting_line(const std::string& game_dir) {
  return "...waiting for murvendi-tool to let go of the game in " + game_dir + " (at most 10 minutes)...";
}

// Console only: another night or tool holds the game directory's lock.
inline std::string game_held_line(const std::string& game_dir) {
  return "ERROR: Another run holds the game in " + game_dir + "!";
}

}  // namespace murvendi
