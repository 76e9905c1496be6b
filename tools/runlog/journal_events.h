#pragma once
// The run-log lines in which a night tells what became of its changes and
// of an interrupted earlier night's journal, with what last-night says of
// each. The texts are the nightly program's own (log/run_log_texts.h).

#include <string_view>

#include "log/run_log_texts.h"

namespace murvendi::tools {

enum class JournalEvent {
  NotWritten,     // a stopped night's changes were not written (or were undone)
  CompletedNext,  // a night stopped while writing: the next run completes it
  HalfWritten,    // a night stopped while writing and could not undo it
  Completed,      // an interrupted night's changes were completed at the start
  Discarded,      // an interrupted night's unfinished journal was thrown away
  Outdated,       // an interrupted night's journal no longer fitted the game
  OutdatedHalf,   // ... and the game holds part of that night
  InTheWay,       // something other than a journal holds the journal's name
};

struct JournalText {
  JournalEvent event;
  const char* begins;  // the whole run-log line, or how it begins where `ends` is set
  const char* ends;    // how it ends ("": any way, a long line being cut), or nullptr for a whole line
  const char* words;   // what last-night says of it
};

inline constexpr JournalText kJournalTexts[] = {
    {JournalEvent::NotWritten, STOPPED_PREFIX, STOPPED_UNWRITTEN_END,
     "the night stopped before its changes were written: the game is as it was before the night"},
    {JournalEvent::CompletedNext, STOPPED_PREFIX, STOPPED_COMMITTED_END,
     "the night stopped while writing its changes: the next run completes them from its journal"},
    {JournalEvent::HalfWritten, HALF_WRITTEN_STOPPED_BEGINS, "",
     "THE GAME IS HALF WRITTEN: the night stopped while writing its changes and could not undo them; run murvendi "
     "again before the game is opened, and it completes the night from its journal"},
    {JournalEvent::Completed, JOURNAL_COMPLETED_LINE, nullptr,
     "an interrupted earlier night was finished first, from its journal"},
    {JournalEvent::Discarded, JOURNAL_INCOMPLETE_LINE, nullptr,
     "the unfinished journal of an interrupted earlier night was thrown away: that night changed nothing"},
    {JournalEvent::Outdated, JOURNAL_OUTDATED_LINE, nullptr,
     "the journal of an interrupted earlier night was thrown away, as the game had changed since: that night "
     "changed nothing"},
    {JournalEvent::OutdatedHalf, HALF_WRITTEN_OUTDATED_BEGINS, "",
     "THE GAME IS HALF WRITTEN: an interrupted earlier night's changes are in some of the game's files only, and the "
     "game has changed since; restore the game from its backup (the run log names the night and the files)"},
    {JournalEvent::InTheWay, JOURNAL_IN_THE_WAY_BEGINS, JOURNAL_IN_THE_WAY_ENDS,
     "something other than murvendi's journal (a link, a directory or a device) holds the journal's name "
     "MURVENDI.JNL in the game directory: remove it"},
};

// Is line this text?
inline bool is_journal_text(const JournalText& text, std::string_view line) {
  if (!text.ends) return line == text.begins;
  std::string_view begins = text.begins, ends = text.ends;
  return line.size() >= begins.size() + ends.size() && line.substr(0, begins.size()) == begins &&
         line.substr(line.size() - ends.size()) == ends;
}

}  // namespace murvendi::tools
