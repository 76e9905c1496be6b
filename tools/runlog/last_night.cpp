/*
 * Retells the last night of the run log in plain words or as JSON, and judges by an exit code
 * whether the morning needs attention. last_night_command reads the log, morning_findings adds
 * what the log cannot tell (its age, a waiting journal, the wrapper's status line), one of the two
 * printers writes the report, and morning_exit_code makes the verdict from the same findings. Both
 * printers take their sentences from night_story and morning_story, so text and JSON agree. The
 * changes of a night that did not finish are worded as drawn or unwritten, not as done. The
 * printers read the last entry of log.nights, which must therefore not be empty.
 */
#include "runlog/last_night.h"

#include "targets/target_kinds.h"

#include <filesystem>
#include <system_error>

#include "log/run_log_texts.h"
#include "journal/journal_file.h"
#include "run/config_reader.h"
#include "rehearsal/scratch_game.h"
#include "command/tool_command_line.h"
#include "rehearsal/night_config.h"
#include "rehearsal/night_setup.h"
#include "command/json.h"
#include "command/tool_failures.h"
#include "command/plain_text.h"
#include "gamefiles/record_text.h"
#include "text/format.h"
#include "command/tool_files.h"

namespace murvendi::tools {

// The default of 26 hours and the exit codes are repeated by hand in this text: the first comes
// from last_night_command, codes 0, 3, 4 and 5 from morning_exit_code. They have to change
// together.
const char* const kLastNightHelp =
    R"HELP(Usage: murvendi-tool last-night [RUNLOG|LOGDIR] [--max-age HOURS] [--status FILE] [--json]

Tells in plain words what MURVENDI did last night, from its run log:
  - when it ran, and whether it finished or where and why it stopped,
  - the raid: the thief, what was stolen, how much, from whom, in which
    sector, and which players were told,
  - the home world: kept, brought back, rebuilt, moved, taken back,
  - the desertion: which fighters deserted to the race, or why none did,
  - anything unusual: the run log beside murvendi used in place of the
    configured one, a refused home sector, no home sector in the game's
    configuration, the announcement, a stopped night whose changes were
    not written (its raid is then told as drawn, never as done),
  - a journal of an interrupted night (MURVENDI.JNL) waiting in the game
    directory, and what the next run does with it,
  - the age of the last night: a night that never reached the run log (a
    configuration it stopped at, the program missing, the timer not
    running) leaves the log's last night older than a day,
  - with --status, the nightly wrapper's last status line.
The run log stays as it is; a damaged or cut one is read as far as it goes,
with a warning.

RUNLOG is the run log, LOGDIR the directory that holds MURVENDI.LOG.
Without either: the run log of the configuration that murvendi beside
murvendi-tool reads (its LOGPATH), or the log beside murvendi when the
nights went there.

Options:
  --max-age HOURS  the run log's last night must have started at most this
                   many hours ago (default 26: a nightly run and some
                   slack); 0 does not look at its age
  --status FILE    the nightly wrapper's status file: its last line ("DATE
                   TIME exit N: what it means") is added to the report, and
                   anything but exit 0 there fails the check
  --json           one JSON document instead of text, for scripts
  --help           this text

Exit codes (the first that applies, from 4 down):
  0  last night ran to its end, recently enough, and the wrapper's status
     (with --status) says exit 0
  1  no run log could be read, or it holds no night, or the status file
     cannot be read (the message says)
  2  a wrong command line
  3  last night stopped early
  4  the run log's last night is older than --max-age hours: the nights
     since did not reach the run log
  5  with --status: the wrapper's last status line is not a success, or the
     status file holds none

Examples:
  murvendi-tool last-night
  murvendi-tool last-night /var/log/murvendi --json
  murvendi-tool last-night --status ~/murvendi-backups/murvendi-status.txt || mail -s MURVENDI root
)HELP";

