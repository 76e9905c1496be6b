/*
 * Builds a whole game in memory from one seeded random generator, then turns its records into file
 * images and writes them to a directory. make_sample_game checks the options and runs the stages
 * of a Builder in a fixed order, since later stages read what earlier ones left: sectors copy the
 * warp graph, ships copy their players' places, planets take creators from the player names. The
 * stages share one generator, so adding, dropping or moving a single draw changes what a seed
 * gives from that point on. Vectors of records are indexed by the game's own numbers, with a
 * zeroed record 0 in front.
 */
#include "gamefiles/sample_game.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/path.h"
#include "gamefiles/splitmix64.h"
#include "text/clock.h"

namespace murvendi::tools {
namespace {

namespace fs = std::filesystem;

// The length and order of these name tables are part of what a seed produces: pick() draws an
// index below the length, so adding or moving an entry changes existing samples.
constexpr const char* kFirstNames[] = {
    "Ana",    "Boris",  "Cleo",   "Dmitri", "Edda",  "Farid", "Greta", "Hiro",  "Ines",   "Jonas",
    "Kira",   "Lars",   "Mara",   "Niko",   "Olga",  "Pavel", "Quinn", "Rosa",  "Sven",   "Tara",
    "Ulrich", "Vera",   "Wendel", "Xenia",  "Yusuf", "Zora",  "Milo",  "Petra", "Roland", "Selma",
};
constexpr const char* kLastNames[] = {
    "Voss",   "Kettle",    "Marlow", "Ivanov",  "Brandt", "Okafor", "Lindqvist", "Sato",    "Duarte", "Falk",
    "Moreau", "Halvorsen", "Quist",  "Reyes",   "Stahl",  "Tanaka", "Ubl",       "Varga",   "Wolff",  "Yilmaz",
    "Zeller", "Corvin",    "Drake",  "Everett", "Graves", "Hale",   "Keane",     "Lockhart", "Nash",  "Orr",
};
constexpr const char* kShipNames[] = {
    "Merchant Queen", "Star Runner",  "Iron Mule",    "Lucky Strike", "Night Heron",   "Cargo Cult",
    "Silver Fox",     "Red Baron",    "Deep Pockets", "Wanderer",     "Stubborn Goat", "Comet Tail",
    "Black Pearl",    "Dust Devil",   "Old Faithful", "Far Horizon",  "Trade Wind",    "Gold Digger",
    "Sea of Stars",   "Rusty Bucket", "Swift Profit", "Morning Glory", "Lone Ranger",  "Blue Moon",
};
constexpr const char* kPlanetNames[] = {
    "Arcadia", "Boreas",  "Calyx",   "Dorado",  "Elysium", "Fornax", "Gaia",    "Helios", "Icarus",  "Juno",
    "Kepler",  "Lyra",    "Meridian", "Nereid", "Orion",   "Pyxis",  "Quasar",  "Rhea",   "Solace",  "Tethys",
    "Umbra",   "Vesta",   "Wyvern",  "Xanadu",  "Ymir",    "Zephyr", "Avalon",  "Bastion", "Cinder", "Drift",
    "Ember",   "Frost",   "Garnet",  "Haven",   "Iris",    "Jade",   "Kestrel", "Lumen",  "Mistral", "Nova",
};
constexpr const char* kPlanetSuffixes[] = {"", "", "", " Prime", " II", " III", " IV", " Minor", " Major", " Outpost"};
constexpr const char* kNebulae[] = {
    "The Crab Nebula", "Orion's Veil",   "The Dust Sea",  "Serpent's Coil", "The Lantern Cloud", "Widow's Web",
    "The Cinder Fog", "Pilgrim's Haze", "The Iron Mist", "Sable Drift",    "The Glass Storm",   "Halcyon Reach",
};
constexpr const char* kBeacons[] = {
    "Keep out!",       "Toll road ahead", "Trade here, live long", "Private property", "Welcome, traders",
    "Turn back now",   "Fuel ahead",      "Mines! Go around",      "No refunds",       "Here be dragons",
};
// Lower-case ASCII only, because race_word raises the first letter of a word by plain arithmetic.
constexpr const char* kRaceSyllables[] = {
    "kz", "ar", "tol", "vak", "zor", "ith", "ul", "mar", "dra", "keth", "vos", "xan", "or", "il", "thar", "gul", "ren", "yss",
};
constexpr const char* kRaceShipNames[] = {
    "Shadow",      "Void Talon",    "Black Comet",   "Silent Claw",  "Ember Wraith",
    "Night Spire", "Hollow Star",   "Iron Maw",      "Pale Reaver",  "Dread Lantern",
    "Star Eater",  "Harbinger of the Last Sun",       "Grim Tide",    "Ashen Wing",
};

constexpr const char* kEmpire = "The Murvendi Empire";
constexpr const char* kHomeBeacon = "No Trespassing Hooman";
constexpr const char* kHomePlanet = "Murvendal";

// N is deduced from the array, so the bound of the draw follows the table by itself. Takes one
// bounded draw.
template <std::size_t N>
const char* pick(SplitMix64& rng, const char* const (&list)[N]) {
  return list[rng.below(N)];
}

// Kinds that every sample large enough shows at least once: the first draws
// take them, in random order, before chance decides the rest.
struct Showcase {
  // The kinds still owed. A value listed twice would be handed out twice.
  std::vector<int> left;
  // Hands out a random owed kind and strikes it off; once none is left, drawn comes back unchanged
  // and no draw is made here. With {0, 1, 2} left and index 1, it returns 1 and keeps {0, 2}.
  // Callers work out drawn beforehand, so those draws are spent even when the result is set aside.
  int next(SplitMix64& rng, int drawn) {
    if (left.empty()) return drawn;
    std::size_t i = rng.index(left.size());
    int kind = left[i];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    return kind;
  }
};

// These three narrow silently, as u8(300) would give 44, so the range of the draw has to fit the
// field it fills.
std::uint8_t u8(std::uint64_t v) { return static_cast<std::uint8_t>(v); }
std::uint16_t u16(std::uint64_t v) { return static_cast<std::uint16_t>(v); }
std::int32_t i32(std::uint64_t v) { return static_cast<std::int32_t>(v); }

struct Builder {
  // A reference, not a copy: the options must outlive the Builder.
  const SampleOptions& o;
  SplitMix64 rng;
  SampleGame g;
  std::uint16_t n = 0;     // sectors
  std::uint16_t home = 1;  // the race's home sector
  std::uint16_t start_day = 0;
  // Indexed by sector number, with entry 0 left empty. Holds at most six warps a sector, which
  // sectors() relies on when it fills the six WARP fields.
  std::vector<std::vector<std::uint16_t>> warps;       // out-warps of each sector
  // Active planets only. planets() fills it, and the home planet is added at the end of
  // race_ships().
  std::vector<std::vector<std::uint16_t>> planets_in;  // planets standing in each sector

