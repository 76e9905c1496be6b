// The records must map the game's bytes exactly: the layout table puts each
// field where the struct holds it, typed fields decode as little-endian
// values at the game's offsets, texts behave as the game's length-prefixed
// strings, and owner codes sort into race, special owners, corporations and
// players.

#include "hostdata/records.h"

#include "hostdata/layouts.h"
#include "hostdata/real48.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace murvendi {
namespace {

template <class R>
using Bytes = std::array<std::uint8_t, sizeof(R)>;

// A pattern that differs from byte to byte and from record type to record
// type, with high bits set often enough that signed fields come out negative.
template <class R>
Bytes<R> pattern() {
  Bytes<R> b{};
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(i * 37 + sizeof(R));
  return b;
}

template <class R>
R from_bytes(const Bytes<R>& b) {
  R r;
  std::memcpy(&r, b.data(), sizeof r);
  return r;
}

template <class R>
Bytes<R> to_bytes(const R& r) {
  Bytes<R> b{};
  std::memcpy(b.data(), &r, sizeof r);
  return b;
}

// Built with shifts, so the expectation does not lean on the host's byte order.
template <std::size_t N>
std::uint64_t little_endian(const std::array<std::uint8_t, N>& b, std::size_t offset, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = width; i-- > 0;) v = v << 8 | b[offset + i];
  return v;
}

// The bits a field holds, as an unsigned number, whatever its type.
template <class T>
std::uint64_t bits_of(T v) {
  if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<std::uint64_t>(v);
  } else if constexpr (std::is_same_v<T, Real48>) {
    std::uint64_t x = 0;
    for (std::size_t i = 6; i-- > 0;) x = x << 8 | v.b[i];
    return x;
  } else {
    return static_cast<std::make_unsigned_t<T>>(v);
  }
}

template <class R>
struct FieldCase {
  const char* field;
  std::size_t offset;
  std::size_t width;
  std::uint64_t (*bits)(const R&);
};

