// Include guards rather than #pragma once, so the header can also be
// compiled on its own as a self-containment check without a warning.
#ifndef MURVENDI_HOSTDATA_RECORDS_H
#define MURVENDI_HOSTDATA_RECORDS_H

// The game's records, byte for byte as the game stores them. Each struct is
// read and written as one block, so every field the program does not
// interpret travels through unchanged. Each record's fields are listed once,
// as FIELD(type, name, offset): the struct is declared from that list, the
// build checks every offset and the size against it (a layout slip breaks
// the build, not a player's file), and the layouts that show and compare
// records (layouts.cpp) are taken from it.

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
// Unlike the other names here, this one has no record struct in this header.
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
// -2 in 16 bits is 65536 - 2 = 65534. Compare owner fields with these constants and not with a
// negative literal: the field promotes to int 65534, which never equals -2.
inline constexpr std::uint16_t M_MERCENARY = 65534;   // -2: never a target
// As a sender, 0 marks a continuation; in an owner field the same 0 means no owner, so the field
// decides how the value reads.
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
// These values are stored in the sector file, so renumbering them would change the meaning of
// existing records. F_DEFENS is 0, so a zeroed sector reads as defensive.
inline constexpr std::uint8_t F_TOLL = 1;
inline constexpr std::uint8_t F_OFFENS = 2;

// Planet types (PLANDATA.PLANETTYPE).
inline constexpr std::uint8_t P_EARTH = 0;
// Zero is a real planet type, so a zeroed() PLANDATA counts as P_EARTH until PLANETTYPE is set.
inline constexpr std::uint8_t P_DESERT = 1;
inline constexpr std::uint8_t P_OCEANIC = 2;
inline constexpr std::uint8_t P_MOUNTAIN = 3;
inline constexpr std::uint8_t P_GLACIAL = 4;
inline constexpr std::uint8_t P_VOLCANIC = 5;
inline constexpr std::uint8_t P_VAPOROUS = 6;

// Codes -266 .. -11 are the corporations 256 .. 1.
constexpr bool is_corporation_code(std::uint16_t code) {
  // The bounds are the negative codes as unsigned bits: 65536 - 266 = 65270 is corporation 256 and
  // 65536 - 11 = 65525 is corporation 1. The numbering runs downwards, so the lower bound belongs
  // to the highest corporation.
  return code >= 65270 && code <= 65525;
}

// Corporation number (1..256) of a corporation code.
constexpr int corporation_of(std::uint16_t code) { return 65526 - int{code}; }

// Owner code of corporation k (1..256).
constexpr std::uint16_t corporation_code(int k) {
  // The cast wraps the negative int modulo 65536: k = 1 gives -11 and so 65525, k = 256 gives -266
  // and so 65270. k is not checked; k = 0 would give 65526, one of the special owners. For 1..256
  // corporation_of() undoes this exactly.
  return static_cast<std::uint16_t>(CORP_TRANSL - k);
}

// Players (1..65269) and corporations own things that can be robbed; 0 (no
// owner) and the game's special owners -10 .. -1 never do.
constexpr bool owner_qualifies(std::uint16_t code) {
  // Players end at 65269 and corporations start at 65270, so one upper bound covers both ranges.
  // 65526 is -10, the first special owner; corporation 1 at 65525 is the last code that qualifies.
  return code != 0 && code < 65526;
}

static_assert(corporation_code(1) == 65525 && corporation_code(256) == 65270);

// A block of n bytes that the program does not interpret.
template <std::size_t N>
using Bytes = std::uint8_t[N];

#define MURVENDI_DECLARE_FIELD(type, name, offset) type name;

#pragma pack(push, 1)

