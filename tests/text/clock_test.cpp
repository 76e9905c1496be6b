// Date and time texts under the test clock, and the game's day and minute
// numbers.

#include "text/clock.h"

#include <gtest/gtest.h>

#include "platform/scratch_env.h"

namespace murvendi {
namespace {

ClockReading at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return ClockReading{y, mo, d, h, mi, s, 0}; }

// Only hours above 12 are reduced, so 13 becomes 01 and noon stays 12 PM, while midnight stays 00
// with AM instead of turning into 12.
TEST(Clock, TimeTexts) {
  struct {
    int h, m, s;
    const char* text;
  } cases[] = {
      {0, 0, 0, "00:00:00 AM"},  {0, 5, 9, "00:05:09 AM"},  {11, 59, 59, "11:59:59 AM"},
      {12, 0, 0, "12:00:00 PM"}, {12, 30, 0, "12:30:00 PM"}, {13, 0, 0, "01:00:00 PM"},
      {23, 59, 59, "11:59:59 PM"},
  };
  ScratchEnv env;
  ClockTexts texts;
  for (const auto& c : cases) {
    env.clock = at(2026, 12, 22, c.h, c.m, c.s);
    EXPECT_EQ(TIME_STRING(texts, env, TDNEW), c.text);
    EXPECT_EQ(texts.LTIME, c.text);
  }
}

// The year is counted from 1988: 1995 gives 07 and 2087 gives 99. For 2088 the number is 100, and
// "01/01/100" loses its last digit to the width of 8.
TEST(Clock, DateTexts) {
  struct {
    int y, m, d;
    const char* text;
  } cases[] = {
      {1995, 12, 21, "12/21/07"}, {2025, 3, 5, "03/05/37"}, {1988, 1, 1, "01/01/00"},
      {2087, 12, 31, "12/31/99"}, {2088, 1, 1, "01/01/10"},  // three-digit year number, cut to 8
  };
  ScratchEnv env;
  ClockTexts texts;
  for (const auto& c : cases) {
    env.clock = at(c.y, c.m, c.d);
    EXPECT_EQ(DATE_STRING(texts, env, TDNEW), c.text) << c.y;
    EXPECT_EQ(texts.LDATE, c.text);
  }
}

TEST(Clock, OldFlagKeepsTheLastRefresh) {
  ScratchEnv env;
  ClockTexts texts;
  env.clock = at(1995, 12, 21, 21, 15, 3);
  EXPECT_EQ(TIME_STRING(texts, env, TDNEW), "09:15:03 PM");
  EXPECT_EQ(DATE_STRING(texts, env, TDNEW), "12/21/07");
  // The clock moves to another day and hour, so a TDOLD call that read it anew would show.
  env.clock = at(2025, 3, 5, 8, 0, 0);
  EXPECT_EQ(TIME_STRING(texts, env, TDOLD), "09:15:03 PM");
  EXPECT_EQ(DATE_STRING(texts, env, TDOLD), "12/21/07");
  // The two texts refresh separately.
  EXPECT_EQ(DATE_STRING(texts, env, TDNEW), "03/05/37");
  EXPECT_EQ(TIME_STRING(texts, env, TDOLD), "09:15:03 PM");
}

// Days are counted from 1 January 1988 as day 0, and earlier dates also give 0, so a 0 does not
// tell the two apart. For 29.2.2000, the twelve years before it hold 12 x 365 + 3 = 4383 days, and
// 59 more make 4442.
TEST(Clock, TRANS_DATE) {
  struct {
    int d, m, y;
    std::uint16_t n;
  } cases[] = {
      {1, 1, 1988, 0},     {31, 12, 1988, 365}, {1, 1, 1989, 366},  {21, 12, 1995, 2911},
      {29, 2, 2000, 4442}, {1, 3, 2000, 4443},  {31, 12, 2099, 40907}, {31, 12, 1987, 0},
      {15, 6, 1900, 0},    {1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TRANS_DATE(static_cast<std::uint16_t>(c.d), static_cast<std::uint16_t>(c.m),
                         static_cast<std::uint16_t>(c.y)),
              c.n)
        << c.d << "." << c.m << "." << c.y;
  }
}

TEST(Clock, TRANS_DATECountsEveryDayFrom1988To2099) {
  static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::uint16_t expected = 0;
  for (int y = 1988; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      // Division by 4 is enough in this range: 2000 is a leap year, and 2100 lies beyond the last
      // year tested.
      int days = month_days[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
      for (int d = 1; d <= days; ++d) {
        // An ASSERT, since one slip in the count would make every later day fail too.
        ASSERT_EQ(TRANS_DATE(static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m),
                             static_cast<std::uint16_t>(y)),
                  expected)
            << d << "." << m << "." << y;
        ++expected;
      }
    }
  }
  // One past the last day number: 112 years x 365 + 28 leap days = 40908, which still fits the 16
  // bits.
  EXPECT_EQ(expected, 40908);
}

// Minutes since midnight: 12 x 60 + 30 = 750, with 1439 as the day's last.
TEST(Clock, TRANS_TIME) {
  EXPECT_EQ(TRANS_TIME(0, 0), 0);
  EXPECT_EQ(TRANS_TIME(23, 59), 1439);
  EXPECT_EQ(TRANS_TIME(12, 30), 750);
}

TEST(Clock, CurrentDayAndMinute) {
  ScratchEnv env;
  ClockTexts texts;
  env.clock = at(2000, 2, 29, 0, 0, 59);
  EXPECT_EQ(CUR_TIME(env), 0);  // the seconds are dropped
  EXPECT_EQ(CUR_DATE(env), 4442);
  env.clock = at(1995, 12, 21, 23, 59, 59);
  // Dropped, not rounded: one second before midnight is still minute 1439 of the same day.
  EXPECT_EQ(CUR_TIME(env), 1439);
  EXPECT_EQ(CUR_DATE(env), 2911);
}

}  // namespace
}  // namespace murvendi
