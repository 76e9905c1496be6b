// The home sector: its hazard grows within 0..100, players' fighters there
// are confiscated with a message, the race's are topped up, visitors are set
// down from the planet, and a move carries everything over to the new home.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "homeworld/murvendal.h"
#include "support/changes.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "support/log_lines.h"
#include "support/surveyed_run.h"

namespace murvendi::testing {
namespace {

// Checks what CHECK_MURVENDAL does to the home sector, mostly by building a game, writing it to
// disk, running the check and comparing before and after as a list of changed fields. Because the
// whole list is compared, a field that changes unexpectedly fails a test just as a missing change
// does. Most tests call the check directly through DirectRun; two run it with and without a survey
// and demand equal results, and the large move test runs a whole night. The file names below are
// the first argument of change(), so they must match what changed_fields prints.
constexpr const char* CFIG = "QXCFIG.DAT";
constexpr const char* USER = "QXUSER.DAT";
constexpr const char* SHIP = "QXSHIP.DAT";
constexpr const char* SECT = "QXSECT.DAT";
constexpr const char* PLAN = "QXPLAN.DAT";
constexpr const char* MURV = "MURVENDI.DAT";
// Serves both as test data and as expected result: a move writes this text into NEBULA around the
// new home and blanks it around the old one.
constexpr const char* MARK = "The Murvendi Empire";

TEST(HomeSector, HazardGrowsTowardsItsSettlingValueAndStaysWithin100) {
  struct Case {
    std::uint8_t stored;
    std::uint16_t growth;
    std::uint8_t grown;
  };
  // With growth 7 the step shrinks as the hazard rises: 0 to 8 adds 8, 8 to 15 adds 7, 15 to 21
  // adds 6, and at 88 nothing is added. With growth 0 an empty sector still gets 1 and then stays
  // there. A stored value above 100 comes back as 100 whatever the growth.
  const Case cases[] = {
      {0, 7, 8},    {8, 7, 15},   {15, 7, 21},  {21, 7, 27}, {88, 7, 88},
      {0, 0, 1},    {1, 0, 1},    {50, 0, 50},
      // The largest growth would make 0 into 101; a stored 150 would break the subtraction.
      {0, 100, 100}, {99, 100, 100}, {100, 100, 100}, {150, 7, 100}, {255, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " with growth " + std::to_string(c.growth));
    DirectRun d;
    d.run.cfg.MURVENDALNAHARA = c.growth;
    Game g = home_game();
    guarded_home_sector(g, 1);
    // Must follow guarded_home_sector, so that the hazard of this case is the one written whatever
    // the helper puts in the sector.
    g.sector(1).NAVHAZ = c.stored;
    g.planet(1) = settled_home("Murvendal", 1);
    d.write(g);
    CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0},
                    d.run.options.MURVSEK);
    std::vector<std::string> expected;
    // The comparison lists only fields that differ, so rows such as 88 or 50, where the hazard has
    // settled, must expect no NAVHAZ entry at all.
    if (c.stored != c.grown) expected.push_back(change(SECT, 1, "NAVHAZ", c.stored, c.grown));
    EXPECT_EQ(changed_fields(g, d.read()), join(expected, stamped(1)));
  }
}