namespace {

// Only exactly 1 takes the singular, so 0 reads "0 ships". The count becomes a double because
// grouped is used with one throughout.
std::string plural(std::size_t n, const char* one, const char* many) {
  return grouped(static_cast<double>(n)) + " " + (n == 1 ? one : many);
}

// Joins with commas and a final "and": 3, 7 and 12 give "players 3, 7 and 12", two numbers give
// "players 3 and 7", and a single one "player 3".
std::string players(const std::vector<std::uint16_t>& told) {
  if (told.empty()) return "nobody";
  std::string text = told.size() == 1 ? "player " : "players ";
  for (std::size_t i = 0; i < told.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == told.size() ? " and " : ", ") + std::to_string(told[i]);
  }
  return text;
}

// What a night that stopped had done in memory only: its changes and its
// messages were held back with the rest of the night. `drawn` for the
// raid, which was drawn and not done; nothing for the upkeep's changes.
std::string unwritten_words(const LoggedNight& night, const std::string& drawn) {
  // Two facts from the night's journal events choose between three wordings. If both are present
  // the journal that will be completed wins, because then the changes are still going to reach the
  // game.
  bool journal_completes = false, told_unwritten = false;
  for (JournalEvent event : night.journal) {
    journal_completes |= event == JournalEvent::CompletedNext;
    told_unwritten |= event == JournalEvent::NotWritten;
  }
  // With "drawn" the sentence carries on from that word ("drawn but not written ..."), with an
  // empty string it starts by itself ("not written ..."). That is why the first letter of the next
  // word sits inside the conditionals. Each wording ends in a colon and a space, ready for the
  // caller's own sentence.
  const std::string lead = drawn.empty() ? "" : drawn + " ";
  if (journal_completes) return lead + (drawn.empty() ? "w" : "and w") + "ritten to the journal only, which the next run completes: ";
  if (told_unwritten) return lead + (drawn.empty() ? "n" : "but n") + "ot written (the night stopped; the game is as it was before it): ";
  return lead + (drawn.empty() ? "" : "and ") +
         "not written when the night's log ends (the game is as it was before it, unless a journal of the night "
         "waits for the next run): ";
}

std::string undone_raid_words(const LoggedNight& night, const std::string& done) {
  std::string text = done;
  // Rewrites the finished sentence of raid_words by searching for its fixed phrases, so " stole "
  // and "; told: " must stay spelled the same in both places. "X stole 500 credits from Y in
  // sector 12; told: player 3" becomes "X would have stolen 500 credits from Y in sector 12; would
  // have told: player 3".
  for (const auto& [from, to] : {std::pair{" stole ", " would have stolen "}, std::pair{"; told: ", "; would have told: "}}) {
    std::size_t at = text.find(from);
    // A phrase that is not found leaves the text as it is; only the first occurrence is replaced.
    if (at != std::string::npos) text.replace(at, std::string(from).size(), to);
  }
  std::string how = unwritten_words(night, "drawn");
  // "drawn, and not written ..." reads as one sentence with its comma.
  if (how.starts_with("drawn and not written when")) how.insert(5, ",");
  return how + text;
}

// Whether the home world's words tell of a change to the game (and not
// only where the planet stood).
bool home_changed(const LoggedNight& night) {
  using Home = LoggedNight::Home;
  // For these two results home_words returns before it adds the later events, so its sentence
  // holds no change that would need to be marked as unwritten.
  if (night.home == Home::NotKept || night.home == Home::NoRoom) return false;
  // Found alone is no change, but any event after it is: a planet that stood in place and then
  // took in loot counts. The list mirrors the additions in home_words, and a new one there belongs
  // here too.
  return night.home == Home::Returned || night.home == Home::Rebuilt || night.reinvaded || night.loot_stored ||
         night.moved_to != 0 || night.confiscated || night.players_evicted > 0 || night.ships_evicted > 0;
}