  explicit Builder(const SampleOptions& opt) : o(opt) { rng.state = opt.seed; }

  // Looks in one direction only: a warp from a to b says nothing about the way back.
  bool linked(std::uint16_t a, std::uint16_t b) const {
    return std::find(warps[a].begin(), warps[a].end(), b) != warps[a].end();
  }
  // A one-way warp in either direction is enough to count as a neighbour.
  bool neighbour_of_home(std::uint16_t s) const { return s != home && (linked(s, home) || linked(home, s)); }
  std::uint16_t any_sector() { return u16(rng.between(1, n)); }
  // Draws again until the sector is not the home. With a single sector no other exists and the
  // loop would not end, so sector 1, the home itself, is returned.
  std::uint16_t sector_not_home() {
    if (n < 2) return 1;
    for (;;) {
      std::uint16_t s = any_sector();
      if (s != home) return s;
    }
  }
  // Needs at least one player, which the lower limit of --players guarantees.
  std::uint16_t any_player() { return u16(rng.between(1, o.players)); }
  // Call only when there are corporations: their count may be 0, and the range would then be
  // empty. Callers test o.corporations or turn the kind into a player first.
  std::uint16_t any_corporation_code() { return corporation_code(static_cast<int>(rng.between(1, o.corporations))); }
  // Reads the finished user records, so players() must have run.
  std::string player_name(std::uint16_t p) const { return g.users[p].GAMENAME.str(); }

