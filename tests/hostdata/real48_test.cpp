#include "hostdata/real48.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/stop.h"
#include "hostdata/fields.h"

namespace murvendi {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double p2(int e) { return std::ldexp(1.0, e); }

// "81 00 00 00 00 20" <-> bytes, so tables read like a hex dump of the file.
std::string hex(const Bytes& b) {
  std::string s;
  for (std::size_t i = 0; i < b.size(); ++i) {
    char h[4];
    std::snprintf(h, sizeof h, i ? " %02X" : "%02X", b[i]);
    s += h;
  }
  return s;
}

Bytes parse(const std::string& s) {
  Bytes b{};
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(std::strtoul(s.substr(3 * i, 2).c_str(), nullptr, 16));
  return b;
}

// Compares doubles by bits, so +0.0 and -0.0 differ.
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string show(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%.17g", v);
  return s;
}

struct Encoded {
  bool ok;
  Bytes bytes;
};

Encoded encode(double v) {
  Encoded r{};
  r.ok = real48_encode(v, r.bytes.data());
  return r;
}

// ---------------------------------------------------------------------------
// Examples of the format, both ways.

struct Example {
  double value;      // stored
  const char* bytes; // as it appears in the file
  double readback;   // what reading those bytes gives
};

const Example kExamples[] = {
    {0.0, "00 00 00 00 00 00", 0.0},
    {1.0, "81 00 00 00 00 00", 1.0},
    {-1.0, "81 00 00 00 00 80", -1.0},
    {0.5, "80 00 00 00 00 00", 0.5},
    {80.0, "87 00 00 00 00 20", 80.0},
    {1000000.0, "94 00 00 00 24 74", 1000000.0},
    {2000000000.0, "9F 00 00 28 6B 6E", 2000000000.0},
    // 0.1 has no exact 40-bit form; the stored value is read back as it is.
    {0.1, "7D CD CC CC CC 4C", 0.10000000000002274},
};

TEST(Real48Test, ExamplesEncodeAndDecode) {
  for (const Example& ex : kExamples) {
    SCOPED_TRACE(show(ex.value));
    Encoded e = encode(ex.value);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(hex(e.bytes), ex.bytes);
    Bytes b = parse(ex.bytes);
    EXPECT_TRUE(same(real48_decode(b.data()), ex.readback)) << show(real48_decode(b.data()));
  }
}

TEST(Real48Test, ZeroExponentReadsAsPlainZeroWhateverTheOtherBytes) {
  for (const char* s : {"00 FF FF FF FF FF", "00 01 02 03 04 85", "00 00 00 00 00 80"}) {
    SCOPED_TRACE(s);
    Bytes b = parse(s);
    EXPECT_TRUE(same(real48_decode(b.data()), 0.0));
  }
}

// ---------------------------------------------------------------------------
// Storing: rounding, the ends of the range and refusals.

struct StoreCase {
  const char* name;
  double value;
  const char* bytes;  // nullptr: refused
};

const double kTie1 = 1.0 + p2(-40);  // halfway between 1 and the next real up
const double kLargest = (2.0 - p2(-39)) * p2(126);

const StoreCase kStoreCases[] = {
    // Ties go to the larger magnitude, not to the even fraction.
    {"tie above 1", kTie1, "81 01 00 00 00 00"},
    {"tie below -1", -kTie1, "81 01 00 00 00 80"},
    {"tie between F=2 and F=3", 1.0 + 5 * p2(-40), "81 03 00 00 00 00"},
    {"just below a tie", std::nextafter(kTie1, 0.0), "81 00 00 00 00 00"},
    {"just below a tie, negative", -std::nextafter(kTie1, 0.0), "81 00 00 00 00 80"},
    {"just above a tie", std::nextafter(kTie1, 2.0), "81 01 00 00 00 00"},
    {"tie that carries into the exponent", 2.0 - p2(-40), "82 00 00 00 00 00"},
    {"negative tie that carries", -(2.0 - p2(-40)), "82 00 00 00 00 80"},
    {"top bit of each fraction byte", 1.0 + (p2(-1) + p2(-8) + p2(-16) + p2(-24) + p2(-32)),
     "81 80 80 80 80 40"},

    // Bottom of the range.
    {"2^-128, biased exponent 1", p2(-128), "01 00 00 00 00 00"},
    {"-2^-128", -p2(-128), "01 00 00 00 00 80"},
    {"just under 2^-128, rounds up to it", (2.0 - p2(-40)) * p2(-129), "01 00 00 00 00 00"},
    {"40 bits just under 2^-128", (2.0 - p2(-39)) * p2(-129), "00 00 00 00 00 00"},
    {"2^-129", p2(-129), "00 00 00 00 00 00"},
    {"2^-130", p2(-130), "00 00 00 00 00 00"},
    {"-2^-130", -p2(-130), "00 00 00 00 00 00"},
    {"-0.0", -0.0, "00 00 00 00 00 00"},
    {"smallest normal double", std::numeric_limits<double>::min(), "00 00 00 00 00 00"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00"},
    {"negative subnormal", -std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00"},

    // Top of the range.
    {"largest storable", kLargest, "FF FF FF FF FF 7F"},
    {"largest storable, negative", -kLargest, "FF FF FF FF FF FF"},
    {"2^126", p2(126), "FF 00 00 00 00 00"},
    {"2^127", p2(127), nullptr},
    {"-2^127", -p2(127), nullptr},
    {"just under 2^127, rounds up to it", (2.0 - p2(-40)) * p2(126), nullptr},
    {"negative, rounds up to 2^127", -(2.0 - p2(-40)) * p2(126), nullptr},
    {"largest double", std::numeric_limits<double>::max(), nullptr},
    {"infinity", kInf, nullptr},
    {"-infinity", -kInf, nullptr},
    {"NaN", kNaN, nullptr},
    {"negative NaN", -kNaN, nullptr},
};

TEST(Real48Test, StoreCases) {
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(c.name);
    Encoded e = encode(c.value);
    if (!c.bytes) {
      EXPECT_FALSE(e.ok) << hex(e.bytes);
      continue;
    }
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(hex(e.bytes), c.bytes);
  }
}

// Stored values that are exact read back as themselves; the others as the
// real they were rounded to.
TEST(Real48Test, StoredCasesReadBackAsTheRoundedValue) {
  struct Case {
    double stored;
    double readback;
  };
  const Case cases[] = {
      {kTie1, 1.0 + p2(-39)},
      {-kTie1, -(1.0 + p2(-39))},
      {std::nextafter(kTie1, 0.0), 1.0},
      {2.0 - p2(-40), 2.0},
      {p2(-128), p2(-128)},
      {(2.0 - p2(-40)) * p2(-129), p2(-128)},
      {p2(-130), 0.0},
      {-0.0, 0.0},
      {kLargest, kLargest},
      {-kLargest, -kLargest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.stored));
    Encoded e = encode(c.stored);
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(same(real48_decode(e.bytes.data()), c.readback))
        << show(real48_decode(e.bytes.data()));
  }
}

// ---------------------------------------------------------------------------
// The field type.

TEST(Real48Test, FieldStoresAndReads) {
  Real48 r{};
  r.set(80.0);
  EXPECT_EQ(hex(std::to_array(r.b)), "87 00 00 00 00 20");
  EXPECT_EQ(r.get(), 80.0);
  r.set(-0.0);
  EXPECT_EQ(hex(std::to_array(r.b)), "00 00 00 00 00 00");
  EXPECT_TRUE(same(r.get(), 0.0));
}

TEST(Real48Test, FieldRefusesWithRuntimeError205) {
  struct Case {
    double value;
    const char* description;  // nullptr: not checked (NaN prints differently by platform)
  };
  const Case cases[] = {
      {p2(127), "floating-point overflow: 1.70141e+38 does not fit a 6-byte real"},
      {-1e300, "floating-point overflow: -1e+300 does not fit a 6-byte real"},
      {(2.0 - p2(-40)) * p2(126), "floating-point overflow: 1.70141e+38 does not fit a 6-byte real"},
      {kInf, "floating-point overflow: inf does not fit a 6-byte real"},
      {kNaN, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.value));
    Real48 r{};
    try {
      r.set(c.value);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, 205);
      if (c.description) {
        EXPECT_EQ(e.description, c.description);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Properties over many values, against a reference built from frexp/ldexp
// rather than from the bits of the double.

struct Reference {
  bool ok;
  Bytes bytes;
  double value;
};

Reference reference_store(double x) {
  if (!std::isfinite(x)) return {false, {}, 0.0};
  if (x == 0.0) return {true, {}, 0.0};
  int e = 0;
  const double m = std::frexp(std::fabs(x), &e);  // |x| = m * 2^e, m in [0.5, 1)
  // m * 2^40 has at most 13 bits below the point and stays below 2^40, so
  // adding 0.5 is exact and floor gives round-half-up of the magnitude.
  double r = std::floor(std::ldexp(m, 40) + 0.5);
  if (r == p2(40)) {
    r = p2(39);
    ++e;
  }
  // |value| = (r / 2^39) * 2^(e - 1), so the biased exponent is e - 1 + 129.
  const int biased = e + 128;
  if (biased <= 0) return {true, {}, 0.0};
  if (biased > 255) return {false, {}, 0.0};
  const double value = std::copysign(std::ldexp(r, e - 40), x);
  std::uint64_t w = static_cast<std::uint64_t>(r - p2(39));
  if (std::signbit(x)) w += std::uint64_t{1} << 39;
  Bytes b{};
  b[0] = static_cast<std::uint8_t>(biased);
  for (std::size_t i = 1; i < 6; ++i, w /= 256) b[i] = static_cast<std::uint8_t>(w % 256);
  return {true, b, value};
}

double reference_read(const Bytes& b) {
  if (b[0] == 0) return 0.0;
  double f = 0.0;  // the 39-bit fraction as a whole number
  for (std::size_t i = 5; i >= 1; --i) f = f * 256 + (i == 5 ? (b[i] & 0x7F) : b[i]);
  const double v = std::ldexp(1.0 + std::ldexp(f, -39), b[0] - 129);
  return (b[5] & 0x80) ? -v : v;
}

double random_double(std::mt19937_64& rng, int kind) {
  const bool negative = rng() & 1;
  double v = 0.0;
  switch (kind) {
    case 0:  // any bit pattern: subnormals, infinities and NaNs included
      return std::bit_cast<double>(rng());
    case 1: {  // exponents across the storable range and a little beyond
      const int exp = static_cast<int>(rng() % 270) - 140;
      std::uint64_t frac = rng() & ((std::uint64_t{1} << 52) - 1);
      // Favour the bits just below the 40 kept: ties, near-ties, carries.
      static const std::uint64_t kLow[] = {0x1000, 0x0FFF, 0x1001, 0x0000, 0x1FFF};
      if (rng() % 2) frac = (frac & ~std::uint64_t{0x1FFF}) | kLow[rng() % 5];
      if (rng() % 8 == 0) frac |= ~std::uint64_t{0x1FFF} & ((std::uint64_t{1} << 52) - 1);
      v = std::ldexp(1.0 + std::ldexp(static_cast<double>(frac), -52), exp);
      break;
    }
    case 2: {  // exact ties: an odd 41-bit integer, scaled
      const std::uint64_t top = std::uint64_t{1} << 40;
      std::uint64_t n = top | (rng() & (top - 1)) | 1;
      if (rng() % 8 == 0) n = 2 * top - 1;  // a tie that carries
      v = std::ldexp(static_cast<double>(n), static_cast<int>(rng() % 270) - 180);
      break;
    }
    default: {  // whole double range, but finite and normal
      v = std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() >> 12), -52),
                     static_cast<int>(rng() % 2040) - 1020);
      break;
    }
  }
  return negative ? -v : v;
}