std::string raid_words(const LoggedNight& night) {
  using Raid = LoggedNight::Raid;
  // The results without a theft return their whole sentence from the switch. Stole alone breaks
  // out of it, to the sentence built below.
  switch (night.raid) {
    case Raid::NotReached: return "not reached";
    case Raid::NoRaid: return "none: the daily roll said no raid tonight";
    case Raid::SetOut:
      // Sector 0 means that none had been chosen yet.
      return night.raid_sector == 0 ? "the race set out, and the night stopped before it chose a sector"
                                    : "the race set out for sector " + std::to_string(night.raid_sector) +
                                          ", and the night stopped before the raid was done";
    case Raid::NoSector: return "the race set out, but no sector was worth a raid (or the draw found none)";
    case Raid::NoTarget:
      return "the race set out for sector " + std::to_string(night.raid_sector) + ", but found no target worth it there";
    case Raid::Stole: break;
  }
  // stolen_words supplies the unit and the source. For some kinds it ends in "from", and the name
  // added below completes it.
  std::string text = printable_text(night.thief, false) + " stole " + grouped(night.amount) + " " +
                     stolen_words(night.kind);
  // A raid on ships can have several victims, so each is listed with its share: thefts of 30 and
  // 12 read " (A: 30, B: 12)" after the total of the night.
  if (night.kind == T_SHPFI) {
    text += " (";
    for (std::size_t i = 0; i < night.thefts.size(); ++i) {
      text += (i ? ", " : "") + night.thefts[i].from + ": " + grouped(night.thefts[i].amount);
    }
    text += ")";
  } else if (night.kind != T_DEPFI && !night.thefts.empty()) {
    // Named: GCC 12 warns (-Wrestrict) of an overlapping copy, which there
    // is not, when a literal is put in front of a temporary string.
    const std::string from = printable_text(night.thefts.front().from, false);
    text += " " + from;
  }
  // The sector follows the source for every kind, giving for example "X stole 500 credits from Y
  // in sector 12".
  text += " in sector " + std::to_string(night.raid_sector);
  // A negative hazard means that the log gave none; 0 is a real reading and is told.
  if (night.hazard >= 0) text += " (its navigation hazard is now " + std::to_string(night.hazard) + "%)";
  // undone_raid_words looks for this "; told: ".
  text += "; told: " + players(night.victims_told);
  return text;
}

std::string home_words(const LoggedNight& night) {
  using Home = LoggedNight::Home;
  // The name comes from the log and is made printable once, for all the sentences below.
  std::string name = printable_text(night.home_planet_name, false);
  std::string text;
  switch (night.home) {
    case Home::NotReached:
      // The log may lack the line on where the planet stood and still tell of a move or a
      // recapture. Then a general subject is used, so that the additions below have something to
      // follow.
      if (night.moved_to == 0 && !night.reinvaded) return "not reached";
      text = "the home planet";
      break;
    case Home::Found: text = name + " (planet " + std::to_string(night.home_planet) + ") stood in the home sector"; break;
    case Home::Returned:
      text = name + " (planet " + std::to_string(night.home_planet) + ") was brought back from sector " +
             std::to_string(night.returned_from) + " to the home sector";
      break;
    case Home::Rebuilt:
      text = name + " had been destroyed and was built anew as planet " + std::to_string(night.home_planet);
      break;
    case Home::NoRoom:
      // Returns at once, like NotKept below: with no planet kept, the additions about loot, moves
      // and evictions have nothing to attach to.
      return name + " is destroyed and could not be built anew: the planet file has no free record";
    case Home::NotKept:
      return "not kept: " + name + " was left alone, because the game's configuration gives sector 0 as the home sector";
  }
  // Each addition begins with "; " and they are independent, so any number can follow the first
  // part: "Y (planet 7) stood in the home sector; part of the loot was stored on it; the home
  // world moved from sector 1 to sector 45".
  if (night.reinvaded) text += "; it had been invaded and was taken back";
  if (night.loot_stored) text += "; part of the loot was stored on it";
  // Sector 0 as the destination means that there was no move.
  if (night.moved_to != 0) {
    text += "; the home world moved from sector " + std::to_string(night.moved_from) + " to sector " +
            std::to_string(night.moved_to);
  }
  if (night.confiscated) text += "; players' fighters in the home sector were confiscated";
  if (night.players_evicted > 0) text += "; " + plural(static_cast<std::size_t>(night.players_evicted), "player", "players") + " sent off the planet";
  if (night.ships_evicted > 0) text += "; " + plural(static_cast<std::size_t>(night.ships_evicted), "ship", "ships") + " sent off the planet";
  return text;
}