TEST(HomeSector, PlayersFightersAreConfiscatedAndEveryGroupBecomesTheRacesAndIsToppedUp) {
  const std::uint16_t corp1 = corporation_code(1);
  struct Case {
    const char* what;
    std::uint16_t owner;
    std::int32_t fighters;
    std::vector<std::uint16_t> told;
  };
  // The last column lists who gets a message, not whose fighters change hands. Mercenaries and a
  // player's empty group produce no message, yet their sector still ends up owned by the race and
  // filled to the target.
  const std::vector<Case> cases = {
      {"a player's group", 2, 1000, {2}},
      {"a corporation's group: its active members", corp1, 1000, {2, 3}},
      {"mercenaries are left alone like the race", M_MERCENARY, 1000, {}},
      {"the race's own", M_MURVENDI, 0, {}},
      {"no fighters, nothing to confiscate", 2, 0, {}},
      {"more than the target: the count stays", 2, 900000, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The seed fixes the random draws and with them the exact fighter target below. An extra draw
    // before the sector's own, or another order of draws, would shift that target.
    DirectRun d(31337);
    d.run.cfg.MURVENDALFISTYP = F_OFFENS;
    Game g = home_game();
    g.planet(1) = settled_home("Murvendal", 1);
    // At 88 the hazard no longer grows, as the table in the hazard test shows for growth 7, so no
    // NAVHAZ entry gets in among the fighter changes.
    g.sector(1).NAVHAZ = 88;
    g.sector(1).FOWNER = c.owner;
    g.sector(1).FIGHTERS = c.fighters;
    // Players 2 and 3 are active members of corporation 1. Player 4 is in it but inactive, and
    // player 5 is active but in corporation 2, so the corporation row fails if either condition is
    // dropped: it expects exactly 2 and 3.
    for (std::uint16_t n = 2; n <= 5; ++n) {
      g.user(n).GAMENAME.set("Player " + std::to_string(n));
      g.user(n).ACTIVE = n == 4 ? 0 : 1;
      g.user(n).CORP = n == 5 ? 2 : 1;
    }
    d.write(g);

    // After the planet's four stocks, seed 31337 draws 0.79624 for the
    // sector (support/seeds.h): 807,500 + 85,000 x 0.79624 fighters.
    const std::int32_t target = 875180;
    CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0},
                    d.run.options.MURVSEK);

    Game after = d.read();
    // Topping up never lowers a count: 1,000 rises to 875,180, while 900,000 stays. That last
    // figure lies above 892,500, the target's upper end for a draw of 1, so it would stay with
    // other seeds too.
    std::int32_t fighters = c.fighters > target ? c.fighters : target;
    std::vector<std::string> expected;
    // The entries must be appended in the order changed_fields reports them, since the vectors are
    // compared element by element. FTYPE changes in each row, even where the race already owns the
    // group, because the configured type replaces the stored 0.
    if (c.fighters != fighters) expected.push_back(change(SECT, 1, "FIGHTERS", c.fighters, fighters));
    if (c.owner != M_MURVENDI) expected.push_back(change(SECT, 1, "FOWNER", c.owner, 65535));
    expected.push_back(change(SECT, 1, "FTYPE", 0, 2));
    expected = join(expected, stamped(1));
    for (std::size_t i = 0; i < c.told.size(); ++i) expected.push_back("QXSMF.DAT " + std::to_string(i) + " added");
    EXPECT_EQ(changed_fields(g, after), expected);

    // The 1 in ~21~5 is the sector number, standing between the same ~2 and ~5 that enclose the
    // planet's name.
    const std::string text = "~5We confiscated your deployed fighters in ~21~5 at ~2Murvendal~5!";
    // An assertion rather than an expectation: it ends the test on a wrong count, before the loop
    // could index past the messages.
    ASSERT_EQ(after.messages.size(), c.told.size());
    for (std::size_t i = 0; i < c.told.size(); ++i) {
      PMESSDATA m = after.messages[i];
      // The braces hand EXPECT_EQ a plain 16-bit copy instead of a reference to the record's own
      // field.
      EXPECT_EQ(std::uint16_t{m.TTO}, c.told[i]);
      EXPECT_EQ(std::uint16_t{m.TFROM}, M_MURVENDI);
      EXPECT_EQ(m.MESSAGE.str(), text);
      EXPECT_EQ(m.TIME.str(), "03:15:42 AM");
      EXPECT_EQ(m.DATE.str(), "12/22/38");
    }
    // The log line is tied to there being someone to tell: it must be absent for mercenaries, for
    // the race and for an empty group.
    EXPECT_EQ(has_line(d.log(), "...confiscating Deployed-Fighters at Murvendal..."), !c.told.empty());
  }
}