#define FIELD(R, expr, offset, width) \
  FieldCase<R> { #expr, offset, width, [](const R& r) { return bits_of(r.expr); } }

template <class R>
std::vector<FieldCase<R>> field_cases();

template <>
std::vector<FieldCase<USERDATA>> field_cases() {
  return {FIELD(USERDATA, GAMENAME.len, 0, 1),    FIELD(USERDATA, BOUNTY, 1343, 8),
          FIELD(USERDATA, LOCATION, 1401, 2),     FIELD(USERDATA, CORP, 1404, 1),
          FIELD(USERDATA, ALIGNMENT, 1410, 4),    FIELD(USERDATA, CREDITS, 1420, 6)};
}
template <>
std::vector<FieldCase<SHIPDATA>> field_cases() {
  return {FIELD(SHIPDATA, NULL1, 75, 2),         FIELD(SHIPDATA, SHIPPWORD.len, 77, 1),
          FIELD(SHIPDATA, FIGHTERS, 93, 4),      FIELD(SHIPDATA, OWNER, 106, 2),
          FIELD(SHIPDATA, CORBOMITE, 133, 2),    FIELD(SHIPDATA, NULL5[2], 155, 1)};
}
template <>
std::vector<FieldCase<SECTDATA>> field_cases() {
  return {FIELD(SECTDATA, BEACON.len, 42, 1),    FIELD(SECTDATA, WARP6, 94, 2),
          FIELD(SECTDATA, FIGHTERS, 99, 4),      FIELD(SECTDATA, FOWNER, 103, 2),
          FIELD(SECTDATA, MOWNER, 113, 2),       FIELD(SECTDATA, FTYPE, 115, 1),
          FIELD(SECTDATA, TOLLCREDITS, 116, 6)};
}
template <>
std::vector<FieldCase<PLANDATA>> field_cases() {
  return {FIELD(PLANDATA, TIME, 86, 2),          FIELD(PLANDATA, FIGHTERS, 116, 4),
          FIELD(PLANDATA, LOCATION, 121, 2),     FIELD(PLANDATA, OWNER, 126, 2),
          FIELD(PLANDATA, CREDITS, 130, 8),      FIELD(PLANDATA, ENDPAD[30], 171, 1)};
}
template <>
std::vector<FieldCase<CONFIGFILE>> field_cases() {
  return {FIELD(CONFIGFILE, SYSOP.len, 63, 1),       FIELD(CONFIGFILE, MAXSECTORS, 124, 2),
          FIELD(CONFIGFILE, INITCREDITS, 140, 6),    FIELD(CONFIGFILE, MURVENDAL, 199, 2),
          FIELD(CONFIGFILE, UNNAMED222[16], 238, 1), FIELD(CONFIGFILE, NEWBIEPLANET, 318, 2)};
}
template <>
std::vector<FieldCase<MURVDATA>> field_cases() {
  return {FIELD(MURVDATA, SHIPNAME.len, 26, 1),  FIELD(MURVDATA, LOCATION, 52, 2),
          FIELD(MURVDATA, CORBOMITE, 62, 4),     FIELD(MURVDATA, MISSION, 74, 2)};
}
template <>
std::vector<FieldCase<MESSDATA>> field_cases() {
  return {FIELD(MESSDATA, MESSAGE.chars[159], 160, 1), FIELD(MESSDATA, TIME.len, 161, 1),
          FIELD(MESSDATA, DATE.len, 173, 1),           FIELD(MESSDATA, DATE.chars[7], 181, 1)};
}
template <>
std::vector<FieldCase<PMESSDATA>> field_cases() {
  return {FIELD(PMESSDATA, NULL1[83], 160, 1),  FIELD(PMESSDATA, TTO, 161, 2),
          FIELD(PMESSDATA, TFROM, 163, 2),      FIELD(PMESSDATA, TIME.len, 165, 1),
          FIELD(PMESSDATA, DATE.chars[7], 185, 1)};
}

#undef FIELD

template <class R>
const char* type_name();
template <> const char* type_name<USERDATA>() { return "USERDATA"; }
template <> const char* type_name<SHIPDATA>() { return "SHIPDATA"; }
template <> const char* type_name<SECTDATA>() { return "SECTDATA"; }
template <> const char* type_name<PLANDATA>() { return "PLANDATA"; }
template <> const char* type_name<CONFIGFILE>() { return "CONFIGFILE"; }
template <> const char* type_name<MURVDATA>() { return "MURVDATA"; }
template <> const char* type_name<MESSDATA>() { return "MESSDATA"; }
template <> const char* type_name<PMESSDATA>() { return "PMESSDATA"; }

template <class R>
class RecordBytes : public ::testing::Test {};

using RecordTypes = ::testing::Types<USERDATA, SHIPDATA, SECTDATA, PLANDATA, CONFIGFILE,
                                     MURVDATA, MESSDATA, PMESSDATA>;
TYPED_TEST_SUITE(RecordBytes, RecordTypes);

// The layout table, which the tools show and compare records by, against
// the offsets written out above and the struct's own fields: each field of
// the table is where the struct holds it, as wide, read the same way, and
// its bytes change that field alone.
TYPED_TEST(RecordBytes, EachFieldOfTheLayoutTableIsWhereTheStructHoldsIt) {
  const RecordInfo* info = nullptr;
  for (const RecordInfo& i : record_infos()) {
    if (std::string(i.type) == type_name<TypeParam>()) info = &i;
  }
  ASSERT_NE(info, nullptr) << type_name<TypeParam>();
  EXPECT_EQ(info->size, sizeof(TypeParam));

  const auto bytes = pattern<TypeParam>();
  const TypeParam r = from_bytes<TypeParam>(bytes);
  for (const auto& c : field_cases<TypeParam>()) {
    const std::string whole(c.field, std::strcspn(c.field, ".["));
    const FieldInfo* f = nullptr;
    for (const FieldInfo& each : info->fields) {
      if (whole == each.name) f = &each;
    }
    ASSERT_NE(f, nullptr) << c.field;
    SCOPED_TRACE(c.field);
    EXPECT_GE(c.offset, f->offset);
    EXPECT_LE(c.offset + c.width, f->offset + f->size);
    if (whole == c.field) {
      // A whole typed field: the same place and width, and the same value.
      EXPECT_EQ(f->offset, c.offset);
      EXPECT_EQ(f->size, c.width);
      const double number = field_number(*f, bytes.data());
      switch (f->kind) {
        case FieldKind::U8:
        case FieldKind::U16: EXPECT_EQ(number, static_cast<double>(c.bits(r))); break;
        case FieldKind::I32:
          EXPECT_EQ(number, static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(c.bits(r)))));
          break;
        case FieldKind::F64: EXPECT_EQ(std::bit_cast<std::uint64_t>(number), c.bits(r)); break;
        case FieldKind::REAL48: {
          std::uint8_t b[6];
          for (std::size_t i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(c.bits(r) >> (8 * i));
          EXPECT_EQ(number, real48_decode(b));
          break;
        }
        default: ADD_FAILURE() << "not a number field";
      }
    }
  }

  // Every byte the table gives a field, changed, changes what the struct
  // holds in that field and in no other.
  for (const FieldInfo& f : info->fields) {
    SCOPED_TRACE(f.name);
    auto changed = bytes;
    for (std::size_t i = f.offset; i < f.offset + f.size; ++i) changed[i] = static_cast<std::uint8_t>(~changed[i]);
    const TypeParam after = from_bytes<TypeParam>(changed);
    for (const auto& c : field_cases<TypeParam>()) {
      const bool inside = std::string(c.field, std::strcspn(c.field, ".[")) == f.name;
      EXPECT_EQ(c.bits(after) != c.bits(r), inside) << c.field;
    }
  }
}

TYPED_TEST(RecordBytes, TypedFieldsDecodeLittleEndianAtTheirOffsets) {
  const auto bytes = pattern<TypeParam>();
  const TypeParam r = from_bytes<TypeParam>(bytes);
  for (const auto& c : field_cases<TypeParam>())
    EXPECT_EQ(c.bits(r), little_endian(bytes, c.offset, c.width)) << c.field;
}