std::string desertion_words(const LoggedNight& night) {
  using Desertion = LoggedNight::Desertion;
  // Below zero the rate is unknown and the bracket is left out. Only the two results that follow a
  // drawn sector, Held and Deserted, make use of it.
  std::string rate = night.desertion_rate >= 0 ? " (rate " + std::to_string(night.desertion_rate) + "%)" : "";
  switch (night.desertion) {
    case Desertion::NotReached: return "not reached";
    case Desertion::TooFew:
      return "none: too few players' fighters could desert (" +
             grouped(static_cast<double>(night.desertion_total)) + ")";
    case Desertion::NoSector:
      return "none: the draw among " + grouped(static_cast<double>(night.desertion_total)) +
             " players' fighters found no sector";
    case Desertion::Held:
      return "none: the fighters in sector " + std::to_string(night.desertion_sector) + " were drawn but held" + rate;
    case Desertion::Deserted:
      return "the fighters in sector " + std::to_string(night.desertion_sector) + " deserted to the race" + rate +
             "; told: " + players(night.deserters_told);
  }
  // The switch has no default, so a compiler can warn of a result without words; this line serves
  // a value outside the enum.
  return "";
}

std::vector<std::string> unusual(const LoggedNight& night) {
  std::vector<std::string> items;
  // A rejected log is told here because the report then comes from a different log than the one
  // configured.
  if (!night.rejected_log.empty()) {
    items.push_back("the configured run log " + printable_text(night.rejected_log, false) +
                    " could not be used: this night went to the log beside murvendi");
  }
  if (night.move_refused) items.push_back("the new home sector asked for lies beyond the universe: nothing moved");
  if (night.home == LoggedNight::Home::NotKept) {
    items.push_back("the game's configuration (QXCFIG.DAT) gives no home sector (MURVENDAL is 0): the home world was "
                    "not kept");
  }
  if (night.announced) items.push_back("the one-time announcement was posted in the daily news");
  // The items follow the order of the events in the log. The table has one entry for an event, so
  // each event adds one sentence, and an event logged twice is told twice.
  for (JournalEvent event : night.journal) {
    for (const JournalText& text : kJournalTexts) {
      if (text.event == event) items.push_back(text.words);
    }
  }
  // Lines the reader did not recognise are counted and not shown.
  if (night.unknown_lines > 0) {
    items.push_back(plural(night.unknown_lines, "line", "lines") + " that murvendi does not write");
  }
  return items;
}

// The JSON names of the results. A switch, so that a new result without a
// name is a compiler warning rather than a read past an array.
const char* result_name(LoggedNight::Raid raid) {
  using Raid = LoggedNight::Raid;
  // Scripts read these names through --json, so an existing spelling is part of the output format.
  // The overload is picked by the type of the enum passed in.
  switch (raid) {
    case Raid::NotReached: return "not-reached";
    case Raid::NoRaid: return "no-raid";
    case Raid::SetOut: return "set-out";
    case Raid::NoSector: return "no-sector";
    case Raid::NoTarget: return "no-target";
    case Raid::Stole: return "stole";
  }
  return "";
}

const char* result_name(LoggedNight::Home home) {
  using Home = LoggedNight::Home;
  switch (home) {
    case Home::NotReached: return "not-reached";
    case Home::Found: return "found";
    case Home::Returned: return "returned";
    case Home::Rebuilt: return "rebuilt";
    case Home::NoRoom: return "no-room";
    case Home::NotKept: return "not-kept";
  }
  return "";
}