// After a raid, a corporation whose fighters are confiscated is told through
// the members its survey noted and the players rewritten since: one who
// joined since hears of it, one who left does not, as the scan finds them.
TEST(HomeSector, AfterARaidTheConfiscationReachesTheMembersAScanFinds) {
  Game g = home_game();
  g.planet(1) = settled_home("Murvendal", 1);
  g.sector(1).FOWNER = corporation_code(1);
  g.sector(1).FIGHTERS = 1000;
  for (std::uint16_t n = 2; n <= 4; ++n) g.user(n).CORP = n == 4 ? 2 : 1;
  // The first callback rewrites players after the survey was taken, so the survey still has 3 in
  // corporation 1 and 4 in corporation 2 when the second callback runs the check. Going by the
  // survey alone would tell 2 and 3 instead of 2 and 4.
  SurveyedAndScanned runs = surveyed_and_scanned(
      g,
      [](const murvendi::Game& game) {
        rewrite_record<USERDATA>(game, 3, [](USERDATA& p) { p.CORP = 2; });
        rewrite_record<USERDATA>(game, 4, [](USERDATA& p) { p.CORP = 1; });
      },
      [](murvendi::Night& n, const SurveyedLocations* surveyed) {
        CHECK_MURVENDAL(n.game, n.cfg, n.log, n.rng, Loot{"Vrask Thul", T_NONE, 0.0}, n.options.MURVSEK, surveyed);
      });
  EXPECT_EQ(message_recipients(runs.after[0]), (std::vector<std::uint16_t>{2, 4}));
  // Compares the two finished games with each other, not with the start: the survey is a shortcut
  // and must give the same records and the same log as the scan.
  EXPECT_TRUE(changed_fields(runs.after[1], runs.after[0]).empty());
  EXPECT_EQ(runs.logs[0], runs.logs[1]);
}

TEST(HomeSector, VisitorsOnTheHomePlanetAreSetDownPlayersWithAMessage) {
  DirectRun d;
  Game g = home_game();
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Rock", 1);
  g.planet(2) = settled_home("Moon", 1);
  g.planet(3) = settled_home("Murvendal", 1);
  // Used for players and ships alike; ships leave the name empty. Eviction needs three things at
  // once: active, in the home sector, and on the home planet's number. Each row that is not
  // evicted fails exactly one of them, so dropping a condition would evict one visitor too many.
  struct Visitor {
    std::uint16_t n;
    const char* name;
    std::uint8_t active;
    std::uint16_t location, onplanet;
  };
  const Visitor players[] = {
      {2, "Ann", 1, 1, 3},    // evicted
      {3, "Bob", 1, 4, 3},    // elsewhere
      {4, "Cid", 0, 1, 3},    // not playing any more
      {5, "Dee", 1, 1, 2},    // on another planet of the sector
      {6, "Eve", 1, 1, 3},    // evicted
  };
  for (const Visitor& v : players) {
    USERDATA& u = g.user(v.n);
    u.GAMENAME.set(v.name);
    u.ACTIVE = v.active;
    u.LOCATION = v.location;
    u.ONPLANET = v.onplanet;
  }
  const Visitor ships[] = {
      {1, "", 1, 1, 3},  // evicted
      {2, "", 0, 1, 3},
      {3, "", 1, 2, 3},
      {4, "", 1, 1, 0},
      {5, "", 1, 1, 3},  // evicted
  };
  for (const Visitor& v : ships) {
    SHIPDATA& s = g.ship(v.n);
    s.SHIPACTIVE = v.active;
    s.LOCATION = v.location;
    s.ONPLANET = v.onplanet;
  }
  d.write(g);
  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0}, d.run.options.MURVSEK);

  Game after = d.read();
  // Four visitors are set down but only two messages are added, since ships get none. LOCATION
  // does not appear, so those evicted stay in the sector.
  EXPECT_EQ(changed_fields(g, after),
            join({change(USER, 2, "ONPLANET", 3, 0), change(USER, 6, "ONPLANET", 3, 0), change(SHIP, 1, "ONPLANET", 3, 0),
                  change(SHIP, 5, "ONPLANET", 3, 0)},
                 join(stamped(3), {"QXSMF.DAT 0 added", "QXSMF.DAT 1 added"})));
  // Comparing the whole log also fixes the order: players before ships, each in ascending number,
  // with a player's message straight after the eviction.
  EXPECT_EQ(d.log(), (std::vector<std::string>{
                         "...planet 3 identified as Murvendal...",
                         "...resetting Murvendal-defense...",
                         "...evicting Ann from Murvendal...",
                         "...PersMsg (from 65535 to 2): \"~5We evict you from our planet ~2Murvendal~5!\"...",
                         "...evicting Eve from Murvendal...",
                         "...PersMsg (from 65535 to 6): \"~5We evict you from our planet ~2Murvendal~5!\"...",
                         "...evicting ship 1 from Murvendal...",
                         "...evicting ship 5 from Murvendal...",
                     }));
  ASSERT_EQ(after.messages.size(), 2u);
  PMESSDATA m0 = after.messages[0], m1 = after.messages[1];
  EXPECT_EQ(std::uint16_t{m0.TTO}, 2);
  EXPECT_EQ(std::uint16_t{m1.TTO}, 6);
  EXPECT_EQ(std::uint16_t{m0.TFROM}, M_MURVENDI);
  EXPECT_EQ(m0.MESSAGE.str(), "~5We evict you from our planet ~2Murvendal~5!");
}