  void warp_graph();
  void configuration();
  void sectors();
  void players();
  void ships();
  void planets();
  void visitors();
  void race_ships();
  void desertion_targets();
  void game_log();
};

// A spanning tree of two-way warps, each sector tied to one of the dozen
// before it (so that neighbouring numbers lie near each other, as in the
// game's own universes), then a few extra warps, most of them two-way. No
// sector gets more than six.
void Builder::warp_graph() {
  warps.assign(std::size_t{n} + 1, {});
  if (n == 1) {
    warps[1].push_back(1);  // a universe of one sector leads back to itself
    return;
  }
  for (std::uint32_t s = 2; s <= n; ++s) {
    // The window of possible parents: sector 20 picks from 8 to 19, sector 5 from 1 to 4.
    std::uint32_t lo = s > 12 ? s - 12 : 1;
    std::uint16_t parent = 0;
    // Eight random tries for a parent with a free slot; after that the search below walks down
    // from s - 1 and takes the first one that has room.
    for (int attempt = 0; attempt < 8 && parent == 0; ++attempt) {
      std::uint16_t c = u16(rng.between(lo, s - 1));
      if (warps[c].size() < 6) parent = c;
    }
    // The sector just placed has one warp, so this search always ends.
    for (std::uint32_t c = s - 1; parent == 0; --c) {
      if (warps[c].size() < 6) parent = u16(c);
    }
    // Tree warps are laid in both directions, so any sector can be reached from any other whatever
    // the extra warps turn out to be.
    warps[s].push_back(parent);
    warps[parent].push_back(u16(s));
  }
  for (std::uint16_t s = 1; s <= n; ++s) {
    int extra = int{rng.chance(55)};  // two statements: a fixed order of the draws
    extra += int{rng.chance(20)};
    // The size is tested on each round because s may already be full, from its children in the
    // tree or from return warps laid for lower sectors.
    for (int i = 0; i < extra && warps[s].size() < 6; ++i) {
      std::uint16_t t;
      if (rng.chance(70)) {
        // Seven in ten extra warps stay within 25 sectors, cut off at the ends of the universe:
        // sector 100 reaches 75 to 125, sector 10 reaches 1 to 35.
        std::uint32_t lo = s > 25 ? s - 25u : 1u;
        std::uint32_t hi = std::min<std::uint32_t>(n, s + 25u);
        t = u16(rng.between(lo, hi));
      } else {
        t = any_sector();
      }
      // An unusable target uses up the attempt and is not replaced, so a sector may gain fewer
      // warps than extra says.
      if (t == s || linked(s, t)) continue;
      // The return warp needs a free slot in t and must not exist yet. Otherwise only s gets a
      // warp; where t already led to s, that single warp completes the pair.
      if (rng.chance(80) && warps[t].size() < 6 && !linked(t, s)) {
        warps[s].push_back(t);
        warps[t].push_back(s);
      } else {
        warps[s].push_back(t);
      }
    }
  }
  // Ascending order is what the WARP1 to WARP6 fields receive later. The draw of PREVSECT indexes
  // these lists too, so the sort also affects what a seed gives.
  for (auto& w : warps) std::sort(w.begin(), w.end());
}

// Needs n, home and start_day set. Two values are settled later: sectors() stores MAXPORTS once
// the ports are counted, and planets() may raise MAXPLANETSECT.
void Builder::configuration() {
  CONFIGFILE& c = g.config;
  c.BBSNAME.set("MURVENDI Sample Board");
  c.START = start_day;
  c.SYSOP.set("Sample Sysop");
  c.MAXSECTORS = n;
  c.MAXWARPLEN = 6;
  c.MAXPLAYERS = u16(o.players);
  c.MAXSHIPS = u16(o.ships);
  c.MAXPLANETS = u16(o.planets);
  c.MOVESDAY = 250;
  c.INITFIGHTERS = 30;
  c.INITCREDITS.set(2000.0);
  c.INITHOLDS = 20;
  c.DAYSTODEL = 30;
  c.MURVREGEN = 10;
  c.COLSDAY = 100;
  c.LOGLIMIT = 400;
  c.INTREPID = 1;
  c.VALIANT = 1;
  c.LEXINGTON = 1;
  c.MAXPLANETSECT = 5;
  c.MAXTRADERCORP = 6;
  c.UGROUNDPWORD.set("BLACK HOLE SUN");
  c.TRIJACKPOT.set(50000.0);
  c.MURVENDAL = home;
  std::uint16_t named[3] = {1, 1, 1};
  // Three independent draws, so two of these places may share a sector. In a universe of one
  // sector all three are sector 1.
  for (std::uint16_t& s : named) s = sector_not_home();
  c.STARDOCK = named[0];
  c.ALPHAC = named[1];
  c.RYLOS = named[2];
  c.MURVMOVE = 1;
  c.ALIENMOVE = 1;
  c.GFILES.set("C:\\BBS\\GFILES\\");
  c.SECLEVEL = 10;
  c.ALIASES = 1;
  c.LOCALDISP = 1;
  c.DISPSTAR = 1;
  c.FEDLIMIT = 100;
  c.DEATHDELAY = 1;
  c.PHOTIME = 5;
  c.CLOAKFAIL = 10;
  c.NAVCLEAR = 3;
}

void Builder::sectors() {
  g.sectors.assign(std::size_t{n} + 1, zeroed<SECTDATA>());
  // Nebulae cover runs of 40 consecutive sectors: 1 to 40 use entry 0, 41 to 80 entry 1. With
  // 1,000 sectors there are 999 / 40 + 1 = 25 entries. A null entry means the run has no nebula.
  std::vector<const char*> cluster((n - 1u) / 40u + 1u, nullptr);
  for (auto& name : cluster) name = rng.chance(35) ? pick(rng, kNebulae) : nullptr;
  std::uint16_t ports = 0;
  enum { kNone, kPlayer, kCorporation, kMercenary, kRace };
  // Kinds of owner that must appear. The lowest-numbered sectors to reach the general draw below
  // take them, whatever their own roll says.
  Showcase owners{{kPlayer, kMercenary, kRace}};
  if (o.corporations > 0) owners.left.push_back(kCorporation);
  for (std::uint16_t s = 1; s <= n; ++s) {
    SECTDATA& d = g.sectors[s];
    const std::vector<std::uint16_t>& w = warps[s];
    // Maps positions in the warp list to the separately named fields; slots beyond the list keep
    // the zero of the blank record.
    std::uint16_t* slots[6] = {&d.WARP1, &d.WARP2, &d.WARP3, &d.WARP4, &d.WARP5, &d.WARP6};
    for (std::size_t i = 0; i < w.size(); ++i) *slots[i] = w[i];

    // The second chance is drawn only where the run has a name, and leaves gaps in the nebula:
    // about 60% of the run's sectors carry it.
    if (const char* name = cluster[(s - 1u) / 40u]; name && rng.chance(60)) d.NEBULA.set(name);
    if (rng.chance(3)) d.BEACON.set(pick(rng, kBeacons));
    // Ports are numbered from 1 without gaps in sector order, so the last number given is also the
    // count stored in MAXPORTS. A sector without a port keeps 0.
    if (rng.chance(45)) d.PORTNUM = ++ports;
    if (rng.chance(10)) d.NAVHAZ = u8(rng.between(1, 25));

    // A neighbour of the home that fails this chance falls through to the general draw and may
    // still get fighters of another owner.
    if (neighbour_of_home(s) && rng.chance(60)) {
      d.FIGHTERS = i32(rng.magnitude(1000, 60000));
      d.FOWNER = M_MURVENDI;
      d.FTYPE = F_DEFENS;
    } else if (s != home) {
      std::uint64_t roll = rng.below(1000);
      // Out of 1,000: 50 player, 20 corporation, 15 mercenary, 10 race, and the remaining 905
      // nobody. A roll of 60, for example, is a corporation.
      int kind = roll < 50 ? kPlayer : roll < 70 ? kCorporation : roll < 85 ? kMercenary : roll < 95 ? kRace : kNone;
      // Without corporations there is no valid code to draw, so their share goes to the players.
      if (kind == kCorporation && o.corporations == 0) kind = kPlayer;
      kind = owners.next(rng, kind);
      if (kind == kPlayer) {
        d.FIGHTERS = i32(rng.magnitude(10, 30000));
        d.FOWNER = any_player();
        d.FTYPE = u8(rng.below(3));
      } else if (kind == kCorporation) {
        d.FIGHTERS = i32(rng.magnitude(100, 30000));
        d.FOWNER = any_corporation_code();
        d.FTYPE = u8(rng.below(3));
      } else if (kind == kMercenary) {
        d.FIGHTERS = i32(rng.magnitude(50, 20000));
        d.FOWNER = M_MERCENARY;
        d.FTYPE = F_OFFENS;
      } else if (kind == kRace) {
        d.FIGHTERS = i32(rng.magnitude(500, 60000));
        d.FOWNER = M_MURVENDI;
        d.FTYPE = F_DEFENS;
      }
      if (d.FTYPE == F_TOLL) d.TOLLCREDITS.set(static_cast<double>(rng.magnitude(100, 5000000)));
    }
    if (rng.chance(4)) {
      d.AMINES = u8(rng.between(1, 60));
      d.LMINES = u8(rng.between(0, 25));
      // Mines belong to whoever holds the sector with fighters; in a sector without an owner they
      // are given to a random player.
      d.MOWNER = d.FOWNER != 0 ? d.FOWNER : any_player();
    }
    // Comes after the cluster name on purpose: the empire's name replaces it around the home, with
    // or without race fighters there.
    if (neighbour_of_home(s)) d.NEBULA.set(kEmpire);
  }
  g.config.MAXPORTS = ports;

  // The home sector as the race keeps it each night.
  SECTDATA& h = g.sectors[home];
  // Written after the loop, so these values replace whatever the loop drew for the home. A port
  // drawn there is kept, because PORTNUM is not touched.
  h.NEBULA.set(kEmpire);
  h.BEACON.set(kHomeBeacon);
  h.NAVHAZ = 21;
  h.FIGHTERS = i32(rng.between(807500, 892500));
  h.FOWNER = M_MURVENDI;
  h.FTYPE = F_DEFENS;
  h.TOLLCREDITS.set(0.0);
  h.AMINES = 80;
  h.LMINES = 40;
  h.MOWNER = M_MURVENDI;
}

void Builder::players() {
  g.users.assign(std::size_t{o.players} + 1, zeroed<USERDATA>());
  // One inactive player and one corporation member at least, where there
  // are players enough.
  Showcase inactive{o.players >= 4 ? std::vector<int>{1} : std::vector<int>{}};
  // The single entry goes to the first caller, so where there are corporations player 1 is the
  // guaranteed member. The inactive showcase likewise falls on player 1 when there are four
  // players or more.
  Showcase member{o.corporations > 0 ? std::vector<int>{1} : std::vector<int>{}};
  // 0 stands for no showcased player, as player numbers start at 1.
  std::uint32_t shown_inactive = 0;
  for (std::uint32_t p = 1; p <= o.players; ++p) {
    USERDATA& u = g.users[p];
    const char* first = pick(rng, kFirstNames);
    const char* last = pick(rng, kLastNames);
    u.GAMENAME.set(std::string(first) + " " + last);
    // First name, initial of the last name and a number, then lower case: Ana Voss with 42 becomes
    // "anav42". The lowering handles ASCII letters only and does not depend on the locale.
    std::string handle = std::string(first) + last[0] + std::to_string(rng.between(1, 99));
    std::transform(handle.begin(), handle.end(), handle.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    u.BBSNAME.set(handle);
    u.DATE = u16(start_day + rng.between(0, 80));
    u.TURNS = u16(rng.between(0, 250));
    u.ANSI = 1;
    u.ANIMATION = u8(rng.below(2));
    u.ACTIVE = rng.chance(85) ? 1 : 0;
    // Overrides the 85% draw above. After the one owed entry is gone this returns 0 and leaves
    // ACTIVE as drawn.
    if (inactive.next(rng, 0) == 1) {
      u.ACTIVE = 0;
      shown_inactive = p;
    }
    u.LOCATION = any_sector();
    // The 40% chance is an argument, so it is drawn even when the showcase decides. With no
    // corporations the whole test stops early and none of these draws happen.
    if (o.corporations > 0 && member.next(rng, rng.chance(40) ? 1 : 0) == 1) {
      u.CORP = u8(rng.between(1, o.corporations));
    }
    const std::vector<std::uint16_t>& w = warps[u.LOCATION];
    // The list cannot be empty: the tree gives each sector a warp, and a lone sector leads to
    // itself. The index draw therefore has something to choose from.
    u.PREVSECT = w[rng.index(w.size())];
    // The cast to a signed type comes before the subtraction, so low draws go negative instead of
    // wrapping: 0 to 2000 becomes -500 to 1500.
    u.ALIGNMENT = static_cast<std::int32_t>(rng.between(0, 2000)) - 500;
    u.EXPERIENCE = i32(rng.magnitude(1, 500000));
    if (rng.chance(30)) u.GALABANK = static_cast<double>(rng.magnitude(1000, 50000000));
    if (rng.chance(5)) {
      u.BOUNTY = static_cast<double>(rng.magnitude(1000, 1000000));
      u.BCOUNT = 1;
    }
    u.CREDITS.set(static_cast<double>(rng.magnitude(100, 900000000)));
  }
  // A few tycoons, so that every sample holds sectors worth a raid under the
  // default LOWERLIMIT of 31,000,000 credits.
  std::uint32_t tycoons = std::min<std::uint32_t>(3, o.players);
  // The draws are independent and may hit the same player twice, so three is the most, not a
  // promise.
  for (std::uint32_t i = 0; i < tycoons; ++i) {
    std::uint32_t p = any_player();
    // Steps to the next player, wrapping at the end, so the guaranteed inactive player is not
    // revived: with 50 players, 1 becomes 2. That player is only recorded when there are at least
    // four, so the step lands on somebody else.
    if (p == shown_inactive) p = p % o.players + 1;
    USERDATA& u = g.users[p];
    // Changes ACTIVE and LOCATION, which ships() copies into the players' ships; this must
    // therefore happen before ships() runs.
    u.ACTIVE = 1;
    u.LOCATION = sector_not_home();
    u.CREDITS.set(static_cast<double>(rng.between(40000000, 400000000)));
  }
}

void Builder::ships() {
  g.ships.assign(std::size_t{o.ships} + 1, zeroed<SHIPDATA>());
  for (std::uint32_t s = 1; s <= o.ships; ++s) {
    SHIPDATA& d = g.ships[s];
    d.SHIPNAME.set(pick(rng, kShipNames));
    // With fewer ships than players, the players beyond the last ship keep CURSHIP 0, which
    // visitors() checks for.
    if (s <= o.players) {
      // Ship s is player s's own.
      USERDATA& u = g.users[s];
      d.OWNER = u16(s);
      d.LOCATION = u.LOCATION;
      // An active player's own ship is active without a draw; an inactive player's ship is active
      // half the time.
      d.SHIPACTIVE = (u.ACTIVE != 0 || rng.chance(50)) ? 1 : 0;
      u.CURSHIP = u16(s);
    } else {
      d.OWNER = (o.corporations > 0 && rng.chance(20)) ? any_corporation_code() : any_player();
      d.LOCATION = any_sector();
      d.SHIPACTIVE = rng.chance(60) ? 1 : 0;
    }
    d.SHIELDS = i32(rng.between(0, 2000));
    d.FIGHTERS = i32(rng.magnitude(10, 60000));
    d.HOLDS = u8(rng.between(20, 150));
    // Ore, organics and equipment each take at most a third of the holds: with 20 holds, 20 / 3 +
    // 1 = 7, so each is 0 to 6 and the three together at most 18.
    d.ORE = u8(rng.below(d.HOLDS / 3u + 1u));
    d.ORGANICS = u8(rng.below(d.HOLDS / 3u + 1u));
    d.EQUIPMENT = u8(rng.below(d.HOLDS / 3u + 1u));
    d.COLONISTS = u8(rng.below(10));
    d.PORTED = i32(rng.below(500));
    d.SHIPTYPE = u8(rng.between(1, 12));
    d.SHIPMAKER = u8(rng.between(1, 4));
    d.TWARP = u8(rng.below(2));
    d.SCANNER = u8(rng.below(3));
    d.GTORP = u8(rng.below(3));
    d.AMINES = u8(rng.below(20));
    d.LMINES = u8(rng.below(10));
    d.KILLS = u16(rng.below(20));
    d.MARKERS = u16(rng.below(5));
    d.CORBOMITE = u16(rng.below(200));
    d.EPROBE = u16(rng.below(10));
  }
}

// Needs the names from players(). The home planet's record is only chosen here and stays zeroed
// until race_ships() fills it.
void Builder::planets() {
  g.planets.assign(std::size_t{o.planets} + 1, zeroed<PLANDATA>());
  planets_in.assign(std::size_t{n} + 1, {});
  g.home_planet = u16(rng.between(1, o.planets));
  std::uint8_t most_in_a_sector = 1;
  enum { kPlayer, kCorporation, kNobody, kRace };
  Showcase owners{{kPlayer, kNobody, kRace}};
  if (o.corporations > 0) owners.left.push_back(kCorporation);
  Showcase citadels{{0, 1, 2, 3, 4, 5, 6}};
  for (std::uint32_t q = 1; q <= o.planets; ++q) {
    PLANDATA& d = g.planets[q];
    if (q == g.home_planet) continue;  // built last, from the race's captains
    // The suffix is drawn before the name, in statements of their own: the
    // operands of + are evaluated in an order of the compiler's choosing,
    // which differs between targets, and this is the order in which the
    // amd64 build has always drawn them, so a seed keeps its game.
    std::string suffix = pick(rng, kPlanetSuffixes);
    std::string name = pick(rng, kPlanetNames);
    d.PLANNAME.set(name + suffix);
    std::uint16_t at = sector_not_home();
    // Looks up to four more times for a sector with fewer than five planets, then settles for a
    // crowded one. That keeps the loop finite when planets far outnumber sectors.
    for (int attempt = 0; attempt < 4 && planets_in[at].size() >= 5; ++attempt) at = sector_not_home();
    d.LOCATION = at;
    d.DATE = u16(start_day + rng.between(0, 80));
    d.TIME = u16(rng.below(1440));
    d.PLANETTYPE = u8(rng.below(7));
    d.QATMOS = u8(rng.below(41));
    d.QSECT = u8(rng.below(41));
    d.MILREAC = u8(rng.below(41));
    d.OREPOP = i32(rng.magnitude(10, 50000));
    d.ORGANICSPOP = i32(rng.magnitude(10, 50000));
    d.EQUIPMENTPOP = i32(rng.magnitude(10, 50000));
    d.ORE = i32(rng.magnitude(10, 200000));
    d.ORGANICS = i32(rng.magnitude(10, 200000));
    d.EQUIPMENT = i32(rng.magnitude(10, 200000));

    std::uint64_t who = rng.below(100);
    // Shares out of 100: 45 player, 15 corporation, 32 nobody, 8 race.
    int kind = who < 45 ? kPlayer : who < 60 ? kCorporation : who < 92 ? kNobody : kRace;
    if (kind == kCorporation && o.corporations == 0) kind = kPlayer;
    // Must be read before the showcases are asked below, as asking removes entries. It marks
    // planets that may carry an owed kind, so that the destruction step further down does not wipe
    // one out.
    bool showcased = !owners.left.empty() || !citadels.left.empty();
    kind = owners.next(rng, kind);
    if (kind == kPlayer) {
      d.OWNER = any_player();
    } else if (kind == kCorporation) {
      d.OWNER = any_corporation_code();
    } else if (kind == kNobody) {
      d.OWNER = 0;
    } else {
      d.OWNER = M_MURVENDI;
    }
    // A planet owned by a player names that player as creator; with no owner, a corporation or the
    // race, a random player is named. Corporation and race codes lie above the player numbers, so
    // the comparison tells them apart.
    d.CREATORNAME.set(player_name(d.OWNER != 0 && d.OWNER <= o.players ? d.OWNER : any_player()));
    if (d.OWNER != 0) {
      std::uint64_t c = rng.below(100);
      // Owned planets only, so an unowned one does not use up an owed level. Levels 0 to 6 have
      // shares of 45, 20, 17, 8, 5, 3 and 2 in 100; a draw of 83, for example, gives level 3.
      d.CITLEVEL = static_cast<std::uint8_t>(citadels.next(rng, c < 45 ? 0 : c < 65 ? 1 : c < 82 ? 2 : c < 90 ? 3 : c < 95 ? 4 : c < 98 ? 5 : 6));
      if (rng.chance(70)) d.FIGHTERS = i32(rng.magnitude(10, 80000));
    }
    if (d.CITLEVEL >= 1) {
      d.CREDITS = static_cast<double>(rng.magnitude(1000, 600000000));
      if (d.CITLEVEL < 6 && rng.chance(30)) d.CITCOMPLETE = u16(rng.between(1, 5));
    }
    if (d.CITLEVEL >= 4) d.TRANSPORTPWR = u16(rng.between(1, 20));
    if (d.CITLEVEL >= 5) d.SHIELDS = u16(rng.between(100, 5000));
    if (d.CITLEVEL == 6 && rng.chance(50)) d.INTERDICTOR = 1;
    // A destroyed planet leaves an inactive record the game (and the race,
    // when it has to rebuild its home) may reuse.
    if (rng.chance(5) && !showcased) {
      // Clears what goes with an owner or a citadel but keeps name, place and stocks. The record
      // is not entered in planets_in, so it neither crowds its sector nor receives visitors.
      d.ACTIVE = 0;
      d.OWNER = 0;
      d.FIGHTERS = 0;
      d.CREDITS = 0.0;
      d.CITLEVEL = 0;
      d.CITCOMPLETE = 0;
      d.SHIELDS = 0;
      d.TRANSPORTPWR = 0;
      d.INTERDICTOR = 0;
    } else {
      d.ACTIVE = 1;
      planets_in[at].push_back(u16(q));
      // Capped at 255 before narrowing because MAXPLANETSECT is one byte: a count of 300 would
      // otherwise wrap to 44.
      most_in_a_sector = std::max(most_in_a_sector, u8(std::min<std::size_t>(planets_in[at].size(), 255)));
    }
  }
  // Replaces the 5 set by configuration() when some sector ended up with more planets than that.
  g.config.MAXPLANETSECT = std::max<std::uint8_t>(5, most_in_a_sector);
}

// Players on a planet of their own in their sector, with their ship.
void Builder::visitors() {
  // Runs after ships() and planets(), since it joins a player, that player's ship and the planets
  // of the sector through the numbers those two stored.
  for (std::uint32_t p = 1; p <= o.players; ++p) {
    USERDATA& u = g.users[p];
    if (u.ACTIVE == 0) continue;
    std::vector<std::uint16_t> own;
    for (std::uint16_t q : planets_in[u.LOCATION]) {
      if (g.planets[q].OWNER == p) own.push_back(q);
    }
    if (own.empty() || !rng.chance(30)) continue;
    u.ONPLANET = own[rng.index(own.size())];
    if (u.CURSHIP != 0) {
      SHIPDATA& s = g.ships[u.CURSHIP];
      // The ship lands with its player only if it is active and in the same sector; otherwise it
      // stays off the planet.
      if (s.SHIPACTIVE != 0 && s.LOCATION == u.LOCATION) s.ONPLANET = u.ONPLANET;
    }
  }
}

// Joins two or three syllables and raises the first letter: "tol" and "mar" give "Tolmar".
std::string race_word(SplitMix64& rng) {
  std::string w;
  int syllables = 2 + static_cast<int>(rng.below(2));
  for (int i = 0; i < syllables; ++i) w += pick(rng, kRaceSyllables);
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

void Builder::race_ships() {
  g.race_ships.assign(std::size_t{o.race_ships} + 1, zeroed<MURVDATA>());
  // One ship always active (the race needs a thief), one inactive where
  // there are two or more.
  std::uint32_t always_active = static_cast<std::uint32_t>(rng.between(1, o.race_ships));
  // The record after the active one, wrapping round: of 12 ships, 3 gives 4 and 12 gives 1. With a
  // single ship it is 0, which matches no record.
  std::uint32_t never_active = o.race_ships >= 2 ? always_active % o.race_ships + 1 : 0;
  for (std::uint32_t r = 1; r <= o.race_ships; ++r) {
    MURVDATA& m = g.race_ships[r];
    // At most four letters a syllable, three syllables a word: 25 characters.
    // The second word first, in a fixed order, as with the planets' names.
    std::string second = race_word(rng);
    std::string first = race_word(rng);
    m.MURVNAME.set(first + " " + second);
    m.SHIPNAME.set(pick(rng, kRaceShipNames));
    // The chance stands before the comparison, so it is drawn for the ship kept inactive as well;
    // only the ship kept active skips it.
    bool active = r == always_active || (rng.chance(80) && r != never_active);
    if (active) {
      // An inactive ship keeps 0 in LOCATION and DESTINATION. The fields after this block are
      // filled for both kinds.
      m.LOCATION = rng.chance(30) ? home : any_sector();
      m.DESTINATION = rng.chance(40) ? home : any_sector();
    }
    m.FIGHTERS = i32(rng.magnitude(1000, 200000));
    m.SHIELDS = i32(rng.between(500, 20000));
    m.CORBOMITE = i32(rng.between(0, 900));
    if (rng.chance(30)) m.GRUDGE1 = any_player();
    if (rng.chance(20)) m.GRUDGE2 = any_player();
    if (rng.chance(10)) m.GRUDGE3 = any_player();
    m.MISSION = u16(rng.below(4));
  }

  // The home planet, as the race's upkeep leaves it each night.
  PLANDATA& h = g.planets[g.home_planet];
  h.PLANNAME.set(kHomePlanet);
  // The creator is the captain of the ship that is certain to be active, which is why the planet
  // is built after the ships.
  h.CREATORNAME.set(g.race_ships[always_active].MURVNAME.str());
  h.DATE = u16(start_day + 80);
  h.TIME = u16(rng.below(1440));
  h.OREPOP = i32(rng.between(2700, 4000));
  h.ORE = i32(rng.between(180000, 250000));
  h.MILREAC = 5;
  h.QATMOS = 30;
  h.QSECT = 10;
  h.PLANETTYPE = P_MOUNTAIN;
  h.FIGHTERS = i32(rng.between(115000, 160000));
  // One above the highest level planets() draws. Being over 2, it also makes desertion_targets()
  // treat the home sector as shielded.
  h.CITLEVEL = 7;
  h.LOCATION = home;
  h.ACTIVE = 1;
  h.OWNER = M_MURVENDI;
  h.SHIELDS = u16(rng.between(13000, 13650));
  h.CREDITS = static_cast<double>(rng.magnitude(1000000, 20000000));
  h.INTERDICTOR = 1;
  planets_in[home].push_back(g.home_planet);
}

// The desertion needs more than DESERTMINRATFIG (10,000 by default) player
// and corporation fighters away from the citadels of level 3 or more and
// their neighbours; a small or unlucky sample gets a few more groups.
void Builder::desertion_targets() {
  std::vector<bool> shielded(std::size_t{n} + 1, false);
  for (std::size_t q = 1; q < g.planets.size(); ++q) {
    const PLANDATA& d = g.planets[q];
    if (d.ACTIVE == 0 || d.CITLEVEL <= 2 || d.LOCATION < 1 || d.LOCATION > n) continue;
    shielded[d.LOCATION] = true;
  }
  // A separate copy, so that protection spreads one warp only. With a citadel in sector 1 and
  // warps 1-2-3, sector 2 is guarded and 3 is not; marking in shielded itself would let it run on.
  std::vector<bool> guarded = shielded;
  for (std::uint16_t s = 1; s <= n; ++s) {
    for (std::uint16_t t : warps[s]) {
      // Both tests are needed for one-way warps: a sector counts as a neighbour whether the warp
      // leads to the citadel or away from it.
      if (shielded[s]) guarded[t] = true;
      if (shielded[t]) guarded[s] = true;
    }
  }
  // Six times the default threshold, which leaves a wide margin.
  constexpr std::int64_t kWanted = 60000;
  std::int64_t total = 0;
  std::vector<std::uint16_t> free_sectors;
  for (std::uint16_t s = 1; s <= n; ++s) {
    const SECTDATA& d = g.sectors[s];
    if (guarded[s]) continue;
    if (owner_qualifies(d.FOWNER) && d.FIGHTERS > 0) total += d.FIGHTERS;
    if (d.FOWNER == 0 && d.FIGHTERS == 0) free_sectors.push_back(s);
  }
  // Each group adds 5,000 to 20,000 fighters, so starting from zero it takes 3 to 12 groups. When
  // the free sectors run out first, the total stays below the target.
  while (total < kWanted && !free_sectors.empty()) {
    std::size_t i = rng.index(free_sectors.size());
    SECTDATA& d = g.sectors[free_sectors[i]];
    // Each sector is used once; a second pick would overwrite its fighters while total still
    // counted the first group.
    free_sectors.erase(free_sectors.begin() + static_cast<std::ptrdiff_t>(i));
    d.FIGHTERS = i32(rng.between(5000, 20000));
    d.FOWNER = any_player();
    d.FTYPE = F_DEFENS;
    total += d.FIGHTERS;
  }
}

void Builder::game_log() {
  g.game_log = "Sample game written by murvendi-tool: " + std::to_string(o.sectors) + " sectors, " +
               std::to_string(o.players) + " players, " + std::to_string(o.planets) + " planets, " +
               std::to_string(o.ships) + " ships, " + std::to_string(o.race_ships) + " race ships, " +
               std::to_string(o.corporations) + " corporations, seed " + std::to_string(o.seed) + "\r\n";
}

// Copies the records as they lie in memory, so R must be trivially copyable and laid out as in the
// file. Record n then starts at byte n * sizeof(R), record 0 included.
template <class R>
std::string bytes_of(const std::vector<R>& v) {
  std::string s(v.size() * sizeof(R), '\0');
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!v.empty()) std::memcpy(s.data(), v.data(), s.size());
  return s;
}

// One row per count, with a member pointer so that a single loop can check them all. The lower
// bounds of 1 also keep the draws in Builder from getting an empty range; corporations may be 0
// because their draws are guarded.
constexpr SampleLimit kLimits[] = {
    {"--sectors", &SampleOptions::sectors, 1, MAX_SECTOR},
    {"--players", &SampleOptions::players, 1, kMaxPlayers},
    {"--planets", &SampleOptions::planets, 1, kMaxRecords},
    {"--ships", &SampleOptions::ships, 1, kMaxRecords},
    {"--race-ships", &SampleOptions::race_ships, 1, kMaxRecords},
    {"--corporations", &SampleOptions::corporations, 0, kMaxCorporations},
};

}  // namespace

std::span<const SampleLimit> sample_limits() { return kLimits; }

// Takes 64 bits so that a number too large for the option's field can be refused before it is
// narrowed.
std::string sample_limit_problem(const SampleLimit& limit, std::uint64_t value) {
  if (value >= limit.lo && value <= limit.hi) return "";
  return std::string(limit.option) + " must be from " + std::to_string(limit.lo) + " to " + std::to_string(limit.hi) +
         ", not " + std::to_string(value);
}

// Reports the first failing option in the order of the table, not all of them.
std::string sample_options_problem(const SampleOptions& o) {
  for (const SampleLimit& limit : kLimits) {
    std::string p = sample_limit_problem(limit, o.*limit.field);
    if (!p.empty()) return p;
  }
  return "";
}

SampleGame make_sample_game(const SampleOptions& options) {
  // Comes before anything is built, as the counts are narrowed to 16 bits from here on and an
  // oversized one would wrap.
  if (std::string p = sample_options_problem(options); !p.empty()) throw std::invalid_argument(p);
  Builder b(options);
  b.n = u16(options.sectors);
  // The game started on 1 October 2026; players were last on in the weeks since.
  b.start_day = TRANS_DATE(1, 10, 2026);
  // Sector 1 is the home only when it is the sole sector.
  b.home = b.n >= 2 ? u16(b.rng.between(2, b.n)) : 1;
  b.warp_graph();
  b.configuration();
  b.sectors();
  b.players();
  b.ships();
  b.planets();
  b.visitors();
  b.race_ships();
  b.desertion_targets();
  b.game_log();
  // A member of a local object is not moved on return by itself; without std::move all the record
  // vectors would be copied.
  return std::move(b.g);
}

std::vector<std::pair<std::string, std::string>> sample_files(const SampleGame& g) {
  return {
      {QXCFIG_DAT, bytes_of(std::vector<CONFIGFILE>{g.config})},
      {QXUSER_DAT, bytes_of(g.users)},
      {QXSHIP_DAT, bytes_of(g.ships)},
      {QXSECT_DAT, bytes_of(g.sectors)},
      {QXPLAN_DAT, bytes_of(g.planets)},
      {MURVENDI_DAT, bytes_of(g.race_ships)},
      {QXOPENG_DAT, std::string()},
      {QXSMF_DAT, std::string()},
      {QXGAME_LOG, g.game_log},
  };
}

void write_sample_game(const fs::path& dir, const SampleGame& game) {
  auto files = sample_files(game);
  std::error_code ec;
  std::vector<fs::path> other_case;
  // Only collects here and removes afterwards, because it is unspecified whether a running
  // directory iteration notices removals. ec covers the opening of the directory: on failure the
  // loop has no entries and the test below reports it.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    for (const auto& [file, bytes] : files) {
      // A file with exactly the right name is left alone, since opening it for writing truncates
      // it.
      if (name != file && iequals(name, file)) other_case.push_back(entry.path());
    }
  }
  if (ec) throw std::runtime_error("cannot read the directory " + dir.string() + ": " + ec.message());
  for (const fs::path& p : other_case) {
    // remove() returns false without an error when the file is already gone; that counts as a
    // failure too.
    if (!fs::remove(p, ec) || ec) throw std::runtime_error("cannot replace " + p.string());
  }
  for (const auto& [file, bytes] : files) {
    fs::path p = dir / file;
    // Binary mode keeps the record bytes and the log's CR LF endings from being translated on
    // platforms that do so.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test because buffered bytes may only fail to reach the disk now. Files
    // written earlier in the loop stay in place if a later one fails.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + p.string());
  }
}

}  // namespace murvendi::tools
