/*
 * Moves a clock reading forward by calendar arithmetic, so that a sleep is recorded and added to
 * the clock without waiting.
 */
#include "platform/scratch_env.h"

namespace murvendi {

static int days_in_month(int year, int month) {
  static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : month_days[month - 1];
}

void advance_clock(ClockReading& reading, unsigned long long ms) {
  unsigned long long minutes =
      static_cast<unsigned long long>(reading.hour) * 60 + static_cast<unsigned long long>(reading.minute);
  unsigned long long seconds = minutes * 60 + static_cast<unsigned long long>(reading.second);
  // ms / 10 drops the remainder: 19 ms adds 1, and repeated sleeps of 9 ms add nothing.
  unsigned long long cs = seconds * 100 + static_cast<unsigned long long>(reading.hundredths) + ms / 10;
  // 23:59:59.99 plus 10 ms gives 8640000: one day carried, time 0:00:00.00.
  unsigned long long days = cs / 8640000ULL;
  cs %= 8640000ULL;
  reading.hundredths = static_cast<int>(cs % 100);
  reading.second = static_cast<int>(cs / 100 % 60);
  reading.minute = static_cast<int>(cs / 6000 % 60);
  reading.hour = static_cast<int>(cs / 360000);
  while (days-- > 0) {
    // One day at a time, so each month's own length applies: 28 February 2024 plus two days is 1
    // March.
    if (++reading.day > days_in_month(reading.year, reading.month)) {
      reading.day = 1;
      if (++reading.month > 12) {
        reading.month = 1;
        ++reading.year;
      }
    }
  }
}

void ScratchEnv::sleep_ms(unsigned ms) {
  sleeps.push_back(ms);
  advance_clock(clock, ms);
}

}  // namespace murvendi