// One player (QXUSER.DAT).
#define MURVENDI_USERDATA_FIELDS(FIELD)                \
  FIELD(PStr<41>, GAMENAME, 0)                         \
  FIELD(PStr<41>, BBSNAME, 42)                         \
  FIELD(std::uint16_t, DATE, 84)                       \
  FIELD(std::uint16_t, KILLEDBY, 86)                   \
  FIELD(std::uint16_t, TURNS, 88)                      \
  FIELD(Bytes<3>, NULL1, 90)                           \
  FIELD(Bytes<625>, TRAVELS, 93)  /* sector bit set */ \
  FIELD(Bytes<625>, AVOIDS, 718)  /* sector bit set */ \
  FIELD(double, BOUNTY, 1343)                          \
  FIELD(std::uint16_t, BCOUNT, 1351)                   \
  FIELD(double, CONTRACT, 1353)                        \
  FIELD(std::uint16_t, CCOUNT, 1361)                   \
  FIELD(double, GALABANK, 1363)                        \
  FIELD(Bytes<25>, NULL2, 1371)                        \
  FIELD(std::uint8_t, DATA2, 1396)                     \
  FIELD(std::uint8_t, TWARPAVAIL, 1397)                \
  FIELD(std::uint8_t, ANSI, 1398)                      \
  FIELD(std::uint8_t, ANIMATION, 1399)                 \
  FIELD(std::uint8_t, DATA3, 1400)                     \
  FIELD(std::uint16_t, LOCATION, 1401)                 \
  FIELD(std::uint8_t, BLOWNUP, 1403)                   \
  FIELD(std::uint8_t, CORP, 1404)                      \
  FIELD(std::uint8_t, ACTIVE, 1405)                    \
  FIELD(std::uint16_t, ONPLANET, 1406)                 \
  FIELD(std::uint16_t, PREVSECT, 1408)                 \
  FIELD(std::int32_t, ALIGNMENT, 1410)                 \
  FIELD(std::int32_t, EXPERIENCE, 1414)                \
  FIELD(std::uint16_t, CURSHIP, 1418)                  \
  FIELD(Real48, CREDITS, 1420)