TYPED_TEST(RecordBytes, ZeroedRecordHoldsOnlyZeroBytes) {
  Bytes<TypeParam> none{};
  EXPECT_EQ(to_bytes(zeroed<TypeParam>()), none);
}

// Known values written byte by byte: the sign of a 32-bit count and an
// 8-byte double, read where the game puts them. Packed fields are copied out
// before the check, since the check takes its arguments by reference and a
// reference to an unaligned field is not allowed.
TEST(RecordValues, KnownBytesDecode) {
  auto sect = pattern<SECTDATA>();
  const std::uint8_t minus_two[] = {0xFE, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(minus_two), std::end(minus_two), sect.begin() + 99);
  const SECTDATA s = from_bytes<SECTDATA>(sect);
  const auto fighters = s.FIGHTERS;  // widened below, so an unsigned field cannot pass
  EXPECT_EQ(std::int64_t{fighters}, -2);

  auto plan = pattern<PLANDATA>();
  const std::uint8_t d1234_5[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x4A, 0x93, 0x40};
  std::copy(std::begin(d1234_5), std::end(d1234_5), plan.begin() + 130);
  const PLANDATA p = from_bytes<PLANDATA>(plan);
  const auto credits = p.CREDITS;
  EXPECT_EQ(credits, 1234.5);
}

// SECTDATA.NEBULA (capacity 41, at 0) is followed by BEACON at 42, so any
// write past the capacity would show in the bytes after the field.
TEST(RecordText, StoredLengthAboveCapacityReadsAsCapacity) {
  struct Case { std::uint8_t stored; std::size_t size; };
  for (const Case c : {Case{0, 0}, Case{40, 40}, Case{41, 41}, Case{42, 41}, Case{255, 41}}) {
    auto bytes = pattern<SECTDATA>();
    bytes[0] = c.stored;
    const SECTDATA s = from_bytes<SECTDATA>(bytes);
    EXPECT_EQ(s.NEBULA.size(), c.size) << int{c.stored};
    EXPECT_EQ(s.NEBULA.str(), std::string(bytes.begin() + 1, bytes.begin() + 1 + c.size))
        << int{c.stored};
  }
}

TEST(RecordText, SetKeepsAtMostTheCapacityAndLeavesTheRestOfTheRecord) {
  const std::string text = "The Cygnus Drift, a long nebula beyond the rim of known space";
  ASSERT_GT(text.size(), 41u);
  struct Case { std::size_t given; std::size_t kept; };
  for (const Case c : {Case{0, 0}, Case{9, 9}, Case{41, 41}, Case{42, 41}, Case{text.size(), 41}}) {
    const auto before = pattern<SECTDATA>();
    SECTDATA s = from_bytes<SECTDATA>(before);
    s.NEBULA.set(std::string_view(text).substr(0, c.given));
    const auto after = to_bytes(s);

    EXPECT_EQ(after[0], c.kept) << c.given;
    EXPECT_EQ(s.NEBULA.str(), text.substr(0, c.kept)) << c.given;
    EXPECT_TRUE(std::equal(after.begin() + 1 + static_cast<std::ptrdiff_t>(c.kept), after.end(),
                           before.begin() + 1 + static_cast<std::ptrdiff_t>(c.kept)))
        << "bytes after the stored text changed for length " << c.given;
  }
}

TEST(RecordText, ShorterNameLeavesTheOldTailInPlace) {
  auto before = pattern<PLANDATA>();
  PLANDATA p = from_bytes<PLANDATA>(before);
  p.PLANNAME.set("Old Homeland");  // 12 characters
  before = to_bytes(p);
  p.PLANNAME.set("Murvendal");
  const auto after = to_bytes(p);

  const std::string expected_head = "\x09Murvendaland";  // length 9, then bytes 1..12
  EXPECT_EQ(std::string(after.begin(), after.begin() + 13), expected_head);
  EXPECT_TRUE(std::equal(after.begin() + 13, after.end(), before.begin() + 13));
  EXPECT_EQ(p.PLANNAME.str(), "Murvendal");
}

TEST(OwnerCodes, SortIntoRaceSpecialOwnersCorporationsAndPlayers) {
  struct Case { std::uint16_t code; bool corporation; int corp; bool qualifies; };
  const Case cases[] = {
      {65535, false, 0, false},   // the race
      {65534, false, 0, false},   // mercenary
      {65526, false, 0, false},   // -10, a special owner
      {65525, true, 1, true},     // -11
      {65400, true, 126, true},
      {65270, true, 256, true},   // -266
      {65269, false, 0, true},    // the highest player number
      {1, false, 0, true},
      {0, false, 0, false},       // no owner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_corporation_code(c.code), c.corporation) << c.code;
    EXPECT_EQ(owner_qualifies(c.code), c.qualifies) << c.code;
    if (c.corporation) {
      EXPECT_EQ(corporation_of(c.code), c.corp) << c.code;
      EXPECT_EQ(corporation_code(c.corp), c.code) << c.code;
    }
  }
}

}  // namespace
}  // namespace murvendi
