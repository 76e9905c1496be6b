#include "support/fault_games.h"

#include "journal/journal_file.h"

namespace murvendi::testing {

namespace {

// Every target of a raid is worth far more than anything else in the
// universe, and the desertion needs only a handful of fighters at a rate of 1.
const char* const kFaultConfig =
    "LOWERLIMIT=1\r\n"
    "DESERTMINRATFIG=1\r\n"
    "DESERTMAXRATFIG=2\r\n"
    "DESERTDOUBCHANC=1.7\r\n";

constexpr std::uint16_t RAID_SECTOR = 10;
constexpr std::int32_t BIG_FIGHTERS = 50000000;
constexpr double BIG_CREDITS = 1e10;

void user(Game& g, std::size_t n, const char* name, std::uint8_t corp, std::uint8_t active, std::uint16_t location) {
  USERDATA& u = g.user(n);
  u.GAMENAME.set(name);
  u.BBSNAME.set(name);
  u.CORP = corp;
  u.ACTIVE = active;
  u.LOCATION = location;
}

PLANDATA& planet(Game& g, std::size_t n, const char* name, std::uint16_t owner, std::uint16_t location) {
  PLANDATA& p = g.planet(n);
  p.PLANNAME.set(name);
  p.OWNER = owner;
  p.LOCATION = location;
  p.ACTIVE = 1;
  return p;
}

// What every fault game shares: 20 sectors in a ring, home sector 1, three
// race ships (one inactive, two bound for home), corporation 1 with two
// active members and an inactive one, a player and a ship in the home
// sector, and a small group of corporation fighters in sector 15 that
// deserts.
FaultGame base(const char* name, std::vector<std::string> args) {
  FaultGame f;
  f.name = name;
  Game& g = f.game;
  g = basic_game(20);
  MURVDATA& m1 = g.murv(1);
  m1.DESTINATION = 1;
  MURVDATA& m2 = g.murv(2);
  m2.MURVNAME.set("Vrell Orth");
  m2.SHIPNAME.set("Night Moth");
  m2.LOCATION = 7;
  m2.DESTINATION = 1;
  m2.CORBOMITE = 990;
  MURVDATA& m3 = g.murv(3);
  m3.MURVNAME.set("Ghost of Tarn");
  m3.DESTINATION = 1;

  user(g, 1, "Ann Varga", 1, 1, 3);
  user(g, 2, "Bob Stroud", 1, 1, 4);
  user(g, 3, "Cyd Mora", 1, 0, 5);
  user(g, 4, "Dee Lanning", 2, 1, 1);

  SHIPDATA& s1 = g.ship(1);
  s1.SHIPNAME.set("Star Wanderer");
  s1.SHIPACTIVE = 1;
  s1.LOCATION = 1;
  s1.OWNER = 4;

  SECTDATA& d = g.sector(15);
  d.FIGHTERS = 500;
  d.FOWNER = corporation_code(1);
  d.FTYPE = F_TOLL;

  g.game_log = std::string("earlier game line\r\n\x1a");  // cut before the first line
  f.setup.args = std::move(args);
  f.setup.config_lines = kFaultConfig;
  f.setup.seed = 20261222u;
  f.expect_in_log = {"...fighters deserted to the Murvendi...", "...PersMsg (from 65532 to 1): \"~5Your deployed fighters in ~2",
                     "...PersMsg (from 65532 to 2): \"~5Your deployed fighters in ~2"};
  return f;
}

// Player 4 and ship 1 sit on the home planet, record p.
void visitors_on(FaultGame& f, std::uint16_t p) {
  f.game.user(4).ONPLANET = p;
  f.game.ship(1).ONPLANET = p;
  f.expect_in_log.push_back("...evicting Dee Lanning from Murvendal...");
  f.expect_in_log.push_back("...evicting ship 1 from Murvendal...");
}

}  // namespace

std::vector<FaultGame> fault_games() {
  std::vector<FaultGame> out;

  {  // Deployed fighters of a corporation; the home planet is rebuilt and moved.
    FaultGame f = base("DeployedFighters", {"!", "5"});
    Game& g = f.game;
    SECTDATA& s = g.sector(RAID_SECTOR);
    s.FIGHTERS = BIG_FIGHTERS;
    s.FOWNER = corporation_code(1);
    s.FTYPE = F_OFFENS;
    g.planet(1).PLANNAME.set("Old Rock");  // inactive: the free record
    planet(g, 2, "Ann's World", 1, 12);
    visitors_on(f, 1);
    f.expect_in_log.insert(f.expect_in_log.end(),
                           {" fighters from the deployed fighters in 10...",
                            "...Murvendal destroyed, creating new one (planet 1)...",
                            "...moving Murvendal from 1 to the new sector 5...",
                            "...moving other things to the new Murvendal-area...",
                            "...moving Murvendi to the new Murvendal-sector / changing their destination...",
                            "...PersMsg (from 65532 to 1): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~210",
                            "...PersMsg (from 65532 to 2): \"~2~jWARNING:~5 A Murvendi Probe entered sector ~210"});
    out.push_back(std::move(f));
  }

  {  // Fighters on two ships; the home planet stands at home, a player's
     // fighters there are confiscated.
    FaultGame f = base("ShipFighters", {"!"});
    Game& g = f.game;
    SHIPDATA& a = g.ship(2);
    a.SHIPNAME.set("Iron Gull");
    a.SHIPACTIVE = 1;
    a.LOCATION = RAID_SECTOR;
    a.FIGHTERS = 20000000;
    a.OWNER = corporation_code(1);
    SHIPDATA& b = g.ship(3);
    b.SHIPNAME.set("Low Tide");
    b.SHIPACTIVE = 1;
    b.LOCATION = RAID_SECTOR;
    b.FIGHTERS = 30000000;
    b.OWNER = 2;
    SHIPDATA& c = g.ship(4);
    c.SHIPNAME.set("Hulk");
    c.LOCATION = RAID_SECTOR;
    c.FIGHTERS = 40000000;
    PLANDATA& home = planet(g, 1, "Murvendal", M_MURVENDI, 1);
    home.CITLEVEL = 7;
    g.planet(2);  // free
    SECTDATA& h = g.sector(1);
    h.FIGHTERS = 100;
    h.FOWNER = 2;
    visitors_on(f, 1);
    f.expect_in_log.insert(f.expect_in_log.end(),
                           {" fighters from Ship 2 in 10...", " fighters from Ship 3 in 10...",
                            "...planet 1 identified as Murvendal...", "...confiscating Deployed-Fighters at Murvendal...",
                            "...PersMsg (from 65533 to 1): \"~1", "...PersMsg (from 65533 to 2): \"~1"});
    out.push_back(std::move(f));
  }

  {  // A corporation planet's fighters, with the announcement; the home
     // planet stands elsewhere in a player's hands and moves afterwards.
    FaultGame f = base("PlanetFighters", {"+", "!", "8"});
    Game& g = f.game;
    g.planet(1);  // free
    PLANDATA& home = planet(g, 2, "Murvendal", 1, 6);
    home.CITLEVEL = 2;
    PLANDATA& fort = planet(g, 3, "Fort Ash", corporation_code(1), RAID_SECTOR);
    fort.FIGHTERS = BIG_FIGHTERS;
    planet(g, 4, "Outpost", M_MURVENDI, 1);
    visitors_on(f, 2);
    f.expect_in_log.insert(f.expect_in_log.end(),
                           {"...sending First-Time-StartUp-Messages...", " fighters from Planet 3 in 10...",
                            "...returning Murvendal (2) from 6 to the Murvendi-sector 1...",
                            "...Murvendal was invaded, reinvading...", "...moving Murvendal from 1 to the new sector 8...",
                            "...PersMsg (from 65532 to 1): \"~5We detected ~1",
                            "...PersMsg (from 65532 to 2): \"~5We detected ~1"});
    out.push_back(std::move(f));
  }

  {  // A player's credits; the game log ends in an end-of-file mark; the
     // empty journal of an earlier night waits.
    FaultGame f = base("PlayerCredits", {"!"});
    Game& g = f.game;
    user(g, 5, "Eve Salto", 0, 1, RAID_SECTOR);
    g.user(5).CREDITS.set(BIG_CREDITS);
    planet(g, 1, "Ann's World", 1, 12);
    g.planet(2);  // free
    visitors_on(f, 2);
    g.game_log = std::string("earlier game line\r\n\x1a\x1a\x1a");
    f.journal_left = true;
    f.expect_in_log.insert(f.expect_in_log.end(), {" credits from Eve Salto in 10...",
                                                   "...Murvendal destroyed, creating new one (planet 2)..."});
    out.push_back(std::move(f));
  }

  {  // A corporation planet's credits; the run log ends in end-of-file marks;
     // the empty journal of an earlier night waits, under a second name too.
    FaultGame f = base("PlanetCredits", {"!"});
    Game& g = f.game;
    PLANDATA& vault = planet(g, 1, "Vault", corporation_code(1), RAID_SECTOR);
    vault.CITLEVEL = 1;
    vault.CREDITS = BIG_CREDITS;
    g.planet(2);  // free
    visitors_on(f, 2);
    f.run_log = "09:00:00 PM 12/20/38:\r\n...done.\r\n\r\n\x1a\x1a";
    f.journal_left = true;
    f.journal_linked = true;
    f.expect_in_log.insert(f.expect_in_log.end(),
                           {" credits from Planet 1 in 10...", "...Murvendal destroyed, creating new one (planet 2)...",
                            "...PersMsg (from 65532 to 1): \"~5We detected ~1",
                            "...PersMsg (from 65532 to 2): \"~5We detected ~1"});
    out.push_back(std::move(f));
  }
  return out;
}

void lay_out(const fs::path& root, const FaultGame& g) {
  write_game(game_dir(root), g.game);
  write_file(root / "MURVENDI.LOG", g.run_log);
  if (g.journal_left) write_file(game_dir(root) / JOURNAL_NAME, "");
  if (g.journal_linked) fs::create_hard_link(game_dir(root) / JOURNAL_NAME, game_dir(root) / "EARLIER.JNL");
}

Game soak_game() {
  Game g = basic_game(60);
  // A few chords across the ring, one way only.
  for (std::uint16_t s = 5; s <= 60; s += 11) g.sector(s).WARP3 = static_cast<std::uint16_t>((s + 29) % 60 + 1);
  const char* names[] = {"Kzar Tolvak", "Vrell Orth", "Ssith Amar", "Oru Denn", "Ghost of Tarn"};
  for (std::size_t i = 0; i < 5; ++i) {
    MURVDATA& m = g.murv(i + 1);
    m.MURVNAME.set(names[i]);
    m.SHIPNAME.set("Raider");
    m.LOCATION = static_cast<std::uint16_t>(i == 4 ? 0 : 1 + i * 13);
    m.DESTINATION = 1;
    m.CORBOMITE = static_cast<std::int32_t>(i * 200);
  }
  for (std::size_t n = 1; n <= 12; ++n) {
    USERDATA& u = g.user(n);
    u.GAMENAME.set("Trader " + std::to_string(n));
    u.ACTIVE = n != 7;
    u.CORP = static_cast<std::uint8_t>(n % 3);  // corporations 1 and 2, and loners
    u.LOCATION = static_cast<std::uint16_t>(1 + (n * 7) % 60);
    u.CREDITS.set(static_cast<double>(n) * 3000000.0);
  }
  for (std::size_t n = 1; n <= 10; ++n) {
    SHIPDATA& s = g.ship(n);
    s.SHIPNAME.set("Ship " + std::to_string(n));
    s.SHIPACTIVE = n != 4;
    s.LOCATION = static_cast<std::uint16_t>(1 + (n * 11) % 60);
    s.OWNER = static_cast<std::uint16_t>(n % 4 == 0 ? corporation_code(2) : n);
    s.FIGHTERS = static_cast<std::int32_t>(n * 20000);
  }
  PLANDATA& home = g.planet(1);
  home.PLANNAME.set("Murvendal");
  home.ACTIVE = 1;
  home.LOCATION = 1;
  home.OWNER = M_MURVENDI;
  home.CITLEVEL = 7;
  for (std::size_t n = 2; n <= 15; ++n) {
    PLANDATA& p = g.planet(n);
    p.PLANNAME.set("World " + std::to_string(n));
    p.ACTIVE = n != 9 && n != 14;  // two free records
    p.LOCATION = static_cast<std::uint16_t>(1 + (n * 17) % 60);
    p.OWNER = static_cast<std::uint16_t>(n % 5 == 0 ? corporation_code(1) : n % 12 + 1);
    p.CITLEVEL = static_cast<std::uint8_t>(n % 4);
    p.FIGHTERS = static_cast<std::int32_t>(n * 15000);
    p.CREDITS = static_cast<double>(n) * 2500000.0;
  }
  for (std::uint16_t s = 3; s <= 60; s += 4) {
    SECTDATA& d = g.sector(s);
    d.FIGHTERS = static_cast<std::int32_t>(s * 1000);
    d.FOWNER = static_cast<std::uint16_t>(s % 8 == 3 ? corporation_code(1) : s % 12 + 1);
    d.NAVHAZ = static_cast<std::uint8_t>(s % 101);
  }
  return g;
}

std::string soak_config() {
  return "LOWERLIMIT=1000000\r\n"
         "DESERTMINRATFIG=1000\r\n"
         "DESERTMAXRATFIG=400000\r\n"
         "INCRNAVHAZ=9\r\n";
}

}  // namespace murvendi::testing
