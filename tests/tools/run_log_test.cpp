// last-night and history read murvendi's run log back night by night: the
// nights the program itself wrote, a stopped one, a damaged log, and the
// lines of each kind in words.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "runlog/history.h"
#include "runlog/last_night.h"
#include "mini_json.h"
#include "night_tools_fixture.h"
#include "command/plain_text.h"
#include "log/run_log_texts.h"
#include "support/raid_night.h"
#include "targets/target_kinds.h"
#include "runlog/run_log_reader.h"
#include "xml_check.h"
#include "support/text_search.h"
#include "support/command_run.h"

namespace murvendi::testing {
namespace {

using tools::LoggedNight;

// Takes the first entry of the night's story whose label matches and returns a copy of its words.
// A missing label is recorded as a non-fatal failure and gives an empty string, so the calling
// test goes on and the trace around the call shows which night or row lacked it.
std::string story_of(const LoggedNight& night, const std::string& label) {
  for (const auto& [l, words] : tools::night_story(night)) {
    if (l == label) return words;
  }
  ADD_FAILURE() << "no " << label;
  return "";
}

// Half past four in the morning of the given December day. The log's start line writes this year
// as 38, so day(12) appears as "04:30:00 AM 12/12/38:", and night_time reads it back as
// 2026-12-12. Tests that search the log for a night rely on that spelling.
ClockReading day(int d) { return ClockReading{2026, 12, d, 4, 30, 0, 0}; }

// Seven nights of murvendi on one run log: the announcement, raids on the
// one rich player, a move of the home world, and one night that stops
// because the planet file cannot be written.
struct SevenNights {
  TempDir root;
  // Index n belongs to night n + 1. The value is read from the game files rather than from the
  // log, which makes it an independent measure of what each raid took.
  std::vector<double> credits;  // player 1's credits after each night
  // Runs all seven nights while the object is built, each on the files the one before it left
  // behind. The checks here have to be EXPECT ones: the ASSERT macros return from the function and
  // cannot be used in a constructor.
  SevenNights() {
    Game g = home_game();
    // Player 1 stands in sector 4 with 500,000,000 credits. The tests below count on both numbers:
    // sector 4 is the expected raid sector, and the sum is the starting point for what the first
    // raid took.
    player(g, 1, 4, 500000000.0);
    write_game(game_dir(root.path()), g);
    // Under these settings the tests expect a raid on each of the seven nights and a desertion
    // that ends as TooFew on each night that gets so far. Changing a value here changes what the
    // log tests may expect.
    const std::string cfg = "LOWERLIMIT=1000\r\nACTIVATIONRATE=100\r\nDESERTMINRATFIG=100000000\r\n";
    // One argument list a night. The "+" makes the first night the announced one, and the "7"
    // makes the fourth night move the home world to sector 7; the other nights run without
    // arguments.
    const std::vector<std::vector<std::string>> args = {{"+"}, {}, {}, {"7"}, {}, {}, {}};
    for (int n = 0; n < 7; ++n) {
      fs::path plan = game_dir(root.path()) / QXPLAN_DAT;
      // Only the sixth night (n == 5) loses write permission on the planet file. All three write
      // bits are taken away, so the night can still read the planets but fails when it comes to
      // write them. The bits bind an ordinary user; POSIX root passes over them.
      if (n == 5) fs::permissions(plan, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                  fs::perm_options::remove);
      // Day and last number both follow from n, so each SevenNights object starts its nights from
      // the same inputs: night 1 has day 10 and number 1, night 7 has day 16 and number 7.
      NightResult r = run_night_in(root.path(), NightSetup{args[static_cast<std::size_t>(n)], cfg, day(10 + n),
                                                           static_cast<std::uint32_t>(n + 1)});
      // Gives the owner's write permission back before the next night runs. Without it the seventh
      // night would meet the same unwritable file and could not end with exit code 0. On the other
      // nights the bit is added to a file whose permissions were left alone.
      fs::permissions(plan, fs::perms::owner_write, fs::perm_options::add);
      // A night stopped by the unwritable file ends with exit code 5, the others with 0. The check
      // is made here, so a night that goes wrong is named before a test reads the log.
      EXPECT_EQ(r.exit_code, n == 5 ? 5 : 0) << "night " << n + 1;
      credits.push_back(read_game(game_dir(root.path())).users[1].CREDITS.get());
    }
  }
  fs::path log() const { return root.path() / "MURVENDI.LOG"; }
};

TEST(RunLog, ReadsTheNightsThatMurvendiWrote) {
  SevenNights seven;
  tools::RunLog log = tools::read_run_log_text(read_file(seven.log()));
  // A fatal check, because the loop and the lines after it index nights 0 to 6.
  ASSERT_EQ(log.nights.size(), 7u);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
  // Carries the player's credits from one night to the next. Night n's loss is before minus
  // credits[n], and the end of the loop moves before on; after the stopped night it keeps its
  // value, so the seventh night is measured from the fifth.
  double before = 500000000.0;
  for (std::size_t n = 0; n < 7; ++n) {
    const LoggedNight& night = log.nights[n];
    SCOPED_TRACE(n + 1);
    EXPECT_EQ(tools::night_time(night), "2026-12-" + std::to_string(10 + n) + " 04:30:00");
    EXPECT_EQ(night.config_ext, "CFG");
    EXPECT_EQ(night.finished, n != 5);
    if (n == 5) {
      // The raid takes the player's credits, then the home world's upkeep
      // cannot open the planet file.
      EXPECT_EQ(night.stopped_during, "the home world's upkeep");
      EXPECT_TRUE(has(story_of(night, "finished"), "no: it stopped during the home world's upkeep, after \"")) << story_of(night, "finished");
    }
    // Holds for the stopped night too: its raid lines were logged before the stop, and the reader
    // keeps them as they stand. Whether the raid took effect has to be read from journal, not from
    // raid or thefts.
    EXPECT_EQ(night.raid, LoggedNight::Raid::Stole);
    EXPECT_EQ(night.kind, T_USRCR);
    EXPECT_EQ(night.raid_sector, 4);
    ASSERT_EQ(night.thefts.size(), 1u);
    EXPECT_EQ(night.thefts[0].from, "the player Alice");
    if (n == 5) {
      // The stopped night wrote none of its changes: the player lost nothing.
      EXPECT_EQ(seven.credits[n], before);
      EXPECT_EQ(night.journal, std::vector<tools::JournalEvent>{tools::JournalEvent::NotWritten});
      EXPECT_TRUE(has(story_of(night, "unusual"), "the game is as it was before the night")) << story_of(night, "unusual");
    } else {
      // What the log says was taken is what the player lost.
      EXPECT_NEAR(night.amount, before - seven.credits[n], 1.0);
      // A night that wrote its changes without trouble leaves no journal event, so an empty list
      // is the normal case.
      EXPECT_TRUE(night.journal.empty());
    }
    before = seven.credits[n];
    // The stopped night's warning never reached the player, and its log
    // does not claim it.
    EXPECT_EQ(night.victims_told, n == 5 ? std::vector<std::uint16_t>{} : std::vector<std::uint16_t>{1});
    EXPECT_EQ(night.announced, n == 0);
    // The stop during the home world's upkeep comes before the desertion part of the night, hence
    // NotReached. The other nights get there and find fewer fighters than the configured minimum.
    EXPECT_EQ(night.desertion, n == 5 ? LoggedNight::Desertion::NotReached : LoggedNight::Desertion::TooFew);
  }
  EXPECT_EQ(log.nights[0].home, LoggedNight::Home::Found);
  EXPECT_EQ(log.nights[0].home_planet, 1u);
  EXPECT_TRUE(log.nights[0].loot_stored);
  // The home world starts in sector 1, and the argument "7" of the fourth night sends it to sector
  // 7. The two fields give the numbers, and the story below puts the same move into words.
  EXPECT_EQ(log.nights[3].moved_from, 1);
  EXPECT_EQ(log.nights[3].moved_to, 7);
  EXPECT_TRUE(has(story_of(log.nights[3], "home world"), "the home world moved from sector 1 to sector 7"));
  EXPECT_TRUE(has(story_of(log.nights[0], "unusual"), "announcement"));
  EXPECT_EQ(story_of(log.nights[6], "finished"), "yes, to its end (\"...done.\")");
  EXPECT_TRUE(has(story_of(log.nights[6], "raid"), " stole ")) << story_of(log.nights[6], "raid");
  EXPECT_TRUE(has(story_of(log.nights[6], "raid"), " credits from the player Alice in sector 4")) << story_of(log.nights[6], "raid");
}

TEST(RunLog, ADamagedOrCutLogIsReadAsFarAsItGoes) {
  SevenNights seven;
  std::string text = read_file(seven.log());
  // Garbage in the third night, and the log cut in the middle of the last.
  std::size_t third = text.find("04:30:00 AM 12/12/38:");
  // Steps over two line ends from the third night's start line: the inner find ends the start
  // line, the outer one the line after it. The garbage thus becomes a whole line of its own inside
  // the third night and leaves its start line readable.
  std::size_t into_third = text.find("\n", text.find("\n", third) + 1) + 1;
  // The escape \x02 ends at the g, which is no hex digit. A word starting with a to f in this
  // place would be taken into the escape and change the bytes.
  text.insert(into_third, "\x01\x02garbage \xff\r\n");
  // Searched for after the insertion, since the garbage moves everything behind it. An offset
  // taken earlier would point before the last night's start line.
  std::size_t last = text.find("04:30:00 AM 12/16/38:");
  // Keeps 200 characters from the last night's start line on: enough for the night to be counted,
  // too few to reach its closing "...done." line.
  text.resize(last + 200);
  tools::RunLog log = tools::read_run_log_text("junk before the first night\r\n" + text);
  ASSERT_EQ(log.nights.size(), 7u);
  EXPECT_EQ(log.nights[2].unknown_lines, 1u);
  // One unknown line does not end the night: the raid that follows the garbage is still read into
  // the same night.
  EXPECT_EQ(log.nights[2].raid, LoggedNight::Raid::Stole);
  EXPECT_FALSE(log.nights[6].finished);
  // One warning for each kind of damage, in a fixed order: the junk before the first night, the
  // unknown line, then the missing end. The sixth night adds none, because its own last line says
  // that it stopped.
  ASSERT_EQ(log.warnings.size(), 3u);
  EXPECT_EQ(log.warnings[0], "1 line before the first night's start line were passed over");
  EXPECT_TRUE(has(log.warnings[1], "1 line that murvendi does not write were passed over")) << log.warnings[1];
  EXPECT_TRUE(has(log.warnings[2], "the last night has no \"...done.\" line")) << log.warnings[2];

  EXPECT_EQ(tools::read_run_log_text("").warnings.back(), "no night's start line was found: this is no run log of murvendi");
}

// One row of the table below: the lines of a single night, the label of the story entry to look
// at, and words that entry must contain. The words may be a part of the entry, so a row can leave
// out what it is not about.
struct Snippet {
  const char* name;
  std::vector<std::string> lines;  // after the two start lines
  const char* label;
  const char* says;
};

TEST(RunLog, EachKindOfLineInWords) {
  // Most lines are spelled out by hand, so the table pins the wording the reader must accept. In
  // the ships row two thefts add up: 30 + 12 = 42. In the row with "Sun in Rain in 5" the last "
  // in " parts the name from the sector, giving "Sun in Rain" and 5.
  const Snippet cases[] = {
      {"no raid", {"...nothing to steal today..."}, "raid", "none: the daily roll said no raid tonight"},
      {"no sector", {"...-Target-Sectors-Analyse:...", "...no target-sector selected..."}, "raid", "no sector was worth a raid"},
      {"no target", {"...-Target-Sectors-Analyse:...", "...target-sector: 14...", "...no target selected..."}, "raid",
       "set out for sector 14, but found no target"},
      {"ships", {"...-Target-Sectors-Analyse:...", "...target-sector: 9...", "...Kzar steals 30 fighters from Ship 4 in 9...",
                 "...Kzar steals 12 fighters from Ship 7 in 9...", "...done."},
       "raid", "Kzar stole 42 fighters from the ships (ship 4: 30, ship 7: 12) in sector 9"},
      {"planet", {"...-Target-Sectors-Analyse:...", "...Kzar robs 5000 credits from Planet 12 in 3...",
                  "...PersMsg (from 65532 to 7): \"~2~jWARNING:...\"...", "...PersMsg (from 0 to 7): \"x\"...", "...done."},
       "raid", "Kzar stole 5,000 credits from planet 12 in sector 3; told: player 7"},
      // A night that stopped wrote none of its raid: drawn, never done.
      {"a stopped night's raid", {"...-Target-Sectors-Analyse:...", "...Kzar robs 5000 credits from Planet 12 in 3...",
                                  "...PersMsg (from 65532 to 7): \"~2~jWARNING:...\"...", stopped_unwritten_line("Runtime error 101: cannot write /srv/game/QXPLAN.DAT")},
       "raid",
       "drawn but not written (the night stopped; the game is as it was before it): Kzar would have stolen 5,000 "
       "credits from planet 12 in sector 3; would have told: player 7"},
      // So was its upkeep: told as not written, never as done.
      {"a stopped night's home world",
       {"...nothing to steal today...", "...planet 84 identified as Murvendal...",
        "...storing some of the stolen fighters/credits on Murvendal...",
        stopped_unwritten_line("Runtime error 101: cannot write /srv/game/QXPLAN.DAT")},
       "home world", "not written (the night stopped; the game is as it was before it): Murvendal (planet 84) stood"},
      {"a stopped night's desertion",
       {"...nothing to steal today...", "...-deployed-fighters-analyse (targets, 255000 fighters):...",
        "...target-sector: 230...", "...-dynamic desertation-rate: 60%...", "...fighters deserted to the Murvendi...",
        stopped_unwritten_line("Runtime error 101: cannot write /srv/game/QXPLAN.DAT")},
       "desertion", "not written (the night stopped; the game is as it was before it): the fighters in sector 230"},
      {"a raid whose night stopped while writing",
       {"...-Target-Sectors-Analyse:...", "...Kzar robs 5000 credits from Planet 12 in 3...", stopped_committed_line("Runtime error 101: cannot write /srv/game/QXPLAN.DAT")},
       "raid", "drawn and written to the journal only, which the next run completes: Kzar would have stolen"},
      {"a player whose name holds ' in '", {"...-Target-Sectors-Analyse:...", "...Kzar robs 10 credits from Sun in Rain in 5..."},
       "raid", "credits from the player Sun in Rain in sector 5"},
      {"rebuilt", {"...nothing to steal today...", "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
                   "...Murvendal destroyed, creating new one (planet 9)...", "...resetting Murvendal-defense..."},
       "home world", "Murvendal had been destroyed and was built anew as planet 9"},
      {"returned", {"...nothing to steal today...", "...returning Murvendal (3) from 8 to the Murvendi-sector 1...",
                    "...Murvendal was invaded, reinvading..."},
       "home world", "Murvendal (planet 3) was brought back from sector 8 to the home sector; it had been invaded and was taken back"},
      {"no room", {"...nothing to steal today...", "...Murvendal destroyed, currently no free RECORD to create a new one..."},
       "home world", "could not be built anew"},
      {"deserted", {"...nothing to steal today...", "...-deployed-fighters-analyse (targets, 255000 fighters):...",
                    "...-random-range: 40, random selected: 3...", "...target-sector: 230...",
                    "...-dynamic desertation-rate: 60%...", "...fighters deserted to the Murvendi...",
                    "...PersMsg (from 65532 to 47): \"~5Your deployed fighters in ~2230~5 deserted to the Murvendi!\"..."},
       "desertion", "the fighters in sector 230 deserted to the race (rate 60%); told: player 47"},
      {"held", {"...-deployed-fighters-analyse (targets, 255000 fighters):...", "...target-sector: 230...",
                "...-dynamic desertation-rate: 60%...", "...fighters did not desert to the Murvendi..."},
       "desertion", "the fighters in sector 230 were drawn but held (rate 60%)"},
      {"no home sector", {"...nothing to steal today...", "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
                          "...Murvendi-sector 0 invalid, Murvendal not kept..."},
       "home world", "not kept: Murvendal was left alone, because the game's configuration gives sector 0"},
      {"no home sector, unusual", {"...Murvendi-sector 0 invalid, New Murvendal not kept..."}, "unusual",
       "gives no home sector (MURVENDAL is 0): the home world was not kept"},
      {"fallback log", {"...ERROR: Can't open/create /var/log/x/MURVENDI.LOG..."}, "unusual",
       "the configured run log /var/log/x/MURVENDI.LOG could not be used"},
      {"refused move", {"...new Murvendi-sectornumber invalid, sector not changed..."}, "unusual", "nothing moved"},
      {"no game", {"...ERROR: Can't find QUEXAR (/srv/game\\QXCFIG.DAT)..."}, "finished",
       "no: it stopped at its start, because the game's configuration /srv/game\\QXCFIG.DAT was not found"},
  };
  for (const Snippet& c : cases) {
    SCOPED_TRACE(c.name);
    // The two lines that open each row's night. The line ends are \r\n, as they are for the row's
    // own lines added next.
    std::string text = "04:30:31 AM 12/22/38:\r\nRunning MURVENDI v1.01  (C)  (Config: MURVENDI.CFG)...\r\n";
    for (const std::string& line : c.lines) text += line + "\r\n";
    tools::RunLog log = tools::read_run_log_text(text);
    ASSERT_EQ(log.nights.size(), 1u);
    // Without this check a row could find its words in the story although the reader had passed
    // over one of the lines.
    EXPECT_EQ(log.nights[0].unknown_lines, 0u);
    EXPECT_TRUE(has(story_of(log.nights[0], c.label), c.says)) << story_of(log.nights[0], c.label);
  }
  // The journal's lines as the night writes them (and as earlier versions
  // wrote the stop's lines, without the reason), each in the table's words,
  // with the stop's reason where the line gives it.
  using tools::JournalEvent;
  const std::string write_failed = "Runtime error 101: cannot write /g/QXPLAN.DAT";
  // One row for each spelling of a journal line. The reason is empty where the line carries none.
  // The half-written line holds two errors, the one that stopped the night and a later one; the
  // first is expected as the stop's reason.
  const struct {
    JournalEvent event;
    std::string line;
    std::string reason;
  } journal_lines[] = {
      {JournalEvent::NotWritten, stopped_unwritten_line(write_failed), write_failed},
      {JournalEvent::NotWritten, "...night stopped: none of its changes were written to the game...", ""},
      {JournalEvent::CompletedNext, stopped_committed_line("Runtime error 005: cannot remove /g/MURVENDI.JNL"),
       "Runtime error 005: cannot remove /g/MURVENDI.JNL"},
      {JournalEvent::CompletedNext,
       "...night stopped while writing its changes: the next run completes them from MURVENDI.JNL...", ""},
      {JournalEvent::HalfWritten, stopped_half_written_line(write_failed, "cannot sync /g/QXSECT.DAT"), write_failed},
      {JournalEvent::Completed, JOURNAL_COMPLETED_LINE, ""},
      {JournalEvent::Discarded, JOURNAL_INCOMPLETE_LINE, ""},
      {JournalEvent::Outdated, JOURNAL_OUTDATED_LINE, ""},
      {JournalEvent::OutdatedHalf, outdated_half_written_line("03:15:42 AM 12/22/26", "QXGAME.LOG, QXOPENG.DAT"), ""},
      {JournalEvent::InTheWay, journal_in_the_way_line("/g/MURVENDI.JNL"), ""},
  };
  for (const auto& c : journal_lines) {
    SCOPED_TRACE(c.line);
    // Only the start line stands before the journal's line. The reader needs no "Running" line to
    // open a night, nor does its absence count as an unknown line.
    std::string text = "04:30:31 AM 12/22/38:\r\n" + c.line + "\r\n";
    // The night writes a line of advice after the half-written one. Adding it shows that the
    // reader knows that line too and makes no second event of it: the journal must still hold
    // exactly one.
    if (c.event == JournalEvent::HalfWritten) text += std::string(HALF_WRITTEN_ADVICE_LINE) + "\r\n";
    tools::RunLog log = tools::read_run_log_text(text);
    ASSERT_EQ(log.nights.size(), 1u);
    EXPECT_EQ(log.nights[0].unknown_lines, 0u);
    EXPECT_EQ(log.nights[0].journal, std::vector<JournalEvent>{c.event});
    EXPECT_EQ(log.nights[0].stop_reason, c.reason);
    // Takes the expected words from the table in the tools, so rewording an entry there needs no
    // change here. An event without an entry leaves the pointer null, and the ASSERT_NE below ends
    // the test before null is used as text.
    const char* words = nullptr;
    for (const tools::JournalText& t : tools::kJournalTexts) {
      if (t.event == c.event) words = t.words;
    }
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(has(story_of(log.nights[0], "unusual"), words)) << story_of(log.nights[0], "unusual");
    // A journal in the way stops the night before any work, so the "finished" entry must say so as
    // well, although the line gives no stop reason.
    if (c.event == JournalEvent::InTheWay) {
      EXPECT_TRUE(has(story_of(log.nights[0], "finished"), "stopped at its start")) << story_of(log.nights[0], "finished");
    }
    if (!c.reason.empty()) {
      EXPECT_TRUE(has(story_of(log.nights[0], "finished"), c.reason)) << story_of(log.nights[0], "finished");
    }
  }
}

// Each line as the night writes it (by the functions it writes them with),
// in the part of the night where it stands, is one the reader knows, and
// gives back what was put into it, names with blanks and parentheses too.
TEST(RunLog, EveryLineTheNightWritesIsReadBackWithWhatItHolds) {
  using Night = tools::LoggedNight;
  const std::string start = night_start_line("04:30:31 AM", "12/22/38");
  // The rows below hold references to none, survey and drawn, not copies. These lists are
  // therefore named variables declared before the table, which live until the loop has used them.
  const std::vector<std::string> none;
  // What a raid logs up to the choice of a sector. Rows that end with no sector start from here;
  // rows that need a chosen one start from drawn, which continues this list with sector 17 and the
  // lines of the target and the thief.
  const std::vector<std::string> survey = {survey_line(), sector_sizes_line({"1", "2", "3", "4", "5", "6"}),
                                largest_targets_line("900", "5,000"), overall_targets_line("1,200", "9,000"),
                                random_range_line("40", "3")};
  std::vector<std::string> drawn = survey;
  for (const std::string& line : {target_sector_line("17"), target_list_line("5"), target_values_line("1", "2", "3", "4"),
                                  random_range_line("9", "1"), thief_survey_line("2", "1"), reward_line("Kzar (II)", "7")}) {
    drawn.push_back(line);
  }
  // Some lines occur in more than one part of a night: the random range, the target sector and "no
  // target sector" belong to the raid or to the desertion, depending on what came before. The
  // before list puts the row's lines into the right part.
  const struct {
    const char* name;
    const std::vector<std::string>& before;  // the raid's lines before these
    std::vector<std::string> lines;
    // A std::function, because each row's lambda has a type of its own. It must return void, as
    // the fatal checks inside need that.
    std::function<void(const Night&)> check;
  } cases[] = {
      {"start", none,
       {running_line("1.01", "(C) 1993", "CF2"), log_rejected_line("/var/log/x y/"),
        std::string(GAME_DIRECTORY_PREFIX) + "/srv/game", SECTOR_CHANGE_REFUSED_LINE, ANNOUNCEMENT_LINE,
        NOTHING_TO_STEAL_LINE, DONE_LINE},
       [](const Night& n) {
         EXPECT_EQ(n.config_ext, "CF2");
         EXPECT_EQ(n.rejected_log, "/var/log/x y/");
         EXPECT_EQ(n.game_dir, "/srv/game");
         EXPECT_TRUE(n.move_refused && n.announced && n.finished);
         EXPECT_EQ(n.raid, Night::Raid::NoRaid);
       }},
      {"no game", none, {game_not_found_line("/srv/game\\QXCFIG.DAT")},
       [](const Night& n) { EXPECT_EQ(n.game_not_found, "/srv/game\\QXCFIG.DAT"); }},
      {"every theft", drawn,
       {deployed_fighters_theft_line("Kzar (II)", "10", "17"), ship_fighters_theft_line("Kzar (II)", "20", "4", "17"),
        planet_fighters_theft_line("Kzar (II)", "30", "12", "17"),
        player_credits_theft_line("Kzar (II)", "40", "Sun in Rain", "17"),
        planet_credits_theft_line("Kzar (II)", "50", "12", "17"), news_line("~1Kzar~5 stole"),
        message_line("65532", "12", "~5warned"), nav_hazard_line("17", "8")},
       [](const Night& n) {
         // A failure here leaves only this lambda, before the indexing below; the loop still goes
         // on to the next row.
         ASSERT_EQ(n.thefts.size(), 5u);
         EXPECT_EQ(n.thefts[0].from, "the deployed fighters");
         EXPECT_EQ(n.thefts[1].from, "ship 4");
         EXPECT_EQ(n.thefts[2].from, "planet 12");
         EXPECT_EQ(n.thefts[3].from, "the player Sun in Rain");
         EXPECT_EQ(n.thefts[4].from, "planet 12");
         // The sum over the five thefts, fighters and credits alike: 10 + 20 + 30 + 40 + 50 = 150.
         // Whole numbers this small are exact in a double, so a plain comparison is enough.
         EXPECT_EQ(n.amount, 150.0);
         EXPECT_EQ(n.thief, "Kzar (II)");
         EXPECT_EQ(n.raid_sector, 17);
         EXPECT_EQ(n.hazard, 8);
         EXPECT_EQ(n.news_lines, 1);
         EXPECT_EQ(n.victims_told, std::vector<std::uint16_t>{12});
       }},
      {"no sector", survey, {NO_TARGET_SECTOR_LINE}, [](const Night& n) { EXPECT_EQ(n.raid, Night::Raid::NoSector); }},
      {"no target", drawn, {NO_TARGET_LINE}, [](const Night& n) { EXPECT_EQ(n.raid, Night::Raid::NoTarget); }},
      {"home found and moved", none,
       {thief_survey_line("2", "1"), planet_found_line("84", "New (Murvendal)"), reinvaded_line("New (Murvendal)"),
        defense_reset_line("New (Murvendal)"), loot_stored_line("New (Murvendal)"),
        planet_moving_line("New (Murvendal)", "3", "7"), murvendi_moving_line("New (Murvendal)"),
        others_moving_line("New (Murvendal)"), confiscated_line("New (Murvendal)"),
        player_evicted_line("Lars Ubl", "New (Murvendal)"), ship_evicted_line("4", "New (Murvendal)")},
       [](const Night& n) {
         // The same thief survey line that stands among the raid's lines in drawn opens this row,
         // and here it must not be taken for a raid gone wrong or an unknown line.
         EXPECT_EQ(n.home, Night::Home::Found);
         EXPECT_EQ(n.home_planet, 84u);
         EXPECT_EQ(n.home_planet_name, "New (Murvendal)");
         EXPECT_TRUE(n.reinvaded && n.loot_stored && n.confiscated);
         EXPECT_EQ(n.moved_from, 3);
         EXPECT_EQ(n.moved_to, 7);
         EXPECT_EQ(n.players_evicted, 1);
         EXPECT_EQ(n.ships_evicted, 1);
       }},
      {"home returned", none, {planet_returned_line("Mur (2)", "9", "8", "1")},
       [](const Night& n) {
         EXPECT_EQ(n.home, Night::Home::Returned);
         // The line puts the planet's number in parentheses after its name, and this name ends in
         // parentheses itself. Only the last pair is the number: the name stays "Mur (2)" and the
         // planet is 9.
         EXPECT_EQ(n.home_planet_name, "Mur (2)");
         EXPECT_EQ(n.home_planet, 9u);
         EXPECT_EQ(n.returned_from, 8);
       }},
      {"home rebuilt", none, {rebuilt_line("Mur", "9")},
       [](const Night& n) {
         EXPECT_EQ(n.home, Night::Home::Rebuilt);
         EXPECT_EQ(n.home_planet, 9u);
       }},
      {"no room", none, {no_room_line("Mur")}, [](const Night& n) { EXPECT_EQ(n.home, Night::Home::NoRoom); }},
      {"not kept", none, {home_not_kept_line("0", "Mur")},
       [](const Night& n) {
         EXPECT_EQ(n.home, Night::Home::NotKept);
         EXPECT_EQ(n.home_planet_name, "Mur");
       }},
      {"deserted", none,
       {desertion_survey_line("255000"), random_range_line("40", "3"), target_sector_line("230"),
        desertion_rate_line("60"), DESERTED_LINE, message_line("65532", "47", "~5deserted")},
       [](const Night& n) {
         EXPECT_EQ(n.desertion, Night::Desertion::Deserted);
         EXPECT_EQ(n.desertion_total, 255000);
         // The sector line is the one a raid uses. After the desertion survey its number goes to
         // desertion_sector instead of raid_sector.
         EXPECT_EQ(n.desertion_sector, 230);
         EXPECT_EQ(n.desertion_rate, 60);
         // The message has the same sender, 65532, as the warning in the "every theft" row. Its
         // place after the desertion puts player 47 among deserters_told rather than victims_told.
         EXPECT_EQ(n.deserters_told, std::vector<std::uint16_t>{47});
       }},
      {"held", none, {desertion_survey_line("9"), NOT_DESERTED_LINE},
       [](const Night& n) { EXPECT_EQ(n.desertion, Night::Desertion::Held); }},
      {"too few", none, {desertion_survey_line("9"), TOO_FEW_TO_DESERT_LINE},
       [](const Night& n) { EXPECT_EQ(n.desertion, Night::Desertion::TooFew); }},
      {"no deserters' sector", none, {desertion_survey_line("9"), random_range_line("0", "0"), NO_TARGET_SECTOR_LINE},
       [](const Night& n) { EXPECT_EQ(n.desertion, Night::Desertion::NoSector); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = start + "\r\n";
    // The before lines come first, since the reader judges a line by those it has already seen.
    for (const std::string& line : c.before) text += line + "\r\n";
    for (const std::string& line : c.lines) text += line + "\r\n";
    tools::RunLog log = tools::read_run_log_text(text);
    ASSERT_EQ(log.nights.size(), 1u);
    EXPECT_EQ(log.nights[0].unknown_lines, 0u);
    c.check(log.nights[0]);
  }
}

// The line is murvendi's own: a night on a game without a home sector is
// read whole, and its home world told as left alone.
TEST(RunLog, ANightOnAGameWithoutAHomeSector) {
  TempDir root;
  Game g = home_game();
  // Zero stands for no home sector. The night is still expected to run to its end with exit code 0
  // and only leave the home world alone.
  g.config.MURVENDAL = 0;
  write_game(game_dir(root.path()), g);
  NightResult r = run_night_in(root.path(), NightSetup{{}, "", day(10), 1u});
  ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r.console);
  tools::RunLog log = tools::read_run_log_text(read_file(root.path() / "MURVENDI.LOG"));
  ASSERT_EQ(log.nights.size(), 1u);
  EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
  EXPECT_EQ(log.nights[0].home, LoggedNight::Home::NotKept);
  // Compared as a whole, where the table of kinds looks only for a part, so this pins the complete
  // sentence.
  EXPECT_EQ(story_of(log.nights[0], "home world"),
            "not kept: Murvendal was left alone, because the game's configuration gives sector 0 as the home sector");
  EXPECT_TRUE(has(story_of(log.nights[0], "unusual"), "the home world was not kept")) << story_of(log.nights[0], "unusual");
  std::ostringstream out;
  tools::print_last_night_json(log, out);
  EXPECT_EQ(json::parse(out.str())["home_world"]["result"].text, "not-kept");
}

TEST(LastNight, TellsTheLastNightAndExits3WhenItStopped) {
  SevenNights seven;
  // --max-age 0: these nights' dates are fixed, the clock is not.
  Ran told = run_command(tools::last_night_command, {seven.log().string(), "--max-age", "0"});
  EXPECT_EQ(told.exit_code, 0) << told.err;
  EXPECT_TRUE(has(told.out, "Last night, from " + seven.log().string() + " (lines ")) << told.out;
  EXPECT_TRUE(has(told.out, "  ran:        2026-12-16 04:30:00 (configuration MURVENDI.CFG).\n")) << told.out;
  EXPECT_TRUE(has(told.out, "  finished:   yes, to its end")) << told.out;
  // The directory is given instead of the log, and the command finds MURVENDI.LOG in it.
  Ran by_dir = run_command(tools::last_night_command, {seven.root.path().string(), "--json", "--max-age", "0"});
  // Fatal, so that the output of a failed run is not handed to the JSON parser.
  ASSERT_EQ(by_dir.exit_code, 0) << by_dir.err;
  json::Value doc = json::parse(by_dir.out);
  EXPECT_EQ(doc["nights_in_log"].number, 7);
  EXPECT_EQ(doc["raid"]["result"].text, "stole");
  EXPECT_EQ(doc["raid"]["sector"].number, 4);
  EXPECT_EQ(doc["raid"]["told"].items.size(), 1u);

  // The log of the stopped night as the last one.
  std::string text = read_file(seven.log());
  // Cuts the text right before the seventh night's start line, which leaves the stopped sixth
  // night as the last one. The marker has to be in the text: a search that finds nothing returns
  // npos, and resize would throw on it.
  text.resize(text.find("04:30:00 AM 12/16/38:"));
  write_file(seven.root.path() / "cut.log", text);
  Ran stopped = run_command(tools::last_night_command, {(seven.root.path() / "cut.log").string(), "--max-age", "0"});
  // Exit code 3 tells a night that stopped from a log that could not be read, which gives 1.
  EXPECT_EQ(stopped.exit_code, 3);
  // The night's own last line says it stopped: no sign of a damaged log.
  EXPECT_FALSE(has(stopped.out, "WARNING: ")) << stopped.out;
  EXPECT_TRUE(has(stopped.out, "the game is as it was before the night")) << stopped.out;
  EXPECT_TRUE(has(stopped.out, "  finished:   no: it stopped during the home world's upkeep")) << stopped.out;

  Ran missing = run_command(tools::last_night_command, {(seven.root.path() / "none.log").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "murvendi-tool last-night: cannot open " + (seven.root.path() / "none.log").string() +
                             ": no such file\n");
  // A directory without the log is named as given, not as murvendi spells it.
  fs::create_directories(seven.root.path() / "no log");
  Ran no_log = run_command(tools::last_night_command, {(seven.root.path() / "no log").string()});
  EXPECT_EQ(no_log.exit_code, 1);
  EXPECT_EQ(no_log.err, "murvendi-tool last-night: cannot open " + (seven.root.path() / "no log" / "MURVENDI.LOG").string() +
                            ": no such file\n");
}

// A file that holds no night is no run log to show, for either command.
TEST(RunLog, AFileWithoutANightIsRefused) {
  TempDir root;
  // The second file holds a line murvendi does write, "...done.", but no start line. Only a start
  // line opens a night, so this file counts as holding none.
  const std::pair<const char*, const char*> files[] = {{"empty.log", ""},
                                                      {"notes.log", "junk before any night\r\n...done.\r\n"}};
  // Both commands have the same signature, so one loop can run each of them on each file and
  // expect the same refusal under its own name.
  const std::pair<const char*, int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&)> commands[] = {
      {"last-night", tools::last_night_command}, {"history", tools::history_command}};
  for (const auto& [name, text] : files) {
    fs::path file = root.path() / name;
    write_file(file, text);
    for (const auto& [command, entry] : commands) {
      SCOPED_TRACE(std::string(command) + " " + name);
      Ran refused = run_command(entry, {file.string()});
      EXPECT_EQ(refused.exit_code, 1);
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(refused.err, "murvendi-tool " + std::string(command) + ": " + file.string() + " holds no night of murvendi\n");
    }
  }
}

TEST(History, ARowANightAndTheFilesAsked) {
  SevenNights seven;
  fs::path csv = seven.root.path() / "nights.csv", svg = seven.root.path() / "nights.svg";
  Ran shown = run_command(tools::history_command, {seven.log().string(), "--csv", csv.string(), "--svg", svg.string()});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_TRUE(has(shown.out, "Nights in " + seven.log().string() + ": 7\n")) << shown.out;
  EXPECT_TRUE(has(shown.out, "\n2026-12-15  04:30:00  yes   player-credits")) << shown.out;
  EXPECT_TRUE(has(shown.out, "stopped during the home world's upkeep\n")) << shown.out;
  // The stopped night counts among the seven raids, since it did set out.
  EXPECT_TRUE(has(shown.out, "7 nights: 7 raids set out, 0 fighters and ")) << shown.out;
  EXPECT_TRUE(has(shown.out, "wrote 7 rows to " + csv.string() + "\nwrote the chart of 7 nights to " + svg.string()))
      << shown.out;
  // One night, one raid: in the singular.
  write_file(seven.root.path() / "one.log", "04:30:31 AM 12/22/38:\r\nRunning MURVENDI v1.01  (C)  (Config: "
                                             "MURVENDI.CFG)...\r\n...-Target-Sectors-Analyse:...\r\n"
                                             "...no target-sector selected...\r\n...done.\r\n\r\n");
  Ran one = run_command(tools::history_command, {(seven.root.path() / "one.log").string()});
  // A raid that finds no target sector still counts as one that set out.
  EXPECT_TRUE(has(one.out, "1 night: 1 raid set out, ")) << one.out;
  std::vector<std::string> rows = tools::text_lines(read_file(csv));
  // The header and seven nights. With the header at index 0, rows[n] is night n, so rows[6] is the
  // sixth night, of 15 December. Finding a text with rfind at position 0 tests that the row starts
  // with it.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].rfind("date,time,first_line,finished,", 0), 0u);
  EXPECT_EQ(rows[6].rfind("2026-12-15,04:30:00,", 0), 0u) << rows[6];
  EXPECT_EQ(xml::root_of(read_file(svg)), "svg");
  EXPECT_NE(xml::python_check(svg), -1);

  // The file name is refused as a usage error, exit code 2, which sets it apart from a file that
  // cannot be written, exit code 1.
  Ran refused = run_command(tools::history_command, {seven.log().string(), "--svg", "nights.png"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_TRUE(has(refused.err, "--svg writes an SVG picture: name the file .svg, not 'nights.png'")) << refused.err;
}

// The file opens, and the writing fails: the table is shown, the file is
// not, and the exit code says so.
TEST(History, AFileThatCannotBeWrittenIsExit1) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/full on Windows";
#else
  SevenNights seven;
  for (const auto& [option, what] : {std::pair{"--csv", "CSV file"}, std::pair{"--svg", "chart"}}) {
    SCOPED_TRACE(option);
    // /dev/full lets itself be opened and fails writes with "no space left". With buffered output
    // such an error may show only at the flush or close, so the command has to check after that.
    // The device is accepted for --svg although its name does not end in .svg.
    Ran full = run_command(tools::history_command, {seven.log().string(), option, "/dev/full"});
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, std::string("murvendi-tool history: cannot write the ") + what + " /dev/full\n");
    EXPECT_TRUE(has(full.out, "Nights in ")) << full.out;
  }
#endif
}

TEST(History, TheChartIsWellFormedForOneNightAndForADamagedLog) {
  SevenNights seven;
  std::string text = read_file(seven.log());
  // First the log up to the second night's start line, which leaves one night, then all seven
  // nights with a line of garbage behind the last.
  for (const std::string& part : {text.substr(0, text.find("04:30:00 AM 12/11/38:")), text + "\xff\xfe garbage\r\n"}) {
    tools::RunLog log = tools::read_run_log_text(part);
    // A name with &, < and >, each of which has to be escaped in the chart. Left as they are, they
    // would break the XML.
    log.name = "a & b <log>";
    std::string svg = tools::history_svg(log);
    EXPECT_EQ(xml::root_of(svg), "svg");
    EXPECT_TRUE(has(svg, "a &amp; b &lt;log&gt;"));
    // Expected for the first part too, whose only night finished, so these words must not depend
    // on a stopped night being in the log.
    EXPECT_TRUE(has(svg, "stopped early"));
  }
}

// A board whose clock was put back: the last night is dated before the
// first, and the date axis still spans them all, with every mark inside it.
TEST(History, TheChartOfNightsOutOfDateOrder) {
  std::string text;
  for (const char* start : {"04:30:00 AM 12/20/38:", "04:30:00 AM 12/14/38:", "04:30:00 AM 12/10/38:"}) {
    text += std::string(start) + "\r\n...-Target-Sectors-Analyse:...\r\n...Kzar robs 5000 credits from Planet 12 in 3..."
                                 "\r\n...no deployed fighters desert, less than min. ...\r\n";
  }
  tools::RunLog log = tools::read_run_log_text(text);
  ASSERT_EQ(log.nights.size(), 3u);
  std::string svg = tools::history_svg(log);
  // The > and < around each date make it the whole text of an element, so a date inside a longer
  // text does not count.
  for (const char* date : {">2026-12-10<", ">2026-12-14<", ">2026-12-20<"}) EXPECT_TRUE(has(svg, date)) << date;
  // Past the background at 0: the strips, the three bars and the marks,
  // each within the plot (from 100 to 1160, less half a bar at the left).
  std::size_t rects = 0;
  // The search text is nine characters long, so at + 9 is where the number starts, and stod reads
  // up to the closing quote. This relies on the chart writing x as the first attribute of each
  // rect.
  for (std::size_t at = svg.find("<rect x=\""); at != std::string::npos; at = svg.find("<rect x=\"", at + 1)) {
    double x = std::stod(svg.substr(at + 9));
    if (x == 0) continue;
    ++rects;
    // 88 is the plot's left edge at 100 less 12, half a bar's width: a bar centred on the earliest
    // date starts there. An axis running from the first night in the log instead of the earliest
    // date would put marks outside these limits.
    EXPECT_GE(x, 88.0);
    EXPECT_LE(x, 1160.0);
  }
  // Makes sure the loop did find rectangles, at least the three bars; with none found, its range
  // checks would pass without testing anything.
  EXPECT_GE(rects, 3u);
}

}  // namespace
}  // namespace murvendi::testing
