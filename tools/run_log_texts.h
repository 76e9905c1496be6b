#pragma once
// The run-log lines in which a night tells what became of its changes and
// of an interrupted earlier night's journal, with what last-night says of
// each. The texts are the nightly program's own (run/night_lines.h).

#include "run/night_lines.h"

namespace murvendi::tools {

enum class JournalEvent {
  NotWritten,     // a stopped night's changes were not written
  CompletedNext,  // a night stopped while writing: the next run completes it
  Completed,      // an interrupted night's changes were completed at the start
  Discarded,      // an interrupted night's unfinished journal was thrown away
  Outdated,       // an interrupted night's journal no longer fitted the game
};

struct JournalText {
  JournalEvent event;
  const char* text;   // the whole run-log line
  const char* words;  // what last-night says of it
};

inline constexpr JournalText kJournalTexts[] = {
    {JournalEvent::NotWritten, STOPPED_UNWRITTEN_LINE,
     "the night stopped before its changes were written: the game is as it was before the night"},
    {JournalEvent::CompletedNext, STOPPED_COMMITTED_LINE,
     "the night stopped while writing its changes: the next run completes them from its journal"},
    {JournalEvent::Completed, JOURNAL_COMPLETED_LINE,
     "an interrupted earlier night was finished first, from its journal"},
    {JournalEvent::Discarded, JOURNAL_INCOMPLETE_LINE,
     "the unfinished journal of an interrupted earlier night was thrown away: that night changed nothing"},
    {JournalEvent::Outdated, JOURNAL_OUTDATED_LINE,
     "the journal of an interrupted earlier night was thrown away, as the game had changed since: that night "
     "changed nothing"},
};

}  // namespace murvendi::tools
