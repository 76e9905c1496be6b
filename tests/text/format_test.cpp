// Number texts and input cleaning, case by case as the log lines and the
// configuration reader use them.

#include "text/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace murvendi {
namespace {

TEST(Format, STRNUM) {
  EXPECT_EQ(STRNUM(0), "0");
  EXPECT_EQ(STRNUM(-42), "-42");
  EXPECT_EQ(STRNUM(1234567), "1234567");
  // The lowest value is written as a difference because 2147483648 alone does not fit a 32-bit
  // int.
  EXPECT_EQ(STRNUM(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(STRNUM(2147483647), "2147483647");
}

struct StrnumnCase {
  std::int32_t n;
  std::int16_t width;
  const char* text;
};

// With a width of 0 or more a minus sign turns into a zero, so -5 gives "05" even at width 0. A
// negative width keeps the first place for the sign, blank when positive: 7 at -3 is " 07". A
// number too long for its width is not cut.
TEST(Format, STRNUMN) {
  const StrnumnCase cases[] = {
      {5, 2, "05"},     {0, 2, "00"},     {100, 2, "100"},   {-5, 2, "05"},   {-5, -2, "-5"},
      {5, 0, "5"},      {7, 2, "07"},     {123, 2, "123"},   {-7, 3, "007"},  {7, -3, " 07"},
      {-7, -3, "-07"},  {-123, -2, "-123"}, {59, 2, "59"},   {0, 0, "0"},     {-5, 0, "05"},
      {-2147483647 - 1, 2, "02147483648"}, {42, 5, "00042"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(STRNUMN(c.n, c.width), c.text) << c.n << " width " << c.width;
  }
}

TEST(Format, STRNUMNNeverLongerThanAText) {
  // The leading zeros fill all 255 places, so the digit 1 itself is cut off.
  EXPECT_EQ(STRNUMN(1, 300), std::string(255, '0'));
  EXPECT_EQ(STRNUMN(1, -32768).size(), 255u);
}

TEST(Format, UPSTRING) {
  EXPECT_EQ(UPSTRING("abc-XYZ 12"), "ABC-XYZ 12");
  // The brace and the backquote are the neighbours of z and a, so they catch a range that is off
  // by one.
  const std::string high = "\x80\xE4\xFF{`z";
  EXPECT_EQ(UPSTRING(high), "\x80\xE4\xFF{`Z");
  EXPECT_EQ(UPSTRING(""), "");
}

TEST(Format, STRIP) {
  EXPECT_EQ(STRIP(" Max Fighters = 10 "), "MaxFighters=10");
  EXPECT_EQ(STRIP("    "), "");
  // The literal is split because "\x01d" would be read as one longer hex escape.
  EXPECT_EQ(STRIP("a\tb\rc\x01" "d\x7F"), "abcd\x7F");
  EXPECT_EQ(STRIP("\xA0x"), "\xA0x");  // above 127 is a character like any other
}

TEST(Format, STRIP1) {
  EXPECT_EQ(STRIP1("  Murvendal  Prime  "), "Murvendal  Prime");
  EXPECT_EQ(STRIP1("Murv\tendal"), "Murvendal");  // a tab goes, it does not become a blank
  EXPECT_EQ(STRIP1(""), "");
  EXPECT_EQ(STRIP1(" \t \x01  "), "");
  // Control characters have to go before the ends are trimmed, or the blanks next to them would
  // stay.
  EXPECT_EQ(STRIP1("\t Home \r"), "Home");
}

TEST(Format, STOLENUM) {
  EXPECT_EQ(STOLENUM(true, 1234), "1234");
  EXPECT_EQ(STOLENUM(true, 0), "0");
  EXPECT_EQ(STOLENUM(false, 0), "some");
  EXPECT_EQ(STOLENUM(false, 99999), "some");
}

// The limit is tested before truncation: 2000000000.5 is already above it, though its whole part
// is not. Fractions are cut toward zero, and -0.5 gives "0" without a sign.
TEST(Format, CREDNUM) {
  struct {
    double amount;
    const char* text;
  } cases[] = {
      {1234.99, "1234"},
      {2000000000.0, "2000000000"},
      {2000000000.5, "> 2 bil."},
      {1999999999.9, "1999999999"},
      {-0.5, "0"},
      {0.0, "0"},
      {-1234.7, "-1234"},
      {-2147483648.0, "-2147483648"},
      {1e300, "> 2 bil."},
  };
  for (const auto& c : cases) EXPECT_EQ(CREDNUM(c.amount), c.text) << c.amount;
}

// Values out of range stop at the nearest limit and NaN gives 0, where a bare cast would be
// undefined behaviour.
TEST(Format, TruncI32NeverOverflows) {
  EXPECT_EQ(trunc_i32(2147483647.9), 2147483647);
  EXPECT_EQ(trunc_i32(1e30), 2147483647);
  EXPECT_EQ(trunc_i32(-1e30), -2147483647 - 1);
  EXPECT_EQ(trunc_i32(-7.9), -7);
  EXPECT_EQ(trunc_i32(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Format, CutKeepsTheFirstCharacters) {
  EXPECT_EQ(cut(std::string(300, 'x')), std::string(255, 'x'));
  EXPECT_EQ(cut("abcdef", 3), "abc");
  EXPECT_EQ(cut("ab", 3), "ab");
}

}  // namespace
}  // namespace murvendi