TEST(Real48Test, EncoderMatchesReferenceOnManyValues) {
  std::mt19937_64 rng(0x5EED'48u);
  int failures = 0;
  int refused = 0, zeroed = 0, stored = 0;
  auto fail = [&](double x, const std::string& what) {
    if (++failures <= 10) ADD_FAILURE() << show(x) << ": " << what;
  };
  for (int i = 0; i < 200000; ++i) {
    const double x = random_double(rng, i % 4);
    const Reference ref = reference_store(x);
    const Encoded got = encode(x);
    if (got.ok != ref.ok) {
      fail(x, got.ok ? "stored, should be refused" : "refused, should be stored");
      continue;
    }
    if (!ref.ok) {
      ++refused;
      continue;
    }
    (ref.bytes[0] == 0 ? zeroed : stored)++;
    if (got.bytes != ref.bytes) fail(x, hex(got.bytes) + " expected " + hex(ref.bytes));
    const double back = real48_decode(got.bytes.data());
    if (!same(back, ref.value)) fail(x, "reads back as " + show(back) + " expected " + show(ref.value));
    const Encoded again = encode(back);
    if (!again.ok || again.bytes != got.bytes) fail(x, "re-encodes as " + hex(again.bytes));
  }
  EXPECT_EQ(failures, 0);
  // The sample must reach all three outcomes to mean anything.
  EXPECT_GT(refused, 1000);
  EXPECT_GT(zeroed, 1000);
  EXPECT_GT(stored, 100000);
}

TEST(Real48Test, EveryByteValueDecodesExactlyAndReencodesToItself) {
  std::mt19937_64 rng(0xB17E5u);
  int failures = 0;
  for (int i = 0; i < 200000; ++i) {
    Bytes b{};
    std::uint64_t r = rng();
    for (auto& byte : b) {
      byte = static_cast<std::uint8_t>(r & 0xFF);
      r >>= 8;
    }
    if (i < 512) b[0] = static_cast<std::uint8_t>(i % 256);  // every exponent at least twice
    const double v = real48_decode(b.data());
    const double expected = reference_read(b);
    const Encoded e = encode(v);
    // A zero exponent has only one stored form.
    const Bytes canonical = b[0] == 0 ? Bytes{} : b;
    if (!same(v, expected) || !e.ok || e.bytes != canonical) {
      if (++failures <= 10)
        ADD_FAILURE() << hex(b) << " reads " << show(v) << " expected " << show(expected)
                      << ", re-encodes as " << hex(e.bytes);
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace murvendi
