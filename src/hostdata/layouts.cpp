/*
 * Builds a constant table of each record type's fields from the lists in records.h, and uses it to
 * turn raw record bytes into numbers or text. A caller takes a RecordInfo from one of the two
 * lookups, then passes one of its fields, with a pointer to the record's first byte, to field_text
 * or field_number. field_text relies on field_number for the numeric kinds.
 */
#include "hostdata/layouts.h"

#include <charconv>
#include <cstring>
#include <type_traits>

#include "hostdata/real48.h"
#include "hostdata/records.h"

namespace murvendi {
namespace {

// Left undefined on purpose of the lookup: a field type with no specialization below stops the
// build instead of getting a wrong kind.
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
// The capacity leaves out the length byte: a PStr<41> field has size 42 and capacity 41.
template <std::size_t N>
struct kind_of<PStr<N>> {
  static constexpr FieldKind value = FieldKind::TEXT;
  static constexpr std::size_t cap = N;
};
template <std::size_t N>
struct kind_of<std::uint8_t[N]> {
  static constexpr FieldKind value = FieldKind::BLOCK;
  static constexpr std::size_t cap = 0;
};

// The fields of a type cover its record exactly, in order, without gaps.
template <std::size_t N>
constexpr bool covers(const FieldInfo (&fields)[N], std::size_t size) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    // An overlap fails here as a gap does: after fields of 1 and 2 bytes, the third must start at
    // offset 3.
    if (fields[i].offset != at) return false;
    at += fields[i].size;
  }
  // Catches fields left off the end of the list.
  return at == size;
}

// A record's fields, from its list in records.h.
#define MURVENDI_FIELD_INFO(type, name, offset) \
  FieldInfo{#name, offsetof(Record, name), sizeof(Record::name), kind_of<type>::value, kind_of<type>::cap},
// A namespace for each record lets the names Record and list repeat; the field macro takes its
// offsets and sizes from that Record.
#define MURVENDI_FIELD_INFOS(R)                                               \
  namespace fields_of_##R {                                                   \
  using Record = R;                                                           \
  constexpr FieldInfo list[] = {MURVENDI_##R##_FIELDS(MURVENDI_FIELD_INFO)};  \
  static_assert(covers(list, sizeof(Record)), #R "'s fields leave a gap");   \
  }
MURVENDI_FIELD_INFOS(USERDATA)
MURVENDI_FIELD_INFOS(SHIPDATA)
MURVENDI_FIELD_INFOS(SECTDATA)
MURVENDI_FIELD_INFOS(PLANDATA)
MURVENDI_FIELD_INFOS(CONFIGFILE)
MURVENDI_FIELD_INFOS(MURVDATA)
MURVENDI_FIELD_INFOS(MESSDATA)
MURVENDI_FIELD_INFOS(PMESSDATA)
#undef MURVENDI_FIELD_INFOS
#undef MURVENDI_FIELD_INFO

const RecordInfo kRecords[] = {
    {"USERDATA", QXUSER_DAT, sizeof(USERDATA), fields_of_USERDATA::list},
    {"SHIPDATA", QXSHIP_DAT, sizeof(SHIPDATA), fields_of_SHIPDATA::list},
    {"SECTDATA", QXSECT_DAT, sizeof(SECTDATA), fields_of_SECTDATA::list},
    {"PLANDATA", QXPLAN_DAT, sizeof(PLANDATA), fields_of_PLANDATA::list},
    {"MURVDATA", MURVENDI_DAT, sizeof(MURVDATA), fields_of_MURVDATA::list},
    {"CONFIGFILE", QXCFIG_DAT, sizeof(CONFIGFILE), fields_of_CONFIGFILE::list},
    {"MESSDATA", QXOPENG_DAT, sizeof(MESSDATA), fields_of_MESSDATA::list},
    {"PMESSDATA", QXSMF_DAT, sizeof(PMESSDATA), fields_of_PMESSDATA::list},
};

// With no precision given, to_chars writes the fewest digits that read back as the same double. It
// adds no terminator, so r.ptr marks the end; 64 bytes are ample for any double.
std::string shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::span<const RecordInfo> record_infos() { return kRecords; }

// The match is exact, case included, on the bare file name without a directory. The result points
// into the static table, so it stays valid and must not be freed.
const RecordInfo* record_info_for_file(const std::string& file) {
  for (const RecordInfo& info : kRecords) {
    if (file == info.file) return &info;
  }
  return nullptr;
}

double field_number(const FieldInfo& field, const unsigned char* record) {
  const unsigned char* bytes = record + field.offset;
  switch (field.kind) {
    case FieldKind::U8: return bytes[0];
    // Low byte first: bytes 0x34, 0x12 give 0x1234, which is 4660.
    case FieldKind::U16: return static_cast<double>(bytes[0] | (bytes[1] << 8));
    case FieldKind::I32: {
      std::int32_t value;
      // Copied rather than cast, because a field in a packed record may lie at an unaligned
      // address.
      std::memcpy(&value, bytes, 4);
      return value;
    }
    case FieldKind::F64: {
      double value;
      std::memcpy(&value, bytes, 8);
      return value;
    }
    case FieldKind::REAL48: return real48_decode(bytes);
    // Texts and blocks give 0, which looks like a real zero, so check the kind first.
    default: return 0.0;
  }
}

std::string field_text(const FieldInfo& field, const unsigned char* record) {
  const unsigned char* bytes = record + field.offset;
  switch (field.kind) {
    case FieldKind::TEXT: {
      // A stored length of 200 in a field of capacity 41 reads 41 characters, never running into
      // the next field.
      std::size_t length = bytes[0] > field.capacity ? field.capacity : bytes[0];
      return std::string(reinterpret_cast<const char*>(bytes + 1), length);
    }
    case FieldKind::BLOCK: {
      static const char* hex = "0123456789ABCDEF";
      std::string hex_text;
      for (std::size_t i = 0; i < field.size; ++i) {
        // High half first, two digits a byte: 10 becomes "0A".
        hex_text += hex[bytes[i] >> 4];
        hex_text += hex[bytes[i] & 15];
      }
      return hex_text;
    }
    case FieldKind::F64:
    case FieldKind::REAL48: return shortest(field_number(field, record));
    // Only U8, U16 and I32 get here; a double holds them exactly, so the cast loses nothing.
    default: return std::to_string(static_cast<long long>(field_number(field, record)));
  }
}

}  // namespace murvendi
