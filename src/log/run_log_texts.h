#pragma once
// Every line the night writes to its run log, in one place: the night
// writes them with the functions below, and the programs that read the run
// log back (murvendi-tool last-night and history) go by the same pieces.
// A piece that a reader looks for has a name of its own; the words around
// it are spelt in the function that writes the line.

#include <array>
#include <string>

namespace murvendi {

// Every line after a night's first two begins with these dots, and all but
// "...done." end with them.
constexpr const char* DOTS = "...";

// ---- The start --------------------------------------------------------

// "04:30:31 AM 12/22/38:", the first line of every night; the readers go by
// its shape.
inline std::string night_start_line(const std::string& time, const std::string& date) {
  return time + " " + date + ":";
}

// "Running MURVENDI v1.2  NOTICE  (Config: MURVENDI.CFG)..."
constexpr const char* RUNNING_BEGINS = "Running MURVENDI v";
constexpr const char* RUNNING_CONFIG = "(Config: MURVENDI.";
constexpr const char* RUNNING_ENDS = ")...";
inline std::string running_line(const std::string& version, const std::string& notice, const std::string& cfg_ext) {
  return RUNNING_BEGINS + version + "  " + notice + "  " + RUNNING_CONFIG + cfg_ext + RUNNING_ENDS;
}

// The configured run log could not be used; the night writes to the one
// beside the program instead.
constexpr const char* LOG_REJECTED_BEGINS = "...ERROR: Can't open/create ";
inline std::string log_rejected_line(const std::string& log) { return LOG_REJECTED_BEGINS + log + DOTS; }

// Run log only, after the start lines: the game directory that QXPATH
// names, as found on disk (its real path), so that the log tells which game
// a night ran on whatever spelling the configuration used.
constexpr const char* GAME_DIRECTORY_PREFIX = "...game directory: ";

// QXCFIG.DAT is not there: the night stops.
constexpr const char* GAME_NOT_FOUND_BEGINS = "...ERROR: Can't find QUEXAR (";
constexpr const char* GAME_NOT_FOUND_ENDS = ")...";
inline std::string game_not_found_line(const std::string& game_cfg) {
  return GAME_NOT_FOUND_BEGINS + game_cfg + GAME_NOT_FOUND_ENDS;
}

// A new home sector (from the command line) beyond the universe.
constexpr const char* SECTOR_CHANGE_REFUSED_LINE = "...new Murvendi-sectornumber invalid, sector not changed...";

// The one-time announcement.
constexpr const char* ANNOUNCEMENT_LINE = "...sending First-Time-StartUp-Messages...";

// ---- News and personal messages, told as they are sent ---------------

// "...Daily-Log: "TEXT"..."
constexpr const char* NEWS_BEGINS = "...Daily-Log: \"";
inline std::string news_line(const std::string& text) { return NEWS_BEGINS + text + "\"" + DOTS; }

// "...PersMsg (from 0 to 12): "TEXT"..."
constexpr const char* MESSAGE_BEGINS = "...PersMsg (from ";
constexpr const char* MESSAGE_TO = " to ";
constexpr const char* MESSAGE_SAYS = "): ";
inline std::string message_line(const std::string& sender, const std::string& recipient, const std::string& text) {
  return MESSAGE_BEGINS + sender + MESSAGE_TO + recipient + MESSAGE_SAYS + "\"" + text + "\"" + DOTS;
}

// ---- The raid ---------------------------------------------------------

// No raid tonight.
constexpr const char* NOTHING_TO_STEAL_LINE = "...nothing to steal today...";

// The lines of the survey and of the draws begin so ("...-TSize:...",
// "...-random-range: ..."); the readers pass over those they need not read.
constexpr const char* ANALYSIS_BEGINS = "...-";

// The raid sets out: the survey of the universe.
constexpr const char* SURVEY_BEGINS = "...-Target-Sectors-Analyse:";
inline std::string survey_line() { return SURVEY_BEGINS + std::string(DOTS); }
// How many target sectors hold 1, 2-3, 4-7, 8-15, 16-31 and 32 or more targets.
inline std::string sector_sizes_line(const std::array<std::string, 6>& counts) {
  return std::string(ANALYSIS_BEGINS) + "TSize:TSec. 1:" + counts[0] + ", 2-3:" + counts[1] + ", 4-7:" + counts[2] +
         ", 8-15:" + counts[3] + ", 16-31:" + counts[4] + ", >=32:" + counts[5] + DOTS;
}
inline std::string largest_targets_line(const std::string& fighters, const std::string& credits) {
  return std::string(ANALYSIS_BEGINS) + "max.fighter-target: " + fighters + " f., max.credit-target: " + credits +
         " c. " + DOTS;
}
inline std::string overall_targets_line(const std::string& fighters, const std::string& credits) {
  return std::string(ANALYSIS_BEGINS) + "t.fighters overall: " + fighters + " f., t.credits overall: " + credits +
         " c. " + DOTS;
}
// Every weighted draw (of the sector, of the target, of the deserters'
// sector).
constexpr const char* RANDOM_RANGE_BEGINS = "...-random-range: ";
inline std::string random_range_line(const std::string& range, const std::string& point) {
  return RANDOM_RANGE_BEGINS + range + ", random selected: " + point + DOTS;
}

// The draw of the sector (of the raid or of the desertion) found none, or
// this one.
constexpr const char* NO_TARGET_SECTOR_LINE = "...no target-sector selected...";
constexpr const char* TARGET_SECTOR_BEGINS = "...target-sector: ";
inline std::string target_sector_line(const std::string& sector) { return TARGET_SECTOR_BEGINS + sector + DOTS; }

// The targets of the drawn sector.
inline std::string target_list_line(const std::string& count) {
  return std::string(ANALYSIS_BEGINS) + "Target-Sector-Analyse (" + count + " targets):" + DOTS;
}
inline std::string target_values_line(const std::string& smallest, const std::string& largest, const std::string& sum,
                                      const std::string& average) {
  return std::string(ANALYSIS_BEGINS) + "target-values: min " + smallest + ", max " + largest + ", sum " + sum +
         ", ave " + average + DOTS;
}
constexpr const char* NO_TARGET_LINE = "...no target selected...";

// The captains: of the raid once a target is chosen, or of the home
// world's upkeep.
constexpr const char* THIEF_SURVEY_BEGINS = "...-Murvendi-Analyse: ";
inline std::string thief_survey_line(const std::string& active, const std::string& inactive) {
  return THIEF_SURVEY_BEGINS + active + " aktive, " + inactive + " inactiv" + DOTS;
}
constexpr const char* REWARD_BEGINS = "...rewarding ";
inline std::string reward_line(const std::string& captain, const std::string& corbomite) {
  return REWARD_BEGINS + captain + " with extra corbomite (now: " + corbomite + ")" + DOTS;
}

// The thefts: "...THIEF steals 120 fighters from Ship 4 in 17...",
// "...THIEF robs 5000 credits from Lars Ubl in 17...".
constexpr const char* THEFT_STEALS = " steals ";
constexpr const char* THEFT_FIGHTERS_FROM = " fighters from ";
constexpr const char* THEFT_ROBS = " robs ";
constexpr const char* THEFT_CREDITS_FROM = " credits from ";
constexpr const char* THEFT_IN = " in ";
constexpr const char* THEFT_DEPLOYED_FIGHTERS = "the deployed fighters";
constexpr const char* THEFT_SHIP = "Ship ";
constexpr const char* THEFT_PLANET = "Planet ";
inline std::string fighters_theft_line(const std::string& thief, const std::string& amount, const std::string& from,
                                       const std::string& sector) {
  return DOTS + thief + THEFT_STEALS + amount + THEFT_FIGHTERS_FROM + from + THEFT_IN + sector + DOTS;
}
inline std::string credits_theft_line(const std::string& thief, const std::string& amount, const std::string& from,
                                      const std::string& sector) {
  return DOTS + thief + THEFT_ROBS + amount + THEFT_CREDITS_FROM + from + THEFT_IN + sector + DOTS;
}
inline std::string deployed_fighters_theft_line(const std::string& thief, const std::string& amount,
                                                const std::string& sector) {
  return fighters_theft_line(thief, amount, THEFT_DEPLOYED_FIGHTERS, sector);
}
inline std::string ship_fighters_theft_line(const std::string& thief, const std::string& amount,
                                            const std::string& ship, const std::string& sector) {
  return fighters_theft_line(thief, amount, THEFT_SHIP + ship, sector);
}
inline std::string planet_fighters_theft_line(const std::string& thief, const std::string& amount,
                                              const std::string& planet, const std::string& sector) {
  return fighters_theft_line(thief, amount, THEFT_PLANET + planet, sector);
}
inline std::string player_credits_theft_line(const std::string& thief, const std::string& amount,
                                             const std::string& player, const std::string& sector) {
  return credits_theft_line(thief, amount, player, sector);
}
inline std::string planet_credits_theft_line(const std::string& thief, const std::string& amount,
                                             const std::string& planet, const std::string& sector) {
  return credits_theft_line(thief, amount, THEFT_PLANET + planet, sector);
}

// The navigation hazard the raid leaves in its sector.
constexpr const char* NAV_HAZARD_BEGINS = "...increasing Nav. Haz. in sector ";
constexpr const char* NAV_HAZARD_NOW = " (now: ";
constexpr const char* NAV_HAZARD_ENDS = ")...";
inline std::string nav_hazard_line(const std::string& sector, const std::string& hazard) {
  return NAV_HAZARD_BEGINS + sector + NAV_HAZARD_NOW + hazard + NAV_HAZARD_ENDS;
}

// ---- The home world ---------------------------------------------------

// The configuration's home sector is none of the universe's.
constexpr const char* NOT_KEPT_BEGINS = "...Murvendi-sector ";
constexpr const char* NOT_KEPT_INVALID = " invalid, ";
constexpr const char* NOT_KEPT_ENDS = " not kept...";
inline std::string home_not_kept_line(const std::string& sector, const std::string& title) {
  return NOT_KEPT_BEGINS + sector + NOT_KEPT_INVALID + title + NOT_KEPT_ENDS;
}

// "...planet 12 identified as Murvendal..."
constexpr const char* PLANET_FOUND_BEGINS = "...planet ";
constexpr const char* PLANET_FOUND_AS = " identified as ";
inline std::string planet_found_line(const std::string& planet, const std::string& title) {
  return PLANET_FOUND_BEGINS + planet + PLANET_FOUND_AS + title + DOTS;
}

// "...returning Murvendal (12) from 40 to the Murvendi-sector 7..."
constexpr const char* RETURNING_BEGINS = "...returning ";
constexpr const char* RETURNING_PLANET = " (";
constexpr const char* RETURNING_FROM = ") from ";
constexpr const char* RETURNING_TO = " to the Murvendi-sector ";
inline std::string planet_returned_line(const std::string& title, const std::string& planet, const std::string& from,
                                        const std::string& home_sector) {
  return RETURNING_BEGINS + title + RETURNING_PLANET + planet + RETURNING_FROM + from + RETURNING_TO + home_sector +
         DOTS;
}

// The home planet is gone, and is rebuilt in a free record, or there is none.
constexpr const char* NO_ROOM_ENDS = " destroyed, currently no free RECORD to create a new one...";
inline std::string no_room_line(const std::string& title) { return DOTS + title + NO_ROOM_ENDS; }
constexpr const char* REBUILT_AT = " destroyed, creating new one (planet ";
constexpr const char* REBUILT_ENDS = ")...";
inline std::string rebuilt_line(const std::string& title, const std::string& planet) {
  return DOTS + title + REBUILT_AT + planet + REBUILT_ENDS;
}

constexpr const char* REINVADED_ENDS = " was invaded, reinvading...";
inline std::string reinvaded_line(const std::string& title) { return DOTS + title + REINVADED_ENDS; }

constexpr const char* DEFENSE_RESET_BEGINS = "...resetting ";
constexpr const char* DEFENSE_RESET_ENDS = "-defense...";
inline std::string defense_reset_line(const std::string& title) {
  return DEFENSE_RESET_BEGINS + title + DEFENSE_RESET_ENDS;
}

constexpr const char* LOOT_STORED_BEGINS = "...storing some of the stolen fighters/credits on ";
inline std::string loot_stored_line(const std::string& title) { return LOOT_STORED_BEGINS + title + DOTS; }

// The move of the home world to a new sector: the planet, the Murvendi's
// ships, and what else lies in the old sector.
constexpr const char* MOVING_BEGINS = "...moving ";
constexpr const char* MOVING_FROM = " from ";
constexpr const char* MOVING_TO = " to the new sector ";
inline std::string planet_moving_line(const std::string& title, const std::string& from, const std::string& to) {
  return MOVING_BEGINS + title + MOVING_FROM + from + MOVING_TO + to + DOTS;
}
constexpr const char* MOVING_MURVENDI = "Murvendi to the new ";
inline std::string murvendi_moving_line(const std::string& title) {
  return MOVING_BEGINS + std::string(MOVING_MURVENDI) + title + "-sector / changing their destination" + DOTS;
}
constexpr const char* MOVING_OTHERS = "other things to the new ";
inline std::string others_moving_line(const std::string& title) {
  return MOVING_BEGINS + std::string(MOVING_OTHERS) + title + "-area" + DOTS;
}

// The home sector is cleared of what does not belong there.
constexpr const char* CONFISCATED_BEGINS = "...confiscating Deployed-Fighters at ";
inline std::string confiscated_line(const std::string& title) { return CONFISCATED_BEGINS + title + DOTS; }
constexpr const char* EVICTED_BEGINS = "...evicting ";
constexpr const char* EVICTED_SHIP_BEGINS = "...evicting ship ";
inline std::string player_evicted_line(const std::string& player, const std::string& title) {
  return EVICTED_BEGINS + player + " from " + title + DOTS;
}
inline std::string ship_evicted_line(const std::string& ship, const std::string& title) {
  return EVICTED_SHIP_BEGINS + ship + " from " + title + DOTS;
}

// ---- The desertion ----------------------------------------------------

constexpr const char* DESERTION_SURVEY_BEGINS = "...-deployed-fighters-analyse (targets, ";
constexpr const char* DESERTION_SURVEY_ENDS = " fighters):...";
inline std::string desertion_survey_line(const std::string& total) {
  return DESERTION_SURVEY_BEGINS + total + DESERTION_SURVEY_ENDS;
}
constexpr const char* TOO_FEW_TO_DESERT_LINE = "...no deployed fighters desert, less than min. ...";
constexpr const char* DESERTION_RATE_BEGINS = "...-dynamic desertation-rate: ";
constexpr const char* DESERTION_RATE_ENDS = "%...";
inline std::string desertion_rate_line(const std::string& percent) {
  return DESERTION_RATE_BEGINS + percent + DESERTION_RATE_ENDS;
}
constexpr const char* NOT_DESERTED_LINE = "...fighters did not desert to the Murvendi...";
constexpr const char* DESERTED_LINE = "...fighters deserted to the Murvendi...";

// ---- The end ----------------------------------------------------------

// The night's last line, and a blank one after it.
constexpr const char* DONE_LINE = "...done.";

// ---- The journal: what became of a night's changes --------------------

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
// Where the stop lines (and the half-written one) give their reason:
// after the first of these, up to the second or to ")" and the unwritten
// end.
constexpr const char* STOP_REASON_OPENS = "night stopped (";
constexpr const char* STOP_REASON_CLOSES = ") while writing its changes";

// Run log and console: the game's files hold part of the night. After a
// stop whose undoing failed too (undo: what it ran into), and at start-up
// for a journal over such a game that has changed since (night: the
// journal's words on its night, files: those that hold its changes). The
// readers tell the two apart by how they begin.
constexpr const char* HALF_WRITTEN_PREFIX = "...the game is HALF WRITTEN: ";
constexpr const char* HALF_WRITTEN_STOPPED_BEGINS = "...the game is HALF WRITTEN: the night stopped (";
constexpr const char* HALF_WRITTEN_OUTDATED_BEGINS = "...the game is HALF WRITTEN: the interrupted night";
inline std::string stopped_half_written_line(const std::string& reason, const std::string& undo) {
  return HALF_WRITTEN_STOPPED_BEGINS + reason + ") while writing its changes, and undoing them failed (" + undo +
         ")...";
}
constexpr const char* HALF_WRITTEN_ADVICE_LINE =
    "...run murvendi again before the game is opened: it completes the night from MURVENDI.JNL...";
inline std::string outdated_half_written_line(const std::string& night, const std::string& files) {
  return HALF_WRITTEN_OUTDATED_BEGINS + (night.empty() ? "" : " of " + night) + " is in " + files +
         " only, and the game has changed since: restore the game from its backup (MURVENDI.JNL "
         "discarded)...";
}

// Run log and console, at start-up: something other than a file of ours
// holds the journal's name (path, as found on disk); the night stops with
// E_ACCESS_DENIED before it changes anything.
constexpr const char* JOURNAL_IN_THE_WAY_BEGINS = "...ERROR: ";
constexpr const char* JOURNAL_IN_THE_WAY_ENDS = ": remove it...";
inline std::string journal_in_the_way_line(const std::string& path) {
  return JOURNAL_IN_THE_WAY_BEGINS + path + " is no journal of murvendi (a link, a directory or a device)" +
         JOURNAL_IN_THE_WAY_ENDS;
}

// ---- Console only, and told by the tools as well -----------------------

// The tools are reading the game; the night waits for them.
inline std::string game_waiting_line(const std::string& game_dir) {
  return "...waiting for murvendi-tool to let go of the game in " + game_dir + " (at most 10 minutes)...";
}

// Another night or tool holds the game directory's lock.
inline std::string game_held_line(const std::string& game_dir) {
  return "ERROR: Another run holds the game in " + game_dir + "!";
}

}  // namespace murvendi
