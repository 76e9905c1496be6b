/*
 * Builds constant tables of name, offset, size, kind and text capacity for the fields of eight
 * record structs, and reads raw record bytes through them. MF takes each entry from the struct
 * itself, kind_of turns the member's C++ type into a FieldKind, and covers stops the build when a
 * table and its struct disagree. kRecords ties each table to a type name and a data file. A caller
 * picks a RecordInfo, by file name or from the whole list, and passes one of its fields with the
 * record's first byte to field_text or field_number.
 */
#include "hostdata/layouts.h"

#include <charconv>
#include <cstring>
#include <type_traits>

#include "hostdata/real48.h"
#include "hostdata/records.h"

namespace murvendi {
namespace {

// Declared but not defined, so a record member of a type without a specialization below fails to
// compile in MF instead of getting a wrong kind. A new field type needs a specialization here and
// a case in field_number or field_text.
template <class T>
struct kind_of;
template <>
struct kind_of<std::uint8_t> {
  static constexpr FieldKind value = FieldKind::U8;
  static constexpr std::size_t cap = 0;
};
template <>
struct kind_of<std::uint16_t> {
  static constexpr FieldKind value = FieldKind::U16;
  static constexpr std::size_t cap = 0;
};
template <>
struct kind_of<std::int32_t> {
  static constexpr FieldKind value = FieldKind::I32;
  static constexpr std::size_t cap = 0;
};
template <>
struct kind_of<double> {
  static constexpr FieldKind value = FieldKind::F64;
  static constexpr std::size_t cap = 0;
};
template <>
struct kind_of<Real48> {
  static constexpr FieldKind value = FieldKind::REAL48;
  static constexpr std::size_t cap = 0;
};
// cap counts characters without the length byte, while FieldInfo::size includes it: PStr<41> gives
// capacity 41 and size 42.
template <std::size_t N>
struct kind_of<PStr<N>> {
  static constexpr FieldKind value = FieldKind::TEXT;
  static constexpr std::size_t cap = N;
};
// The array's length is not put in cap, since sizeof in MF already supplies it as the field's
// size.
template <std::size_t N>
struct kind_of<std::uint8_t[N]> {
  static constexpr FieldKind value = FieldKind::BLOCK;
  static constexpr std::size_t cap = 0;
};

// Offset, size and kind follow the struct when a member changes type. #F makes the member's
// spelling the displayed name, so renaming a member renames it for callers too.
#define MF(R, F)                                                                                  \
  FieldInfo {                                                                                     \
    #F, offsetof(R, F), sizeof(R::F), kind_of<std::remove_cv_t<decltype(R::F)>>::value,           \
        kind_of<std::remove_cv_t<decltype(R::F)>>::cap                                            \
  }

// Entries must stand in the struct's own order, because covers walks them by offset. The NULL and
// DATA members have to be listed as well: leaving one out opens a gap and the build fails.
constexpr FieldInfo kUser[] = {
    MF(USERDATA, GAMENAME),  MF(USERDATA, BBSNAME),   MF(USERDATA, DATE),       MF(USERDATA, KILLEDBY),
    MF(USERDATA, TURNS),     MF(USERDATA, NULL1),     MF(USERDATA, TRAVELS),    MF(USERDATA, AVOIDS),
    MF(USERDATA, BOUNTY),    MF(USERDATA, BCOUNT),    MF(USERDATA, CONTRACT),   MF(USERDATA, CCOUNT),
    MF(USERDATA, GALABANK),  MF(USERDATA, NULL2),     MF(USERDATA, DATA2),      MF(USERDATA, TWARPAVAIL),
    MF(USERDATA, ANSI),      MF(USERDATA, ANIMATION), MF(USERDATA, DATA3),      MF(USERDATA, LOCATION),
    MF(USERDATA, BLOWNUP),   MF(USERDATA, CORP),      MF(USERDATA, ACTIVE),     MF(USERDATA, ONPLANET),
    MF(USERDATA, PREVSECT),  MF(USERDATA, ALIGNMENT), MF(USERDATA, EXPERIENCE), MF(USERDATA, CURSHIP),
    MF(USERDATA, CREDITS),
};

constexpr FieldInfo kShip[] = {
    MF(SHIPDATA, SHIPNAME),   MF(SHIPDATA, SHIPDATE),    MF(SHIPDATA, NULL1),      MF(SHIPDATA, SHIPPWORD),
    MF(SHIPDATA, SHIPACTIVE), MF(SHIPDATA, SHIELDS),     MF(SHIPDATA, FIGHTERS),   MF(SHIPDATA, HOLDS),
    MF(SHIPDATA, ORE),        MF(SHIPDATA, ORGANICS),    MF(SHIPDATA, EQUIPMENT),  MF(SHIPDATA, COLONISTS),
    MF(SHIPDATA, LOCATION),   MF(SHIPDATA, ONPLANET),    MF(SHIPDATA, OWNER),      MF(SHIPDATA, PORTED),
    MF(SHIPDATA, SHIPTYPE),   MF(SHIPDATA, SHIPMAKER),   MF(SHIPDATA, TWARP),      MF(SHIPDATA, CLOAKS),
    MF(SHIPDATA, CLOAKED),    MF(SHIPDATA, SCANNER),     MF(SHIPDATA, GTORP),      MF(SHIPDATA, AMINES),
    MF(SHIPDATA, LMINES),     MF(SHIPDATA, NULL2),       MF(SHIPDATA, NULL3),      MF(SHIPDATA, KILLS),
    MF(SHIPDATA, MARKERS),    MF(SHIPDATA, PMISSILES),   MF(SHIPDATA, ADETONATOR), MF(SHIPDATA, CORBOMITE),
    MF(SHIPDATA, EPROBE),     MF(SHIPDATA, MDISRUPTER),  MF(SHIPDATA, PSYPROBE),   MF(SHIPDATA, PLANETSCAN),
    MF(SHIPDATA, TLOCK),      MF(SHIPDATA, LIMPETS),     MF(SHIPDATA, NULL4),      MF(SHIPDATA, INTERDICTOR),
    MF(SHIPDATA, NULL5),
};

constexpr FieldInfo kSect[] = {
    MF(SECTDATA, NEBULA),  MF(SECTDATA, BEACON), MF(SECTDATA, WARP1),  MF(SECTDATA, WARP2),
    MF(SECTDATA, WARP3),   MF(SECTDATA, WARP4),  MF(SECTDATA, WARP5),  MF(SECTDATA, WARP6),
    MF(SECTDATA, PORTNUM), MF(SECTDATA, NAVHAZ), MF(SECTDATA, FIGHTERS), MF(SECTDATA, FOWNER),
    MF(SECTDATA, AMINES),  MF(SECTDATA, LMINES), MF(SECTDATA, NULL1),  MF(SECTDATA, MOWNER),
    MF(SECTDATA, FTYPE),   MF(SECTDATA, TOLLCREDITS), MF(SECTDATA, NULL2),
};

constexpr FieldInfo kPlan[] = {
    MF(PLANDATA, PLANNAME),     MF(PLANDATA, CREATORNAME), MF(PLANDATA, DATE),        MF(PLANDATA, TIME),
    MF(PLANDATA, OREPOP),       MF(PLANDATA, ORGANICSPOP), MF(PLANDATA, EQUIPMENTPOP), MF(PLANDATA, ORE),
    MF(PLANDATA, ORGANICS),     MF(PLANDATA, EQUIPMENT),   MF(PLANDATA, MILREAC),     MF(PLANDATA, QATMOS),
    MF(PLANDATA, QSECT),        MF(PLANDATA, PLANETTYPE),  MF(PLANDATA, FIGHTERS),    MF(PLANDATA, CITLEVEL),
    MF(PLANDATA, LOCATION),     MF(PLANDATA, ACTIVE),      MF(PLANDATA, CITCOMPLETE), MF(PLANDATA, OWNER),
    MF(PLANDATA, SHIELDS),      MF(PLANDATA, CREDITS),     MF(PLANDATA, TRANSPORTPWR), MF(PLANDATA, INTERDICTOR),
    MF(PLANDATA, ENDPAD),
};

constexpr FieldInfo kConf[] = {
    MF(CONFIGFILE, BBSNAME),      MF(CONFIGFILE, START),       MF(CONFIGFILE, SYSOP),        MF(CONFIGFILE, MAXSECTORS),
    MF(CONFIGFILE, MAXWARPLEN),   MF(CONFIGFILE, MAXPLAYERS),  MF(CONFIGFILE, MAXSHIPS),     MF(CONFIGFILE, MAXPORTS),
    MF(CONFIGFILE, MAXPLANETS),   MF(CONFIGFILE, NULL1),       MF(CONFIGFILE, MOVESDAY),     MF(CONFIGFILE, INITFIGHTERS),
    MF(CONFIGFILE, INITCREDITS),  MF(CONFIGFILE, INITHOLDS),   MF(CONFIGFILE, DAYSTODEL),    MF(CONFIGFILE, EXTERNRAN),
    MF(CONFIGFILE, MURVREGEN),    MF(CONFIGFILE, COLSDAY),     MF(CONFIGFILE, LOGLIMIT),     MF(CONFIGFILE, INTREPID),
    MF(CONFIGFILE, VALIANT),      MF(CONFIGFILE, LEXINGTON),   MF(CONFIGFILE, MAXPLANETSECT), MF(CONFIGFILE, MAXTRADERCORP),
    MF(CONFIGFILE, UGROUNDPWORD), MF(CONFIGFILE, TRICHAMP),    MF(CONFIGFILE, TRIJACKPOT),   MF(CONFIGFILE, TRISCORE),
    MF(CONFIGFILE, MURVENDAL),    MF(CONFIGFILE, STARDOCK),    MF(CONFIGFILE, ALPHAC),       MF(CONFIGFILE, RYLOS),
    MF(CONFIGFILE, NULL2),        MF(CONFIGFILE, MURVMOVE),    MF(CONFIGFILE, UNNAMED222),   MF(CONFIGFILE, ALIENMOVE),
    MF(CONFIGFILE, GFILES),       MF(CONFIGFILE, SECLEVEL),    MF(CONFIGFILE, ALIASES),      MF(CONFIGFILE, LOCALDISP),
    MF(CONFIGFILE, DISPSTAR),     MF(CONFIGFILE, FEDLIMIT),    MF(CONFIGFILE, DESQVIEW),     MF(CONFIGFILE, DEATHDELAY),
    MF(CONFIGFILE, PHOTIME),      MF(CONFIGFILE, NULL3),       MF(CONFIGFILE, CLOAKFAIL),    MF(CONFIGFILE, NAVCLEAR),
    MF(CONFIGFILE, NEWBIEPLANET), MF(CONFIGFILE, NULL4),
};

constexpr FieldInfo kMurv[] = {
    MF(MURVDATA, MURVNAME),  MF(MURVDATA, SHIPNAME), MF(MURVDATA, LOCATION),    MF(MURVDATA, FIGHTERS),
    MF(MURVDATA, SHIELDS),   MF(MURVDATA, CORBOMITE), MF(MURVDATA, DESTINATION), MF(MURVDATA, GRUDGE1),
    MF(MURVDATA, GRUDGE2),   MF(MURVDATA, GRUDGE3),  MF(MURVDATA, MISSION),
};

constexpr FieldInfo kMess[] = {MF(MESSDATA, MESSAGE), MF(MESSDATA, TIME), MF(MESSDATA, DATE)};

constexpr FieldInfo kPMess[] = {
    MF(PMESSDATA, MESSAGE), MF(PMESSDATA, NULL1), MF(PMESSDATA, TTO),
    MF(PMESSDATA, TFROM),   MF(PMESSDATA, TIME),  MF(PMESSDATA, DATE),
};

#undef MF

// The fields of a type cover its record exactly, in order, without gaps.
template <std::size_t N>
constexpr bool covers(const FieldInfo (&fields)[N], std::size_t size) {
  // The place where the next field has to begin. After a PStr<41> at 0 it is 42, so a next entry
  // at 43 or at 0 gives false.
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (fields[i].offset != at) return false;
    at += fields[i].size;
  }
  // Catches members left out at the end of a table, which the offset comparison cannot notice.
  return at == size;
}
static_assert(covers(kUser, sizeof(USERDATA)) && covers(kShip, sizeof(SHIPDATA)) && covers(kSect, sizeof(SECTDATA)) &&
              covers(kPlan, sizeof(PLANDATA)) && covers(kConf, sizeof(CONFIGFILE)) && covers(kMurv, sizeof(MURVDATA)) &&
              covers(kMess, sizeof(MESSDATA)) && covers(kPMess, sizeof(PMESSDATA)));

// The order is the one the header promises for record_infos. The spans point at the arrays above,
// which live as long as the program.
const RecordInfo kRecords[] = {
    {"USERDATA", QXUSER_DAT, sizeof(USERDATA), kUser},   {"SHIPDATA", QXSHIP_DAT, sizeof(SHIPDATA), kShip},
    {"SECTDATA", QXSECT_DAT, sizeof(SECTDATA), kSect},   {"PLANDATA", QXPLAN_DAT, sizeof(PLANDATA), kPlan},
    {"MURVDATA", MURVENDI_DAT, sizeof(MURVDATA), kMurv}, {"CONFIGFILE", QXCFIG_DAT, sizeof(CONFIGFILE), kConf},
    {"MESSDATA", QXOPENG_DAT, sizeof(MESSDATA), kMess},  {"PMESSDATA", QXSMF_DAT, sizeof(PMESSDATA), kPMess},
};

// to_chars without a precision writes the shortest text that reads back as the same double,
// whatever the locale: 0.1 stays 0.1. Such a text has at most 24 characters, so 64 are enough and
// the error code needs no test. It adds no terminating zero, hence the end taken from r.ptr.
std::string shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::span<const RecordInfo> record_infos() { return kRecords; }

// Compares whole names by content, case included, so a name with a directory in front finds
// nothing. The result points into kRecords and must not be freed; an unknown name gives nullptr.
const RecordInfo* record_info_for_file(const std::string& file) {
  for (const RecordInfo& info : kRecords) {
    if (file == info.file) return &info;
  }
  return nullptr;
}

// record must point at the first byte of a whole record of the type that field belongs to; neither
// is checked. Widening to double is exact, as the integers have at most 32 bits. Texts and blocks
// give 0.0, the same as a stored zero, so look at field.kind first where that matters.
double field_number(const FieldInfo& field, const unsigned char* record) {
  const unsigned char* bytes = record + field.offset;
  switch (field.kind) {
    case FieldKind::U8: return bytes[0];
    // Low byte first: the hex bytes 34 12 make 0x1234, which is 4660.
    case FieldKind::U16: return static_cast<double>(bytes[0] | (bytes[1] << 8));
    case FieldKind::I32: {
      std::int32_t value;
      // Copied, not read through a cast pointer, because a field of a packed record may start at
      // an address unaligned for its type.
      std::memcpy(&value, bytes, 4);
      return value;
    }
    case FieldKind::F64: {
      double value;
      std::memcpy(&value, bytes, 8);
      return value;
    }
    case FieldKind::REAL48: return real48_decode(bytes);
    default: return 0.0;
  }
}

std::string field_text(const FieldInfo& field, const unsigned char* record) {
  const unsigned char* bytes = record + field.offset;
  switch (field.kind) {
    case FieldKind::TEXT: {
      // Holds a length byte above the capacity to the capacity, as PStr::size does, so the read
      // stays inside the field: with capacity 41, a stored 200 gives 41 characters.
      std::size_t length = bytes[0] > field.capacity ? field.capacity : bytes[0];
      return std::string(reinterpret_cast<const char*>(bytes + 1), length);
    }
    case FieldKind::BLOCK: {
      static const char* hex = "0123456789ABCDEF";
      std::string hex_text;
      // High half first, so the bytes 0A F3 become 0AF3 and the text is twice field.size long.
      for (std::size_t i = 0; i < field.size; ++i) {
        hex_text += hex[bytes[i] >> 4];
        hex_text += hex[bytes[i] & 15];
      }
      return hex_text;
    }
    case FieldKind::F64:
    case FieldKind::REAL48: return shortest(field_number(field, record));
    // Only the integer kinds get here. The cast back from double keeps std::to_string from
    // printing decimals: 7, not 7.000000.
    default: return std::to_string(static_cast<long long>(field_number(field, record)));
  }
}

}  // namespace murvendi