// After a raid, visitors are looked for among the records its survey found
// in the home sector and those the night has rewritten since: one who has
// come since is set down, one who has left is not, as a scan would find.
TEST(HomeSector, VisitorsComeFromTheSurveyAndFromTheRecordsRewrittenSince) {
  Game g = home_game();
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Rock", 1);
  g.planet(3) = settled_home("Murvendal", 1);
  // Generic so that one helper serves both player and ship records. Everyone gets planet 3 from
  // the start, which leaves the sector as the only thing that decides who is evicted.
  auto visit = [](auto& r, std::uint16_t location) {
    r.LOCATION = location;
    r.ONPLANET = 3;
  };
  for (std::size_t n : {2u, 3u, 6u}) g.user(n).ACTIVE = 1;
  g.user(2).GAMENAME.set("Ann");
  g.user(3).GAMENAME.set("Bob");
  g.user(6).GAMENAME.set("Eve");
  visit(g.user(2), 1);  // there throughout
  visit(g.user(3), 4);  // comes after the survey
  visit(g.user(6), 1);  // leaves after the survey
  for (std::size_t n : {1u, 3u}) g.ship(n).SHIPACTIVE = 1;
  visit(g.ship(1), 1);
  visit(g.ship(3), 2);  // comes after the survey

  // The same night twice: with the survey, and on its own, scanning.
  SurveyedAndScanned runs = surveyed_and_scanned(
      g,
      [](const murvendi::Game& game) {
        // Only LOCATION is rewritten. Eve therefore still has planet 3 in her record after leaving
        // for sector 4, and the expected 3 further down shows that she was passed over.
        rewrite_record<USERDATA>(game, 3, [](USERDATA& bob) { bob.LOCATION = 1; });
        rewrite_record<USERDATA>(game, 6, [](USERDATA& eve) { eve.LOCATION = 4; });
        rewrite_record<SHIPDATA>(game, 3, [](SHIPDATA& ship) { ship.LOCATION = 1; });
      },
      [](murvendi::Night& n, const SurveyedLocations* surveyed) {
        CHECK_MURVENDAL(n.game, n.cfg, n.log, n.rng, Loot{"Vrask Thul", T_NONE, 0.0}, n.options.MURVSEK, surveyed);
      });
  std::vector<Game>& after = runs.after;
  EXPECT_TRUE(changed_fields(after[1], after[0]).empty());
  EXPECT_EQ(runs.logs[0], runs.logs[1]);
  EXPECT_EQ(std::uint16_t{after[0].user(2).ONPLANET}, 0);
  EXPECT_EQ(std::uint16_t{after[0].user(3).ONPLANET}, 0);
  EXPECT_EQ(std::uint16_t{after[0].user(6).ONPLANET}, 3);
  EXPECT_EQ(std::uint16_t{after[0].ship(1).ONPLANET}, 0);
  EXPECT_EQ(std::uint16_t{after[0].ship(3).ONPLANET}, 0);
}