const char* result_name(LoggedNight::Desertion desertion) {
  using Desertion = LoggedNight::Desertion;
  switch (desertion) {
    case Desertion::NotReached: return "not-reached";
    case Desertion::TooFew: return "too-few";
    case Desertion::NoSector: return "no-sector";
    case Desertion::Held: return "held";
    case Desertion::Deserted: return "deserted";
  }
  return "";
}

std::string finished_words(const LoggedNight& night) {
  if (night.finished) return std::string("yes, to its end (\"") + DONE_LINE + "\")";
  // The two causes that end a night at its start come before the general sentence: each has its
  // own explanation and exit code, which the stage and the last step could not give.
  if (!night.game_not_found.empty()) {
    return "no: it stopped at its start, because the game's configuration " +
           printable_text(night.game_not_found, false) + " was not found (exit code 1)";
  }
  // InTheWay is looked for among all the events, not just the last, since other journal lines may
  // stand beside it.
  for (JournalEvent event : night.journal) {
    if (event == JournalEvent::InTheWay) {
      return "no: it stopped at its start, because something other than its journal holds the name MURVENDI.JNL in "
             "the game directory (exit code 5)";
    }
  }
  // Built up from what the log holds: the stage, then the last step in quotes if there is one,
  // then the reason. Without a reason the reader is sent to the console, where it was shown.
  std::string text = "no: it stopped during " + night.stopped_during;
  if (!night.last_step.empty()) text += ", after \"" + printable_text(night.last_step, false) + "\"";
  if (!night.stop_reason.empty()) return text + ", with " + printable_text(night.stop_reason, false);
  return text + ". The reason went to the console only: a failed file operation shows there as \"Runtime error NNN\"";
}

std::string age_words(long long minutes) {
  // Whole hours, rounded down: 95 minutes are "1 hour", and 3059 minutes are 50 hours, told as "2
  // days (50 hours)". A negative age would fall under "less than an hour" or count wrongly, so
  // morning_story deals with it before it calls this.
  long long hours = minutes / 60;
  if (hours == 0) return "less than an hour";
  if (hours < 48) return count_of(static_cast<std::size_t>(hours), "hour", "hours");
  return count_of(static_cast<std::size_t>(hours / 24), "day", "days") + " (" +
         count_of(static_cast<std::size_t>(hours), "hour", "hours") + ")";
}

// "2027-01-02 04:30:00 exit 0: the night ran to its end": the exit status,
// or nullopt when the line is not such a line.
std::optional<std::uint64_t> status_exit(const std::string& line) {
  std::size_t at = line.find(" exit ");
  if (at == std::string::npos) return std::nullopt;
  // The search starts at " exit " to pass over the colons of the time of day.
  std::size_t colon = line.find(':', at);
  if (colon == std::string::npos) return std::nullopt;
  // " exit " is six characters long and holds no colon, so the length cannot fall below zero. In
  // "2027-01-02 04:30:00 exit 0: ..." it begins at 19 and the colon stands at 26: one character
  // from 25 on, "0".
  return parse_whole(std::string_view(line).substr(at + 6, colon - at - 6));
}

}  // namespace

std::optional<long long> minutes_since(const LoggedNight& night, const ClockReading& now) {
  // A night without a usable date has no age, and the callers must allow for that.
  std::optional<int> day = night_day(night);
  if (!day) return std::nullopt;
  // Both times become minutes on one scale of 1440 to the day, seconds left out. A night at 04:30
  // seen at 07:15 the next day is 1440 + 435 - 270 = 1605 minutes old. The result is negative when
  // the night lies ahead of the clock.
  long long then = static_cast<long long>(*day) * 1440 + night.hour * 60 + night.minute;
  long long at = static_cast<long long>(chart_day(now.year, now.month, now.day)) * 1440 + now.hour * 60 + now.minute;
  return at - then;
}

