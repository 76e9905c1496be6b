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

// Run log only, after a stop that the console reports (a runtime error, a
// stop of the program's own), when the night had changed anything.
constexpr const char* STOPPED_UNWRITTEN_LINE = "...night stopped: none of its changes were written to the game...";
constexpr const char* STOPPED_COMMITTED_LINE =
    "...night stopped while writing its changes: the next run completes them from MURVENDI.JNL...";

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