// ---- The move ----

TEST(HomeSector, MoveCarriesTheHomeWorldOverToTheNewSector) {
  TempDir root;
  Game g = home_game(12);
  // Old home 1, new home 6. 7 and 6 lead to each other, 6 leads to 8, 9
  // leads to 6; 1, 2, 10 and 12 carry the mark of the old area.
  const std::initializer_list<std::uint16_t> warps[13] = {
      {}, {2, 12}, {1, 3}, {2, 4}, {3, 5}, {4}, {7, 8}, {6, 8}, {9}, {6, 10}, {9, 11}, {10, 12}, {11, 1}};
  for (std::uint16_t s = 1; s <= 12; ++s) set_warps(g.sector(s), warps[s]);
  SECTDATA& old_home = g.sector(1);
  old_home.NEBULA.set(MARK);
  old_home.BEACON.set("Keep out");
  old_home.NAVHAZ = 40;
  // High enough that the top-up leaves it alone, so the count arriving in sector 6 is exactly the
  // one carried over and does not depend on a random draw.
  old_home.FIGHTERS = 900000;
  old_home.FOWNER = M_MURVENDI;
  // The fighter type is not carried over: the old home holds 1 and the new one 2, yet sector 6 is
  // expected to end at 0.
  old_home.FTYPE = F_TOLL;
  old_home.AMINES = 5;
  old_home.LMINES = 7;
  // The mines move only because the race owns them; the next test covers another owner.
  old_home.MOWNER = M_MURVENDI;
  old_home.TOLLCREDITS.set(1234.5);
  old_home.PORTNUM = 3;
  // A move that blanked the whole record of the old home, rather than field by field, would wipe
  // these bytes and fail the comparison.
  old_home.NULL1[2] = 0x11;
  old_home.NULL2[4] = 0x22;
  g.sector(2).NEBULA.set(MARK);
  // Sector 2 loses its mark but keeps this beacon, unlike the old home, which loses both; hence no
  // BEACON entry for it below.
  g.sector(2).BEACON.set("b2");
  SECTDATA& new_home = g.sector(6);
  new_home.NEBULA.set("Nowhere");
  new_home.BEACON.set("Hi");
  new_home.NAVHAZ = 3;
  new_home.FIGHTERS = 50;
  // Player 2's 50 fighters are replaced by the 900,000 carried over. Neither the log nor the
  // messages below expect a confiscation for them.
  new_home.FOWNER = 2;
  new_home.FTYPE = F_OFFENS;
  new_home.AMINES = 9;
  new_home.LMINES = 8;
  new_home.MOWNER = 4;
  new_home.TOLLCREDITS.set(99);
  new_home.PORTNUM = 8;
  g.sector(7).NEBULA.set(MARK);
  g.sector(7).BEACON.set("b7");
  g.sector(8).NEBULA.set("Old Nebula");
  g.sector(8).BEACON.set("b8");
  g.sector(9).NEBULA.set("Far");
  g.sector(9).BEACON.set("b9");
  g.sector(10).NEBULA.set(MARK);
  g.sector(12).NEBULA.set(MARK);
  g.config.MAXSECTORS = 12;

  g.planet(1) = settled_home("Murvendal", 1);
  g.planet(2) = settled_home("Outpost", 1);           // the race's: moves along
  g.planet(3) = settled_home("Colony", 1);            // a player's: stays
  g.planet(3).OWNER = 2;
  g.planet(4) = settled_home("Ruin", 1);              // gone: stays
  g.planet(4).ACTIVE = 0;
  g.planet(5) = settled_home("Far Base", 4);          // elsewhere: stays

  g.user(2).GAMENAME.set("Visitor");
  g.user(2).ACTIVE = 1;
  // The visitor stays in sector 1 while the planet goes to 6, so visitors have to be matched
  // against the old sector even though their eviction is logged after the move.
  g.user(2).LOCATION = 1;
  g.user(2).ONPLANET = 1;
  g.ship(1).SHIPACTIVE = 1;
  g.ship(1).LOCATION = 1;
  g.ship(1).ONPLANET = 1;

  struct Murv {
    std::uint16_t location, destination;
  };
  // Entry 0 is a filler. Location and destination are replaced separately wherever they equal 1:
  // entry 3 changes both, entry 4 neither. Entry 5 is the inactive one at location 0, and its
  // destination is changed all the same.
  const Murv murvs[6] = {{0, 0}, {1, 0}, {4, 1}, {1, 1}, {5, 5}, {0, 1}};
  for (std::uint16_t n = 1; n <= 5; ++n) {
    MURVDATA& m = g.murv(n);
    m.MURVNAME.set("Captain " + std::to_string(n));
    m.LOCATION = murvs[n].location;
    m.DESTINATION = murvs[n].destination;
  }
  write_game(game_dir(root.path()), g);

  NightSetup night = quiet_night();
  // The new sector comes in as a program argument here, while the next test sets the option
  // directly.
  night.args = {"6"};
  NightResult r = run_night_in(root.path(), night);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, "...nothing to steal today...", "...done."),
            (std::vector<std::string>{
                "...nothing to steal today...",
                "...-Murvendi-Analyse: 4 aktive, 1 inactiv...",
                "...planet 1 identified as Murvendal...",
                "...resetting Murvendal-defense...",
                "...moving Murvendal from 1 to the new sector 6...",
                "...moving other things to the new Murvendal-area...",
                "...evicting Visitor from Murvendal...",
                "...PersMsg (from 65535 to 2): \"~5We evict you from our planet ~2Murvendal~5!\"...",
                "...evicting ship 1 from Murvendal...",
                "...moving Murvendi to the new Murvendal-sector / changing their destination...",
                "...-deployed-fighters-analyse (targets, 0 fighters):...",
                "...no deployed fighters desert, less than min. ...",
            }));

  // Marks go by direct warps in either direction: 7, 8 and 9 touch sector 6, while 10 reaches it
  // only through 9 and loses its mark.
  EXPECT_EQ(changed_fields(g, read_game(game_dir(root.path()))),
            night_changes({
                change(CFIG, 0, "MURVENDAL", 1, 6),
                change(USER, 2, "ONPLANET", 1, 0),
                change(SHIP, 1, "ONPLANET", 1, 0),
                // The old home is left bare and unmarked; its port and
                // unknown bytes stay.
                change(SECT, 1, "NEBULA", MARK, ""),
                change(SECT, 1, "BEACON", "Keep out", ""),
                change(SECT, 1, "NAVHAZ", 40, 0),
                change(SECT, 1, "FIGHTERS", 900000, 0),
                change(SECT, 1, "FOWNER", 65535, 0),
                change(SECT, 1, "AMINES", 5, 0),
                change(SECT, 1, "LMINES", 7, 0),
                change(SECT, 1, "MOWNER", 65535, 0),
                change(SECT, 1, "FTYPE", 1, 0),
                change(SECT, 1, "TOLLCREDITS", 1234.5, 0.0),
                change(SECT, 2, "NEBULA", MARK, ""),
                // The new home holds all of it, hazard grown from 40 to 44.
                change(SECT, 6, "NEBULA", "Nowhere", MARK),
                change(SECT, 6, "BEACON", "Hi", "No Trespassing Hooman"),
                change(SECT, 6, "NAVHAZ", 3, 44),
                change(SECT, 6, "FIGHTERS", 50, 900000),
                change(SECT, 6, "FOWNER", 2, 65535),
                change(SECT, 6, "AMINES", 9, 5),
                change(SECT, 6, "LMINES", 8, 7),
                change(SECT, 6, "MOWNER", 4, 65535),
                change(SECT, 6, "FTYPE", 2, 0),
                change(SECT, 6, "TOLLCREDITS", 99.0, 1234.5),
                change(SECT, 7, "BEACON", "b7", ""),             // both ways: marked, no beacon
                change(SECT, 8, "NEBULA", "Old Nebula", MARK),   // reached from the new home: beacon kept
                change(SECT, 9, "NEBULA", "Far", MARK),          // leads into it: beacon gone
                change(SECT, 9, "BEACON", "b9", ""),
                change(SECT, 10, "NEBULA", MARK, ""),
                change(SECT, 12, "NEBULA", MARK, ""),
                change(PLAN, 1, "DATE", 0, TODAY),
                change(PLAN, 1, "TIME", 0, NOW),
                change(PLAN, 1, "LOCATION", 1, 6),
                change(PLAN, 2, "LOCATION", 1, 6),
                change(MURV, 1, "LOCATION", 1, 6),
                change(MURV, 2, "DESTINATION", 1, 6),
                change(MURV, 3, "LOCATION", 1, 6),
                change(MURV, 3, "DESTINATION", 1, 6),
                change(MURV, 5, "DESTINATION", 1, 6),
                "QXSMF.DAT 0 added",
            }));
}