MorningFindings morning_findings(const LoggedNight& night, const MorningCheck& check) {
  // max_age_hours of the findings is not set here; whoever prints them has to fill it in.
  MorningFindings f;
  f.age_minutes = minutes_since(night, check.now);
  // A limit of 0 turns the check off and an unknown age passes it. The comparison is strict: with
  // 26 hours, 1560 minutes are still in time and 1561 are too old.
  f.too_old = check.max_age_hours != 0 && f.age_minutes &&
              *f.age_minutes > static_cast<long long>(check.max_age_hours) * 60;
  // The directory named by the night itself goes before the one from the configuration, which may
  // by now point to another game. With neither, no journal is looked for.
  std::string dir = !night.game_dir.empty() ? night.game_dir : check.game_dir.value_or("");
  if (!dir.empty() && journal_waits(*Env::Default(), ADD_BACKSLASH(dir) + JOURNAL_NAME)) {
    f.journal = operator_path(dir, JOURNAL_NAME);
    bool committed = false;
    // The last night's own log shows whether the waiting journal is complete. Without that event
    // the words leave both outcomes open, since the log does not tell how far the journal got.
    for (JournalEvent event : night.journal) committed |= event == JournalEvent::CompletedNext;
    f.journal_words =
        committed ? "the last night stopped while writing its changes; the next run completes them from it first"
                  : "a night was interrupted (killed, or its power lost); the next run completes its changes from it "
                    "if it was written whole, or else throws it away, and that night then changed nothing; its run "
                    "log says which";
  }
  if (check.status_file) {
    std::error_code ec;
    // A missing status file is a finding, told in the report with the rest, and not a failure that
    // would end the command before the report.
    if (!std::filesystem::exists(*check.status_file, ec)) {
      f.status_failed = true;
      f.status_words = *check.status_file + " does not exist: the nightly wrapper has not run with it";
    } else {
      std::string last;
      // Keeps the last line that is not empty, so blank lines at the end of the file do not hide
      // the status.
      for (const std::string& line : text_lines(read_whole_file(*check.status_file))) {
        if (!line.empty()) last = line;
      }
      if (last.empty()) {
        f.status_failed = true;
        f.status_words = *check.status_file + " holds no status line";
      } else {
        // The raw line is kept for the JSON field, the printable one goes into the sentence.
        f.status_line = last;
        std::optional<std::uint64_t> code = status_exit(last);
        // A line without a readable exit number fails the check just like a number other than 0;
        // the words tell the two apart.
        f.status_failed = !code || *code != 0;
        f.status_words = printable_text(last, false) + (!code ? " (not a status line of the wrapper)"
                                                         : *code != 0 ? " (not a success)" : "");
      }
    }
  }
  return f;
}

int morning_exit_code(const LoggedNight& night, const MorningFindings& findings) {
  // The order is the rule here. A log that is too old comes first, as its last night is then not
  // the one asked about. The wrapper's status comes next, so a stopped night whose status line
  // says exit 1 gives 5 and not 3. The night's own end decides last.
  if (findings.too_old) return 4;
  if (findings.status_failed) return 5;
  return night.finished ? 0 : 3;
}

const char* stolen_words(std::uint8_t kind) {
  // The first two phrases are complete. Those that end in "from" need the name that raid_words
  // adds, and a kind outside the list has no words.
  switch (kind) {
    case T_DEPFI: return "fighters from the deployed fighters";
    case T_SHPFI: return "fighters from the ships";
    case T_PLNFI: return "fighters from";
    case T_USRCR: return "credits from";
    case T_PLNCR: return "credits from";
    default: return "";
  }
}

