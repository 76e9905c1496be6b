// Include guards rather than #pragma once, so the header can also be
// compiled on its own as a self-containment check without a warning.
#ifndef MURVENDI_HOSTDATA_RECORDS_H
#define MURVENDI_HOSTDATA_RECORDS_H

// The game's records, byte for byte as the game stores them. Each struct is
// read and written as one block, so every field the program does not
// interpret travels through unchanged. The static_asserts after each struct
// pin its size and every offset: a layout slip breaks the build, not a
// player's file.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "hostdata/fields.h"

namespace murvendi {

// ---- File names, joined directly to QXPATH (which ends in a backslash) ----

inline constexpr const char* QXUSER_DAT = "QXUSER.DAT";
inline constexpr const char* QXSHIP_DAT = "QXSHIP.DAT";
inline constexpr const char* QXSECT_DAT = "QXSECT.DAT";
inline constexpr const char* QXPLAN_DAT = "QXPLAN.DAT";
inline constexpr const char* MURVENDI_DAT = "MURVENDI.DAT";
inline constexpr const char* QXCFIG_DAT = "QXCFIG.DAT";
inline constexpr const char* QXOPENG_DAT = "QXOPENG.DAT";
inline constexpr const char* QXSMF_DAT = "QXSMF.DAT";
inline constexpr const char* QXGAME_LOG = "QXGAME.LOG";

// ---- The universe ----

// The game's largest sector number. Sector-indexed lists run from 1 to it,
// sector records after it are not read, and a location beyond it is no
// place in the universe.
inline constexpr std::uint16_t MAX_SECTOR = 5000;

// ---- Owner and sender codes ----
// Owner and sender fields are 16-bit unsigned; the game treats the top
// values as negative codes, so they are spelled here as their unsigned bits.

inline constexpr std::uint16_t M_MURVENDI = 65535;    // -1: the alien race
inline constexpr std::uint16_t M_MERCENARY = 65534;   // -2: never a target
inline constexpr std::uint16_t M_CONTINUE = 0;        // line continues the previous message
inline constexpr std::uint16_t M_DEPL_FIGHT = 65534;  // -2: the recipient's deployed fighters
inline constexpr std::uint16_t M_SHIPB_COMP = 65533;  // -3: the ship's board computer
inline constexpr std::uint16_t M_FEDERATION = 65532;  // -4: the Federation

// The game reuses one value for both meanings; keep them from drifting apart.
static_assert(M_DEPL_FIGHT == M_MERCENARY);

// Corporation k has the owner code CORP_TRANSL - k: -11 is corporation 1.
inline constexpr int CORP_TRANSL = -10;

// Fighter modes (SECTDATA.FTYPE).
inline constexpr std::uint8_t F_DEFENS = 0;
inline constexpr std::uint8_t F_TOLL = 1;
inline constexpr std::uint8_t F_OFFENS = 2;

// Planet types (PLANDATA.PLANETTYPE).
inline constexpr std::uint8_t P_EARTH = 0;
inline constexpr std::uint8_t P_DESERT = 1;
inline constexpr std::uint8_t P_OCEANIC = 2;
inline constexpr std::uint8_t P_MOUNTAIN = 3;
inline constexpr std::uint8_t P_GLACIAL = 4;
inline constexpr std::uint8_t P_VOLCANIC = 5;
inline constexpr std::uint8_t P_VAPOROUS = 6;

// Codes -266 .. -11 are the corporations 256 .. 1.
constexpr bool is_corporation_code(std::uint16_t code) {
  return code >= 65270 && code <= 65525;
}

// Corporation number (1..256) of a corporation code.
constexpr int corporation_of(std::uint16_t code) { return 65526 - int{code}; }

// Owner code of corporation k (1..256).
constexpr std::uint16_t corporation_code(int k) {
  return static_cast<std::uint16_t>(CORP_TRANSL - k);
}

// Players (1..65269) and corporations own things that can be robbed; 0 (no
// owner) and the game's special owners -10 .. -1 never do.
constexpr bool owner_qualifies(std::uint16_t code) {
  return code != 0 && code < 65526;
}

static_assert(corporation_code(1) == 65525 && corporation_code(256) == 65270);

#pragma pack(push, 1)

// One player (QXUSER.DAT).
struct USERDATA {
  PStr<41> GAMENAME;
  PStr<41> BBSNAME;
  std::uint16_t DATE;
  std::uint16_t KILLEDBY;
  std::uint16_t TURNS;
  std::uint8_t NULL1[3];
  std::uint8_t TRAVELS[625];  // sector bit set
  std::uint8_t AVOIDS[625];   // sector bit set
  double BOUNTY;
  std::uint16_t BCOUNT;
  double CONTRACT;
  std::uint16_t CCOUNT;
  double GALABANK;
  std::uint8_t NULL2[25];
  std::uint8_t DATA2;
  std::uint8_t TWARPAVAIL;
  std::uint8_t ANSI;
  std::uint8_t ANIMATION;
  std::uint8_t DATA3;
  std::uint16_t LOCATION;
  std::uint8_t BLOWNUP;
  std::uint8_t CORP;
  std::uint8_t ACTIVE;
  std::uint16_t ONPLANET;
  std::uint16_t PREVSECT;
  std::int32_t ALIGNMENT;
  std::int32_t EXPERIENCE;
  std::uint16_t CURSHIP;
  Real48 CREDITS;
};

// One ship (QXSHIP.DAT).
struct SHIPDATA {
  PStr<45> SHIPNAME;
  std::uint8_t SHIPDATE[29];
  std::uint16_t NULL1;
  PStr<10> SHIPPWORD;
  std::uint8_t SHIPACTIVE;
  std::int32_t SHIELDS;
  std::int32_t FIGHTERS;
  std::uint8_t HOLDS;
  std::uint8_t ORE;
  std::uint8_t ORGANICS;
  std::uint8_t EQUIPMENT;
  std::uint8_t COLONISTS;
  std::uint16_t LOCATION;
  std::uint16_t ONPLANET;
  std::uint16_t OWNER;
  std::int32_t PORTED;
  std::uint8_t SHIPTYPE;
  std::uint8_t SHIPMAKER;
  std::uint8_t TWARP;
  std::uint8_t CLOAKS;
  std::uint8_t CLOAKED;
  std::uint8_t SCANNER;
  std::uint8_t GTORP;
  std::uint8_t AMINES;
  std::uint8_t LMINES;
  std::uint8_t NULL2[4];
  std::uint16_t NULL3;
  std::uint16_t KILLS;
  std::uint16_t MARKERS;
  std::uint8_t PMISSILES;
  std::uint8_t ADETONATOR;
  std::uint16_t CORBOMITE;
  std::uint16_t EPROBE;
  std::uint16_t MDISRUPTER;
  std::uint8_t PSYPROBE;
  std::uint8_t PLANETSCAN;
  std::uint8_t TLOCK;
  std::uint16_t LIMPETS;
  std::uint8_t NULL4[8];
  std::uint8_t INTERDICTOR;
  std::uint8_t NULL5[3];
};

// One sector (QXSECT.DAT).
struct SECTDATA {
  PStr<41> NEBULA;
  PStr<41> BEACON;
  std::uint16_t WARP1;
  std::uint16_t WARP2;
  std::uint16_t WARP3;
  std::uint16_t WARP4;
  std::uint16_t WARP5;
  std::uint16_t WARP6;
  std::uint16_t PORTNUM;
  std::uint8_t NAVHAZ;
  std::int32_t FIGHTERS;
  std::uint16_t FOWNER;
  std::uint8_t AMINES;
  std::uint8_t LMINES;
  std::uint8_t NULL1[6];
  std::uint16_t MOWNER;
  std::uint8_t FTYPE;
  Real48 TOLLCREDITS;
  std::uint8_t NULL2[6];
};

// One planet (QXPLAN.DAT).
struct PLANDATA {
  PStr<41> PLANNAME;
  PStr<41> CREATORNAME;
  std::uint16_t DATE;
  std::uint16_t TIME;
  std::int32_t OREPOP;
  std::int32_t ORGANICSPOP;
  std::int32_t EQUIPMENTPOP;
  std::int32_t ORE;
  std::int32_t ORGANICS;
  std::int32_t EQUIPMENT;
  std::uint8_t MILREAC;
  std::uint8_t QATMOS;
  std::uint8_t QSECT;
  std::uint8_t PLANETTYPE;
  std::int32_t FIGHTERS;
  std::uint8_t CITLEVEL;
  std::uint16_t LOCATION;
  std::uint8_t ACTIVE;
  std::uint16_t CITCOMPLETE;
  std::uint16_t OWNER;
  std::uint16_t SHIELDS;
  double CREDITS;
  std::uint16_t TRANSPORTPWR;
  std::uint8_t INTERDICTOR;
  std::uint8_t ENDPAD[31];
};

// The game's configuration (QXCFIG.DAT, record 0 only).
struct CONFIGFILE {
  PStr<60> BBSNAME;
  std::uint16_t START;
  PStr<60> SYSOP;
  std::uint16_t MAXSECTORS;
  std::uint8_t MAXWARPLEN;
  std::uint16_t MAXPLAYERS;
  std::uint16_t MAXSHIPS;
  std::uint16_t MAXPORTS;
  std::uint16_t MAXPLANETS;
  std::uint8_t NULL1;
  std::uint16_t MOVESDAY;
  std::uint16_t INITFIGHTERS;
  Real48 INITCREDITS;
  std::uint8_t INITHOLDS;
  std::uint8_t DAYSTODEL;
  std::uint16_t EXTERNRAN;
  std::uint8_t MURVREGEN;
  std::uint16_t COLSDAY;
  std::uint16_t LOGLIMIT;
  std::uint16_t INTREPID;
  std::uint16_t VALIANT;
  std::uint16_t LEXINGTON;
  std::uint8_t MAXPLANETSECT;
  std::uint8_t MAXTRADERCORP;
  PStr<25> UGROUNDPWORD;
  std::uint16_t TRICHAMP;
  Real48 TRIJACKPOT;
  std::uint16_t TRISCORE;
  std::uint16_t MURVENDAL;
  std::uint16_t STARDOCK;
  std::uint16_t ALPHAC;
  std::uint16_t RYLOS;
  std::uint8_t NULL2[14];
  std::uint8_t MURVMOVE;
  std::uint8_t UNNAMED222[17];  // the game gives this block no name
  std::uint8_t ALIENMOVE;
  PStr<60> GFILES;
  std::uint16_t SECLEVEL;
  std::uint8_t ALIASES;
  std::uint8_t LOCALDISP;
  std::uint8_t DISPSTAR;
  std::uint8_t FEDLIMIT;
  std::uint8_t DESQVIEW;
  std::uint16_t DEATHDELAY;
  std::uint16_t PHOTIME;
  std::uint16_t NULL3;
  std::uint16_t CLOAKFAIL;
  std::uint16_t NAVCLEAR;
  std::uint16_t NEWBIEPLANET;
  std::uint8_t NULL4[34];
};

// One ship of the alien race with its captain (MURVENDI.DAT).
struct MURVDATA {
  PStr<25> MURVNAME;
  PStr<25> SHIPNAME;
  std::uint16_t LOCATION;  // 0 = inactive
  std::int32_t FIGHTERS;
  std::int32_t SHIELDS;
  std::int32_t CORBOMITE;
  std::uint16_t DESTINATION;
  std::uint16_t GRUDGE1;
  std::uint16_t GRUDGE2;
  std::uint16_t GRUDGE3;
  std::uint16_t MISSION;
};

// One line of the daily news (QXOPENG.DAT).
struct MESSDATA {
  PStr<160> MESSAGE;
  PStr<11> TIME;
  PStr<8> DATE;
};

// One line of a personal message (QXSMF.DAT).
struct PMESSDATA {
  PStr<76> MESSAGE;
  std::uint8_t NULL1[84];
  std::uint16_t TTO;
  std::uint16_t TFROM;
  PStr<11> TIME;
  PStr<8> DATE;
};

#pragma pack(pop)

// ---- Layout checks ----

template <class R>
inline constexpr bool is_record_v =
    std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R> && alignof(R) == 1;

static_assert(sizeof(USERDATA) == 1426);
static_assert(offsetof(USERDATA, GAMENAME) == 0);
static_assert(offsetof(USERDATA, BBSNAME) == 42);
static_assert(offsetof(USERDATA, DATE) == 84);
static_assert(offsetof(USERDATA, KILLEDBY) == 86);
static_assert(offsetof(USERDATA, TURNS) == 88);
static_assert(offsetof(USERDATA, NULL1) == 90);
static_assert(offsetof(USERDATA, TRAVELS) == 93);
static_assert(offsetof(USERDATA, AVOIDS) == 718);
static_assert(offsetof(USERDATA, BOUNTY) == 1343);
static_assert(offsetof(USERDATA, BCOUNT) == 1351);
static_assert(offsetof(USERDATA, CONTRACT) == 1353);
static_assert(offsetof(USERDATA, CCOUNT) == 1361);
static_assert(offsetof(USERDATA, GALABANK) == 1363);
static_assert(offsetof(USERDATA, NULL2) == 1371);
static_assert(offsetof(USERDATA, DATA2) == 1396);
static_assert(offsetof(USERDATA, TWARPAVAIL) == 1397);
static_assert(offsetof(USERDATA, ANSI) == 1398);
static_assert(offsetof(USERDATA, ANIMATION) == 1399);
static_assert(offsetof(USERDATA, DATA3) == 1400);
static_assert(offsetof(USERDATA, LOCATION) == 1401);
static_assert(offsetof(USERDATA, BLOWNUP) == 1403);
static_assert(offsetof(USERDATA, CORP) == 1404);
static_assert(offsetof(USERDATA, ACTIVE) == 1405);
static_assert(offsetof(USERDATA, ONPLANET) == 1406);
static_assert(offsetof(USERDATA, PREVSECT) == 1408);
static_assert(offsetof(USERDATA, ALIGNMENT) == 1410);
static_assert(offsetof(USERDATA, EXPERIENCE) == 1414);
static_assert(offsetof(USERDATA, CURSHIP) == 1418);
static_assert(offsetof(USERDATA, CREDITS) == 1420);
static_assert(std::is_trivially_copyable_v<USERDATA>);
static_assert(std::is_standard_layout_v<USERDATA>);

static_assert(sizeof(SHIPDATA) == 156);
static_assert(offsetof(SHIPDATA, SHIPNAME) == 0);
static_assert(offsetof(SHIPDATA, SHIPDATE) == 46);
static_assert(offsetof(SHIPDATA, NULL1) == 75);
static_assert(offsetof(SHIPDATA, SHIPPWORD) == 77);
static_assert(offsetof(SHIPDATA, SHIPACTIVE) == 88);
static_assert(offsetof(SHIPDATA, SHIELDS) == 89);
static_assert(offsetof(SHIPDATA, FIGHTERS) == 93);
static_assert(offsetof(SHIPDATA, HOLDS) == 97);
static_assert(offsetof(SHIPDATA, ORE) == 98);
static_assert(offsetof(SHIPDATA, ORGANICS) == 99);
static_assert(offsetof(SHIPDATA, EQUIPMENT) == 100);
static_assert(offsetof(SHIPDATA, COLONISTS) == 101);
static_assert(offsetof(SHIPDATA, LOCATION) == 102);
static_assert(offsetof(SHIPDATA, ONPLANET) == 104);
static_assert(offsetof(SHIPDATA, OWNER) == 106);
static_assert(offsetof(SHIPDATA, PORTED) == 108);
static_assert(offsetof(SHIPDATA, SHIPTYPE) == 112);
static_assert(offsetof(SHIPDATA, SHIPMAKER) == 113);
static_assert(offsetof(SHIPDATA, TWARP) == 114);
static_assert(offsetof(SHIPDATA, CLOAKS) == 115);
static_assert(offsetof(SHIPDATA, CLOAKED) == 116);
static_assert(offsetof(SHIPDATA, SCANNER) == 117);
static_assert(offsetof(SHIPDATA, GTORP) == 118);
static_assert(offsetof(SHIPDATA, AMINES) == 119);
static_assert(offsetof(SHIPDATA, LMINES) == 120);
static_assert(offsetof(SHIPDATA, NULL2) == 121);
static_assert(offsetof(SHIPDATA, NULL3) == 125);
static_assert(offsetof(SHIPDATA, KILLS) == 127);
static_assert(offsetof(SHIPDATA, MARKERS) == 129);
static_assert(offsetof(SHIPDATA, PMISSILES) == 131);
static_assert(offsetof(SHIPDATA, ADETONATOR) == 132);
static_assert(offsetof(SHIPDATA, CORBOMITE) == 133);
static_assert(offsetof(SHIPDATA, EPROBE) == 135);
static_assert(offsetof(SHIPDATA, MDISRUPTER) == 137);
static_assert(offsetof(SHIPDATA, PSYPROBE) == 139);
static_assert(offsetof(SHIPDATA, PLANETSCAN) == 140);
static_assert(offsetof(SHIPDATA, TLOCK) == 141);
static_assert(offsetof(SHIPDATA, LIMPETS) == 142);
static_assert(offsetof(SHIPDATA, NULL4) == 144);
static_assert(offsetof(SHIPDATA, INTERDICTOR) == 152);
static_assert(offsetof(SHIPDATA, NULL5) == 153);
static_assert(std::is_trivially_copyable_v<SHIPDATA>);
static_assert(std::is_standard_layout_v<SHIPDATA>);

static_assert(sizeof(SECTDATA) == 128);
static_assert(offsetof(SECTDATA, NEBULA) == 0);
static_assert(offsetof(SECTDATA, BEACON) == 42);
static_assert(offsetof(SECTDATA, WARP1) == 84);
static_assert(offsetof(SECTDATA, WARP2) == 86);
static_assert(offsetof(SECTDATA, WARP3) == 88);
static_assert(offsetof(SECTDATA, WARP4) == 90);
static_assert(offsetof(SECTDATA, WARP5) == 92);
static_assert(offsetof(SECTDATA, WARP6) == 94);
static_assert(offsetof(SECTDATA, PORTNUM) == 96);
static_assert(offsetof(SECTDATA, NAVHAZ) == 98);
static_assert(offsetof(SECTDATA, FIGHTERS) == 99);
static_assert(offsetof(SECTDATA, FOWNER) == 103);
static_assert(offsetof(SECTDATA, AMINES) == 105);
static_assert(offsetof(SECTDATA, LMINES) == 106);
static_assert(offsetof(SECTDATA, NULL1) == 107);
static_assert(offsetof(SECTDATA, MOWNER) == 113);
static_assert(offsetof(SECTDATA, FTYPE) == 115);
static_assert(offsetof(SECTDATA, TOLLCREDITS) == 116);
static_assert(offsetof(SECTDATA, NULL2) == 122);
static_assert(std::is_trivially_copyable_v<SECTDATA>);
static_assert(std::is_standard_layout_v<SECTDATA>);

static_assert(sizeof(PLANDATA) == 172);
static_assert(offsetof(PLANDATA, PLANNAME) == 0);
static_assert(offsetof(PLANDATA, CREATORNAME) == 42);
static_assert(offsetof(PLANDATA, DATE) == 84);
static_assert(offsetof(PLANDATA, TIME) == 86);
static_assert(offsetof(PLANDATA, OREPOP) == 88);
static_assert(offsetof(PLANDATA, ORGANICSPOP) == 92);
static_assert(offsetof(PLANDATA, EQUIPMENTPOP) == 96);
static_assert(offsetof(PLANDATA, ORE) == 100);
static_assert(offsetof(PLANDATA, ORGANICS) == 104);
static_assert(offsetof(PLANDATA, EQUIPMENT) == 108);
static_assert(offsetof(PLANDATA, MILREAC) == 112);
static_assert(offsetof(PLANDATA, QATMOS) == 113);
static_assert(offsetof(PLANDATA, QSECT) == 114);
static_assert(offsetof(PLANDATA, PLANETTYPE) == 115);
static_assert(offsetof(PLANDATA, FIGHTERS) == 116);
static_assert(offsetof(PLANDATA, CITLEVEL) == 120);
static_assert(offsetof(PLANDATA, LOCATION) == 121);
static_assert(offsetof(PLANDATA, ACTIVE) == 123);
static_assert(offsetof(PLANDATA, CITCOMPLETE) == 124);
static_assert(offsetof(PLANDATA, OWNER) == 126);
static_assert(offsetof(PLANDATA, SHIELDS) == 128);
static_assert(offsetof(PLANDATA, CREDITS) == 130);
static_assert(offsetof(PLANDATA, TRANSPORTPWR) == 138);
static_assert(offsetof(PLANDATA, INTERDICTOR) == 140);
static_assert(offsetof(PLANDATA, ENDPAD) == 141);
static_assert(std::is_trivially_copyable_v<PLANDATA>);
static_assert(std::is_standard_layout_v<PLANDATA>);

static_assert(sizeof(CONFIGFILE) == 354);
static_assert(offsetof(CONFIGFILE, BBSNAME) == 0);
static_assert(offsetof(CONFIGFILE, START) == 61);
static_assert(offsetof(CONFIGFILE, SYSOP) == 63);
static_assert(offsetof(CONFIGFILE, MAXSECTORS) == 124);
static_assert(offsetof(CONFIGFILE, MAXWARPLEN) == 126);
static_assert(offsetof(CONFIGFILE, MAXPLAYERS) == 127);
static_assert(offsetof(CONFIGFILE, MAXSHIPS) == 129);
static_assert(offsetof(CONFIGFILE, MAXPORTS) == 131);
static_assert(offsetof(CONFIGFILE, MAXPLANETS) == 133);
static_assert(offsetof(CONFIGFILE, NULL1) == 135);
static_assert(offsetof(CONFIGFILE, MOVESDAY) == 136);
static_assert(offsetof(CONFIGFILE, INITFIGHTERS) == 138);
static_assert(offsetof(CONFIGFILE, INITCREDITS) == 140);
static_assert(offsetof(CONFIGFILE, INITHOLDS) == 146);
static_assert(offsetof(CONFIGFILE, DAYSTODEL) == 147);
static_assert(offsetof(CONFIGFILE, EXTERNRAN) == 148);
static_assert(offsetof(CONFIGFILE, MURVREGEN) == 150);
static_assert(offsetof(CONFIGFILE, COLSDAY) == 151);
static_assert(offsetof(CONFIGFILE, LOGLIMIT) == 153);
static_assert(offsetof(CONFIGFILE, INTREPID) == 155);
static_assert(offsetof(CONFIGFILE, VALIANT) == 157);
static_assert(offsetof(CONFIGFILE, LEXINGTON) == 159);
static_assert(offsetof(CONFIGFILE, MAXPLANETSECT) == 161);
static_assert(offsetof(CONFIGFILE, MAXTRADERCORP) == 162);
static_assert(offsetof(CONFIGFILE, UGROUNDPWORD) == 163);
static_assert(offsetof(CONFIGFILE, TRICHAMP) == 189);
static_assert(offsetof(CONFIGFILE, TRIJACKPOT) == 191);
static_assert(offsetof(CONFIGFILE, TRISCORE) == 197);
static_assert(offsetof(CONFIGFILE, MURVENDAL) == 199);
static_assert(offsetof(CONFIGFILE, STARDOCK) == 201);
static_assert(offsetof(CONFIGFILE, ALPHAC) == 203);
static_assert(offsetof(CONFIGFILE, RYLOS) == 205);
static_assert(offsetof(CONFIGFILE, NULL2) == 207);
static_assert(offsetof(CONFIGFILE, MURVMOVE) == 221);
static_assert(offsetof(CONFIGFILE, UNNAMED222) == 222);
static_assert(offsetof(CONFIGFILE, ALIENMOVE) == 239);
static_assert(offsetof(CONFIGFILE, GFILES) == 240);
static_assert(offsetof(CONFIGFILE, SECLEVEL) == 301);
static_assert(offsetof(CONFIGFILE, ALIASES) == 303);
static_assert(offsetof(CONFIGFILE, LOCALDISP) == 304);
static_assert(offsetof(CONFIGFILE, DISPSTAR) == 305);
static_assert(offsetof(CONFIGFILE, FEDLIMIT) == 306);
static_assert(offsetof(CONFIGFILE, DESQVIEW) == 307);
static_assert(offsetof(CONFIGFILE, DEATHDELAY) == 308);
static_assert(offsetof(CONFIGFILE, PHOTIME) == 310);
static_assert(offsetof(CONFIGFILE, NULL3) == 312);
static_assert(offsetof(CONFIGFILE, CLOAKFAIL) == 314);
static_assert(offsetof(CONFIGFILE, NAVCLEAR) == 316);
static_assert(offsetof(CONFIGFILE, NEWBIEPLANET) == 318);
static_assert(offsetof(CONFIGFILE, NULL4) == 320);
static_assert(std::is_trivially_copyable_v<CONFIGFILE>);
static_assert(std::is_standard_layout_v<CONFIGFILE>);

static_assert(sizeof(MURVDATA) == 76);
static_assert(offsetof(MURVDATA, MURVNAME) == 0);
static_assert(offsetof(MURVDATA, SHIPNAME) == 26);
static_assert(offsetof(MURVDATA, LOCATION) == 52);
static_assert(offsetof(MURVDATA, FIGHTERS) == 54);
static_assert(offsetof(MURVDATA, SHIELDS) == 58);
static_assert(offsetof(MURVDATA, CORBOMITE) == 62);
static_assert(offsetof(MURVDATA, DESTINATION) == 66);
static_assert(offsetof(MURVDATA, GRUDGE1) == 68);
static_assert(offsetof(MURVDATA, GRUDGE2) == 70);
static_assert(offsetof(MURVDATA, GRUDGE3) == 72);
static_assert(offsetof(MURVDATA, MISSION) == 74);
static_assert(std::is_trivially_copyable_v<MURVDATA>);
static_assert(std::is_standard_layout_v<MURVDATA>);

static_assert(sizeof(MESSDATA) == 182);
static_assert(offsetof(MESSDATA, MESSAGE) == 0);
static_assert(offsetof(MESSDATA, TIME) == 161);
static_assert(offsetof(MESSDATA, DATE) == 173);
static_assert(std::is_trivially_copyable_v<MESSDATA>);
static_assert(std::is_standard_layout_v<MESSDATA>);

static_assert(sizeof(PMESSDATA) == 186);
static_assert(offsetof(PMESSDATA, MESSAGE) == 0);
static_assert(offsetof(PMESSDATA, NULL1) == 77);
static_assert(offsetof(PMESSDATA, TTO) == 161);
static_assert(offsetof(PMESSDATA, TFROM) == 163);
static_assert(offsetof(PMESSDATA, TIME) == 165);
static_assert(offsetof(PMESSDATA, DATE) == 177);
static_assert(std::is_trivially_copyable_v<PMESSDATA>);
static_assert(std::is_standard_layout_v<PMESSDATA>);

static_assert(is_record_v<USERDATA> && is_record_v<SHIPDATA> && is_record_v<SECTDATA> &&
              is_record_v<PLANDATA> && is_record_v<CONFIGFILE> && is_record_v<MURVDATA> &&
              is_record_v<MESSDATA> && is_record_v<PMESSDATA>);

// A record of all zero bytes: the start of every new message line and of a
// planet built from nothing. Value-initialisation zeroes every field, and the
// packed layout leaves no padding that could escape it.
template <class R>
  requires is_record_v<R>
R zeroed() {
  R r{};
  return r;
}

}  // namespace murvendi

#endif  // MURVENDI_HOSTDATA_RECORDS_H