struct USERDATA {
  MURVENDI_USERDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

// One ship (QXSHIP.DAT).
#define MURVENDI_SHIPDATA_FIELDS(FIELD) \
  FIELD(PStr<45>, SHIPNAME, 0)          \
  FIELD(Bytes<29>, SHIPDATE, 46)        \
  FIELD(std::uint16_t, NULL1, 75)       \
  FIELD(PStr<10>, SHIPPWORD, 77)        \
  FIELD(std::uint8_t, SHIPACTIVE, 88)   \
  FIELD(std::int32_t, SHIELDS, 89)      \
  FIELD(std::int32_t, FIGHTERS, 93)     \
  FIELD(std::uint8_t, HOLDS, 97)        \
  FIELD(std::uint8_t, ORE, 98)          \
  FIELD(std::uint8_t, ORGANICS, 99)     \
  FIELD(std::uint8_t, EQUIPMENT, 100)   \
  FIELD(std::uint8_t, COLONISTS, 101)   \
  FIELD(std::uint16_t, LOCATION, 102)   \
  FIELD(std::uint16_t, ONPLANET, 104)   \
  FIELD(std::uint16_t, OWNER, 106)      \
  FIELD(std::int32_t, PORTED, 108)      \
  FIELD(std::uint8_t, SHIPTYPE, 112)    \
  FIELD(std::uint8_t, SHIPMAKER, 113)   \
  FIELD(std::uint8_t, TWARP, 114)       \
  FIELD(std::uint8_t, CLOAKS, 115)      \
  FIELD(std::uint8_t, CLOAKED, 116)     \
  FIELD(std::uint8_t, SCANNER, 117)     \
  FIELD(std::uint8_t, GTORP, 118)       \
  FIELD(std::uint8_t, AMINES, 119)      \
  FIELD(std::uint8_t, LMINES, 120)      \
  FIELD(Bytes<4>, NULL2, 121)           \
  FIELD(std::uint16_t, NULL3, 125)      \
  FIELD(std::uint16_t, KILLS, 127)      \
  FIELD(std::uint16_t, MARKERS, 129)    \
  FIELD(std::uint8_t, PMISSILES, 131)   \
  FIELD(std::uint8_t, ADETONATOR, 132)  \
  FIELD(std::uint16_t, CORBOMITE, 133)  \
  FIELD(std::uint16_t, EPROBE, 135)     \
  FIELD(std::uint16_t, MDISRUPTER, 137) \
  FIELD(std::uint8_t, PSYPROBE, 139)    \
  FIELD(std::uint8_t, PLANETSCAN, 140)  \
  FIELD(std::uint8_t, TLOCK, 141)       \
  FIELD(std::uint16_t, LIMPETS, 142)    \
  FIELD(Bytes<8>, NULL4, 144)           \
  FIELD(std::uint8_t, INTERDICTOR, 152) \
  FIELD(Bytes<3>, NULL5, 153)
struct SHIPDATA {
  MURVENDI_SHIPDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

// One sector (QXSECT.DAT).
#define MURVENDI_SECTDATA_FIELDS(FIELD) \
  FIELD(PStr<41>, NEBULA, 0)        \
  FIELD(PStr<41>, BEACON, 42)       \
  FIELD(std::uint16_t, WARP1, 84)   \
  FIELD(std::uint16_t, WARP2, 86)   \
  FIELD(std::uint16_t, WARP3, 88)   \
  FIELD(std::uint16_t, WARP4, 90)   \
  FIELD(std::uint16_t, WARP5, 92)   \
  FIELD(std::uint16_t, WARP6, 94)   \
  FIELD(std::uint16_t, PORTNUM, 96) \
  FIELD(std::uint8_t, NAVHAZ, 98)   \
  FIELD(std::int32_t, FIGHTERS, 99) \
  FIELD(std::uint16_t, FOWNER, 103) \
  FIELD(std::uint8_t, AMINES, 105)  \
  FIELD(std::uint8_t, LMINES, 106)  \
  FIELD(Bytes<6>, NULL1, 107)       \
  FIELD(std::uint16_t, MOWNER, 113) \
  FIELD(std::uint8_t, FTYPE, 115)   \
  FIELD(Real48, TOLLCREDITS, 116)   \
  FIELD(Bytes<6>, NULL2, 122)
struct SECTDATA {
  MURVENDI_SECTDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

// One planet (QXPLAN.DAT).
#define MURVENDI_PLANDATA_FIELDS(FIELD)   \
  FIELD(PStr<41>, PLANNAME, 0)            \
  FIELD(PStr<41>, CREATORNAME, 42)        \
  FIELD(std::uint16_t, DATE, 84)          \
  FIELD(std::uint16_t, TIME, 86)          \
  FIELD(std::int32_t, OREPOP, 88)         \
  FIELD(std::int32_t, ORGANICSPOP, 92)    \
  FIELD(std::int32_t, EQUIPMENTPOP, 96)   \
  FIELD(std::int32_t, ORE, 100)           \
  FIELD(std::int32_t, ORGANICS, 104)      \
  FIELD(std::int32_t, EQUIPMENT, 108)     \
  FIELD(std::uint8_t, MILREAC, 112)       \
  FIELD(std::uint8_t, QATMOS, 113)        \
  FIELD(std::uint8_t, QSECT, 114)         \
  FIELD(std::uint8_t, PLANETTYPE, 115)    \
  FIELD(std::int32_t, FIGHTERS, 116)      \
  FIELD(std::uint8_t, CITLEVEL, 120)      \
  FIELD(std::uint16_t, LOCATION, 121)     \
  FIELD(std::uint8_t, ACTIVE, 123)        \
  FIELD(std::uint16_t, CITCOMPLETE, 124)  \
  FIELD(std::uint16_t, OWNER, 126)        \
  FIELD(std::uint16_t, SHIELDS, 128)      \
  FIELD(double, CREDITS, 130)             \
  FIELD(std::uint16_t, TRANSPORTPWR, 138) \
  FIELD(std::uint8_t, INTERDICTOR, 140)   \
  FIELD(Bytes<31>, ENDPAD, 141)
struct PLANDATA {
  MURVENDI_PLANDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

// The game's configuration (QXCFIG.DAT, record 0 only).
#define MURVENDI_CONFIGFILE_FIELDS(FIELD)                                    \
  FIELD(PStr<60>, BBSNAME, 0)                                                \
  FIELD(std::uint16_t, START, 61)                                            \
  FIELD(PStr<60>, SYSOP, 63)                                                 \
  FIELD(std::uint16_t, MAXSECTORS, 124)                                      \
  FIELD(std::uint8_t, MAXWARPLEN, 126)                                       \
  FIELD(std::uint16_t, MAXPLAYERS, 127)                                      \
  FIELD(std::uint16_t, MAXSHIPS, 129)                                        \
  FIELD(std::uint16_t, MAXPORTS, 131)                                        \
  FIELD(std::uint16_t, MAXPLANETS, 133)                                      \
  FIELD(std::uint8_t, NULL1, 135)                                            \
  FIELD(std::uint16_t, MOVESDAY, 136)                                        \
  FIELD(std::uint16_t, INITFIGHTERS, 138)                                    \
  FIELD(Real48, INITCREDITS, 140)                                            \
  FIELD(std::uint8_t, INITHOLDS, 146)                                        \
  FIELD(std::uint8_t, DAYSTODEL, 147)                                        \
  FIELD(std::uint16_t, EXTERNRAN, 148)                                       \
  FIELD(std::uint8_t, MURVREGEN, 150)                                        \
  FIELD(std::uint16_t, COLSDAY, 151)                                         \
  FIELD(std::uint16_t, LOGLIMIT, 153)                                        \
  FIELD(std::uint16_t, INTREPID, 155)                                        \
  FIELD(std::uint16_t, VALIANT, 157)                                         \
  FIELD(std::uint16_t, LEXINGTON, 159)                                       \
  FIELD(std::uint8_t, MAXPLANETSECT, 161)                                    \
  FIELD(std::uint8_t, MAXTRADERCORP, 162)                                    \
  FIELD(PStr<25>, UGROUNDPWORD, 163)                                         \
  FIELD(std::uint16_t, TRICHAMP, 189)                                        \
  FIELD(Real48, TRIJACKPOT, 191)                                             \
  FIELD(std::uint16_t, TRISCORE, 197)                                        \
  FIELD(std::uint16_t, MURVENDAL, 199)                                       \
  FIELD(std::uint16_t, STARDOCK, 201)                                        \
  FIELD(std::uint16_t, ALPHAC, 203)                                          \
  FIELD(std::uint16_t, RYLOS, 205)                                           \
  FIELD(Bytes<14>, NULL2, 207)                                               \
  FIELD(std::uint8_t, MURVMOVE, 221)                                         \
  FIELD(Bytes<17>, UNNAMED222, 222)  /* the game gives this block no name */ \
  FIELD(std::uint8_t, ALIENMOVE, 239)                                        \
  FIELD(PStr<60>, GFILES, 240)                                               \
  FIELD(std::uint16_t, SECLEVEL, 301)                                        \
  FIELD(std::uint8_t, ALIASES, 303)                                          \
  FIELD(std::uint8_t, LOCALDISP, 304)                                        \
  FIELD(std::uint8_t, DISPSTAR, 305)                                         \
  FIELD(std::uint8_t, FEDLIMIT, 306)                                         \
  FIELD(std::uint8_t, DESQVIEW, 307)                                         \
  FIELD(std::uint16_t, DEATHDELAY, 308)                                      \
  FIELD(std::uint16_t, PHOTIME, 310)                                         \
  FIELD(std::uint16_t, NULL3, 312)                                           \
  FIELD(std::uint16_t, CLOAKFAIL, 314)                                       \
  FIELD(std::uint16_t, NAVCLEAR, 316)                                        \
  FIELD(std::uint16_t, NEWBIEPLANET, 318)                                    \
  FIELD(Bytes<34>, NULL4, 320)
struct CONFIGFILE {
  MURVENDI_CONFIGFILE_FIELDS(MURVENDI_DECLARE_FIELD)
};

// One ship of the alien race with its captain (MURVENDI.DAT).
#define MURVENDI_MURVDATA_FIELDS(FIELD)                  \
  FIELD(PStr<25>, MURVNAME, 0)                           \
  FIELD(PStr<25>, SHIPNAME, 26)                          \
  FIELD(std::uint16_t, LOCATION, 52)  /* 0 = inactive */ \
  FIELD(std::int32_t, FIGHTERS, 54)                      \
  FIELD(std::int32_t, SHIELDS, 58)                       \
  FIELD(std::int32_t, CORBOMITE, 62)                     \
  FIELD(std::uint16_t, DESTINATION, 66)                  \
  FIELD(std::uint16_t, GRUDGE1, 68)                      \
  FIELD(std::uint16_t, GRUDGE2, 70)                      \
  FIELD(std::uint16_t, GRUDGE3, 72)                      \
  FIELD(std::uint16_t, MISSION, 74)
struct MURVDATA {
  MURVENDI_MURVDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

// One line of the daily news (QXOPENG.DAT).
#define MURVENDI_MESSDATA_FIELDS(FIELD) \
  FIELD(PStr<160>, MESSAGE, 0) \
  FIELD(PStr<11>, TIME, 161)   \
  FIELD(PStr<8>, DATE, 173)
struct MESSDATA {
  MURVENDI_MESSDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

// One line of a personal message (QXSMF.DAT).
#define MURVENDI_PMESSDATA_FIELDS(FIELD) \
  FIELD(PStr<76>, MESSAGE, 0)      \
  FIELD(Bytes<84>, NULL1, 77)      \
  FIELD(std::uint16_t, TTO, 161)   \
  FIELD(std::uint16_t, TFROM, 163) \
  FIELD(PStr<11>, TIME, 165)       \
  FIELD(PStr<8>, DATE, 177)
struct PMESSDATA {
  MURVENDI_PMESSDATA_FIELDS(MURVENDI_DECLARE_FIELD)
};

#pragma pack(pop)

// ---- Layout checks ----

template <class R>
inline constexpr bool is_record_v =
    std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R> && alignof(R) == 1;

// Every field where its list puts it, and the record's size.
#define MURVENDI_FIELD_AT(type, name, offset) static_assert(offsetof(Record, name) == (offset), #name " has moved");
#define MURVENDI_CHECK_LAYOUT(R, size)            \
  namespace layout_of_##R {                       \
  using Record = R;                               \
  MURVENDI_##R##_FIELDS(MURVENDI_FIELD_AT)        \
  static_assert(sizeof(Record) == (size), #R " has changed its size"); \
  }
MURVENDI_CHECK_LAYOUT(USERDATA, 1426)
MURVENDI_CHECK_LAYOUT(SHIPDATA, 156)
MURVENDI_CHECK_LAYOUT(SECTDATA, 128)
MURVENDI_CHECK_LAYOUT(PLANDATA, 172)
MURVENDI_CHECK_LAYOUT(CONFIGFILE, 354)
MURVENDI_CHECK_LAYOUT(MURVDATA, 76)
MURVENDI_CHECK_LAYOUT(MESSDATA, 182)
MURVENDI_CHECK_LAYOUT(PMESSDATA, 186)
#undef MURVENDI_CHECK_LAYOUT
#undef MURVENDI_FIELD_AT

static_assert(is_record_v<USERDATA> && is_record_v<SHIPDATA> && is_record_v<SECTDATA> &&
              is_record_v<PLANDATA> && is_record_v<CONFIGFILE> && is_record_v<MURVDATA> &&
              is_record_v<MESSDATA> && is_record_v<PMESSDATA>);

// A record of all zero bytes: the start of every new message line and of a
// planet built from nothing. Value-initialisation zeroes every field, and the
// packed layout leaves no padding that could escape it.
template <class R>
  requires is_record_v<R>
R zeroed() {
  // The braces matter: a plain "R r;" could leave stray memory in fields that nobody sets, and it
  // would be written to the file. Zero also has meanings to overwrite where they do not fit: TFROM
  // reads as M_CONTINUE, an owner as nobody, and a MURVDATA LOCATION as inactive.
  R r{};
  return r;
}

}  // namespace murvendi

#endif  // MURVENDI_HOSTDATA_RECORDS_H
