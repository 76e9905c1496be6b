#include "platform/scratch_env.h"

namespace murvendi {

static int days_in_month(int year, int month) {
  static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : d[month - 1];
}

void advance_clock(ClockReading& c, unsigned long long ms) {
  unsigned long long cs = ((static_cast<unsigned long long>(c.hour) * 60 + static_cast<unsigned long long>(c.minute)) * 60 +
                           static_cast<unsigned long long>(c.second)) * 100 +
                          static_cast<unsigned long long>(c.hundredths) + ms / 10;
  unsigned long long days = cs / 8640000ULL;
  cs %= 8640000ULL;
  c.hundredths = static_cast<int>(cs % 100);
  c.second = static_cast<int>(cs / 100 % 60);
  c.minute = static_cast<int>(cs / 6000 % 60);
  c.hour = static_cast<int>(cs / 360000);
  while (days-- > 0) {
    if (++c.day > days_in_month(c.year, c.month)) {
      c.day = 1;
      if (++c.month > 12) {
        c.month = 1;
        ++c.year;
      }
    }
  }
}

void ScratchEnv::sleep_ms(unsigned ms) {
  sleeps.push_back(ms);
  advance_clock(clock, ms);
}

}  // namespace murvendi
