#pragma once
// The run-log lines of the night's journal that last-night and history
// recognise: after a stop, that the night's changes were not written; at
// the start, that the journal of an interrupted night was completed or
// discarded; and a refusal because another run holds the game. A line
// counts when it holds the text anywhere, so the table can follow the
// night's wording by changing one text each.

namespace murvendi::tools {

enum class JournalEvent {
  NotWritten,  // a stopped night's changes were not written
  Completed,   // an interrupted night's changes were completed at the start
  Discarded,   // an interrupted night's unfinished journal was thrown away
  Refused,     // another run held the game: this one did nothing
};

struct JournalText {
  JournalEvent event;
  const char* text;   // what the run-log line holds
  const char* words;  // what last-night says of it
};

inline constexpr JournalText kJournalTexts[] = {
    {JournalEvent::NotWritten, "changes were not written",
     "the night stopped before its changes were written: the game is as it was before the night"},
    {JournalEvent::Completed, "journal of an interrupted night completed",
     "an interrupted earlier night was finished first, from its journal"},
    {JournalEvent::Discarded, "journal of an interrupted night discarded",
     "the unfinished journal of an interrupted earlier night was thrown away: that night changed nothing"},
    {JournalEvent::Refused, "another run holds",
     "another run held the game, so this one did nothing"},
};

}  // namespace murvendi::tools