std::vector<std::pair<std::string, std::string>> night_story(const LoggedNight& night) {
  // Pairs of label and sentence in the order of the report. The sentences carry no full stop: the
  // text printer adds it, and the JSON leaves it out.
  std::vector<std::pair<std::string, std::string>> story;
  std::string ran = night_time(night);
  if (!night.config_ext.empty()) ran += " (configuration MURVENDI." + printable_text(night.config_ext, false) + ")";
  story.push_back({"ran", ran});
  story.push_back({"finished", finished_words(night)});
  // Only a theft needs rewording in a night that did not finish; the other results claim no change
  // to the game.
  story.push_back({"raid", night.finished || night.raid != LoggedNight::Raid::Stole
                               ? raid_words(night)
                               : undone_raid_words(night, raid_words(night))});
  // The upkeep of a night that stopped is told as what it would have
  // done, like its raid.
  const bool unwritten = !night.finished;
  // The prefix goes only before words that tell of a change. A planet that merely stood in the
  // home sector is reported plainly, even for a stopped night.
  story.push_back({"home world", unwritten && home_changed(night) ? unwritten_words(night, "") + home_words(night)
                                                                  : home_words(night)});
  // Of the desertion results Deserted is the one that changes the game, so it alone gets the
  // prefix.
  story.push_back({"desertion", unwritten && night.desertion == LoggedNight::Desertion::Deserted
                                    ? unwritten_words(night, "") + desertion_words(night)
                                    : desertion_words(night)});
  std::vector<std::string> items = unusual(night);
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "; ") + item;
  story.push_back({"unusual", items.empty() ? "nothing" : text});
  return story;
}

namespace {

// The morning check's own lines after the night's story.
std::vector<std::pair<std::string, std::string>> morning_story(const MorningFindings& f, unsigned max_age_hours) {
  std::vector<std::pair<std::string, std::string>> story;
  // Each line appears only if there is something to say: no age without a date, no journal line
  // without a journal, no status line without --status.
  if (f.age_minutes) {
    // A negative age would make no sense as "ago", so it is told as a night ahead of the clock.
    std::string age = *f.age_minutes < 0 ? "it lies ahead of this computer's clock"
                                         : "it started " + age_words(*f.age_minutes) + " ago";
    // This cannot meet the "ahead" wording, because a night that is too old has an age above zero.
    if (f.too_old) {
      age = "TOO OLD: " + age + ", more than " + count_of(max_age_hours, "hour", "hours") +
            " (--max-age): the nights since never reached the run log (a configuration they stopped at, the "
            "program missing, the timer or the board's event not running); see the wrapper's status file and "
            "the console or the system's journal of those nights";
    }
    story.push_back({"age", age});
  }
  if (f.journal) story.push_back({"journal", *f.journal + " waits in the game directory: " + f.journal_words});
  if (!f.status_words.empty()) story.push_back({"status", f.status_words});
  return story;
}

}  // namespace

void print_last_night(const RunLog& log, std::ostream& out, const MorningFindings& findings) {
  print_log_warnings(log, out);
  // Needs at least one night in the log; back() of an empty vector is undefined.
  const LoggedNight& night = log.nights.back();
  out << "Last night, from " << log.name << " (lines " << night.first_line << " to " << night.last_line << ", night "
      << log.nights.size() << " of the log):\n";
  // The longest label, "home world:", has 11 characters, so a width of 12 leaves at least one
  // space before the words.
  for (const auto& [label, words] : night_story(night)) out << "  " << pad_right(label + ":", 12) << words << ".\n";
  for (const auto& [label, words] : morning_story(findings, findings.max_age_hours)) {
    out << "  " << pad_right(label + ":", 12) << words << ".\n";
  }
}