TEST(HomeSector, MoveLeavesAnotherOwnersMinesAndTheNewSectorKeepsItsOwn) {
  DirectRun d;
  d.run.options.MURVSEK = 6;
  Game g = home_game(10);  // a ring: 5 and 7 are the new home's neighbours both ways
  SECTDATA& old_home = g.sector(1);
  old_home.NAVHAZ = 20;
  old_home.FIGHTERS = 900000;
  old_home.FOWNER = M_MURVENDI;
  old_home.AMINES = 5;
  old_home.LMINES = 7;
  // Owner 3 is not the race, so these 5 and 7 mines stay in sector 1, and the 9 and 8 of owner 4
  // stay in sector 6. The expected list has no AMINES, LMINES or MOWNER entry for either sector,
  // although hazard and fighters do move.
  old_home.MOWNER = 3;
  SECTDATA& new_home = g.sector(6);
  new_home.AMINES = 9;
  new_home.LMINES = 8;
  new_home.MOWNER = 4;
  g.planet(1) = settled_home("Murvendal", 1);
  d.write(g);
  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0}, d.run.options.MURVSEK);

  EXPECT_EQ(changed_fields(g, d.read()),
            (std::vector<std::string>{
                change(CFIG, 0, "MURVENDAL", 1, 6),
                change(SECT, 1, "NAVHAZ", 20, 0),
                change(SECT, 1, "FIGHTERS", 900000, 0),
                change(SECT, 1, "FOWNER", 65535, 0),
                change(SECT, 5, "NEBULA", "", MARK),
                change(SECT, 6, "NEBULA", "", MARK),
                change(SECT, 6, "BEACON", "", "No Trespassing Hooman"),
                change(SECT, 6, "NAVHAZ", 0, 26),
                change(SECT, 6, "FIGHTERS", 0, 900000),
                change(SECT, 6, "FOWNER", 0, 65535),
                change(SECT, 7, "NEBULA", "", MARK),
                change(PLAN, 1, "DATE", 0, TODAY),
                change(PLAN, 1, "TIME", 0, NOW),
                change(PLAN, 1, "LOCATION", 1, 6),
                change(MURV, 1, "LOCATION", 1, 6),
            }));
}

TEST(HomeSector, NoMoveWithoutARequest) {
  DirectRun d;
  Game g = home_game(10);
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Murvendal", 1);
  // This planet and the destination set below are things a move would rewrite. With MURVSEK left
  // at its default both must stay, and no sector may receive the mark, so only the stamp on planet
  // 1 remains.
  g.planet(2) = settled_home("Outpost", 1);
  g.murv(1).DESTINATION = 1;
  d.write(g);
  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0}, d.run.options.MURVSEK);
  EXPECT_EQ(changed_fields(g, d.read()), stamped(1));
}

}  // namespace
}  // namespace murvendi::testing