void print_last_night_json(const RunLog& log, std::ostream& out, const MorningFindings& findings) {
  const LoggedNight& night = log.nights.back();
  JsonWriter json(out);
  json.begin_object();
  json.field("run_log", log.name);
  // The warnings go inside the document and not in front of it, which would break the single JSON
  // value a script expects.
  value_lines(json, "warnings", log.warnings);
  json.field("nights_in_log", static_cast<std::int64_t>(log.nights.size()));
  json.field("first_line", static_cast<std::int64_t>(night.first_line));
  json.field("last_line", static_cast<std::int64_t>(night.last_line));
  json.field("ran", night_time(night));
  json.field("configuration_extension", night.config_ext);
  json.field("finished", night.finished);
  // These two fields exist only for a stopped night, so a script has to look at "finished" first.
  if (!night.finished) {
    json.field("stopped_during", night.stopped_during);
    json.field("last_line_text", night.last_step);
  }
  json.newline();
  json.key("raid");
  json.begin_object();
  json.field("result", result_name(night.raid));
  json.field("sector", night.raid_sector);
  json.field("thief", night.thief);
  // The kind is an 8-bit type, which C++ streams treat as a character; the cast makes it a number.
  json.field("kind", static_cast<int>(night.kind));
  json.field("amount", night.amount);
  object_lines(json, "thefts", night.thefts, [&](const LoggedTheft& theft) {
    json.field("from", theft.from);
    json.field("amount", theft.amount);
  });
  value_lines(json, "told", night.victims_told);
  json.end_object();
  json.newline();
  json.key("home_world");
  json.begin_object();
  json.field("result", result_name(night.home));
  json.field("planet", night.home_planet);
  json.field("name", night.home_planet_name);
  json.field("reinvaded", night.reinvaded);
  json.field("moved_from", night.moved_from);
  json.field("moved_to", night.moved_to);
  json.end_object();
  json.newline();
  json.key("desertion");
  json.begin_object();
  json.field("result", result_name(night.desertion));
  json.field("target_fighters", night.desertion_total);
  json.field("sector", night.desertion_sector);
  // Written as it was read: a value below zero means that the log gave no rate.
  json.field("rate_percent", night.desertion_rate);
  value_lines(json, "told", night.deserters_told);
  json.end_object();
  json.newline();
  json.newline();
  json.key("age_minutes");
  // Unlike the fields of a stopped night, the findings keep their keys and hold null when there is
  // no value.
  if (findings.age_minutes) {
    json.number(static_cast<double>(*findings.age_minutes));
  } else {
    json.null();
  }
  json.field("too_old", findings.too_old);
  json.key("journal_waiting");
  if (findings.journal) {
    json.string(*findings.journal);
  } else {
    json.null();
  }
  json.key("status_line");
  if (findings.status_line) {
    json.string(*findings.status_line);
  } else {
    json.null();
  }
  json.field("status_failed", findings.status_failed);
  json.newline();
  json.key("story");
  json.begin_object();
  // The two stories share one object, which works because their labels differ; a label added to
  // one must not occur in the other.
  for (const auto& [label, words] : night_story(night)) json.field(label, words);
  for (const auto& [label, words] : morning_story(findings, findings.max_age_hours)) json.field(label, words);
  json.end_object();
  json.end_object();
  out << "\n";
}

int last_night_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> given, status;
  // Kept optional so that a given 0, which turns the age check off, stays distinct from no option
  // at all, which means 26.
  std::optional<unsigned> max_age;
  bool json = false;
  CommandLine command_line("last-night", kLastNightHelp);
  command_line.positional("RUNLOG", given, nullptr);
  command_line.whole("max-age", 0, 100000, max_age);
  command_line.text("status", status);
  command_line.flag("json", json);
  // Ends here when parsing has settled the outcome, and its exit code is returned before a log is
  // opened.
  if (auto code = command_line.parse(args, out, err)) return *code;
  return run_telling_failures("last-night", err, [&] {
    RunLog log = read_run_log(given);
    MorningCheck check;
    check.now = Env::Default()->now();
    check.max_age_hours = max_age.value_or(26);
    check.status_file = status;
    // Older logs do not name their game: the configuration's, if any.
    try {
      // Only a ToolError is passed over: the report can do without the configuration, and game_dir
      // then stays unset. If the night names no game either, the look for a waiting journal is
      // skipped.
      check.game_dir = night_config(std::nullopt).game_dir;
    } catch (const ToolError&) {
    }
    MorningFindings findings = morning_findings(log.nights.back(), check);
    // morning_story quotes this limit in its "TOO OLD" line, so it must be set before either
    // printer runs.
    findings.max_age_hours = check.max_age_hours;
    if (json) {
      print_last_night_json(log, out, findings);
    } else {
      print_last_night(log, out, findings);
    }
    // The verdict comes after the report, so a failed check still leaves its explanation on the
    // output.
    return morning_exit_code(log.nights.back(), findings);
  });
}

}  // namespace murvendi::tools
