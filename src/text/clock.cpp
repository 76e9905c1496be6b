/*
 * Turns clock readings into the date and time texts and into 16-bit day and minute numbers.
 * DATE_STRING and TIME_STRING each refresh only their own stored text, which stays empty until a
 * first call with TDNEW.
 */
#include "text/clock.h"

#include "text/format.h"

namespace murvendi {

std::string date_text(const ClockReading& reading) {
  // Years count from 1988. Before 1988 the year field would be negative; it
  // shows as 00, the day number of such a date being 0 as well.
  int years = reading.year < 1988 ? 0 : reading.year - 1988;
  // 22 December 2026 gives 12/22/38.
  std::string text = STRNUMN(reading.month, 2) + "/" + STRNUMN(reading.day, 2) + "/" + STRNUMN(years, 2);
  return cut(text, 8);
}

std::string time_text(const ClockReading& reading) {
  // Hour 0 stays 00 with AM, 12 stays 12 with PM, and 15 becomes 03 PM.
  int hour = reading.hour;
  const char* suffix = " AM";
  if (hour == 12) {
    suffix = " PM";
  } else if (hour > 12) {
    suffix = " PM";
    hour -= 12;
  }
  return cut(STRNUMN(hour, 2) + ":" + STRNUMN(reading.minute, 2) + ":" + STRNUMN(reading.second, 2) + suffix, 11);
}

std::string DATE_STRING(ClockTexts& texts, Clock& clock, Refresh refresh) {
  if (refresh) texts.LDATE = date_text(clock.now());
  return texts.LDATE;
}

std::string TIME_STRING(ClockTexts& texts, Clock& clock, Refresh refresh) {
  if (refresh) texts.LTIME = time_text(clock.now());
  return texts.LTIME;
}

std::uint16_t TRANS_DATE(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
  if (year < 1988) return 0;
  // The game's words are 16-bit; the arithmetic wraps as theirs does.
  auto u16 = [](unsigned v) { return static_cast<std::uint16_t>(v); };
  std::uint16_t days = day;
  if (year % 4 == 0 && month > 2) days = u16(days + 1u);
  // Adds the leap days of earlier years: 0 for 1988, 1 for 1989 to 1992, 2 from 1993.
  days = u16(days + static_cast<unsigned>(year - 1985) / 4u);
  days = u16(days + 30u * static_cast<unsigned>(month - 1u));
  // Counts the months of 31 days before this one; the pattern shifts after August because July and
  // August both have 31. February's missing two days come off below.
  days = u16(days + (month <= 8 ? month / 2u : (month + 1u) / 2u));
  if (month > 2) days = u16(days - 2u);
  days = u16(days + 365u * static_cast<unsigned>(year - 1988));
  // Makes 1 January 1988 day 0; 1 March 1988 comes out as 60.
  return u16(days - 1u);
}

std::uint16_t TRANS_TIME(std::uint16_t hour, std::uint16_t minute) {
  return static_cast<std::uint16_t>(hour * 60u + minute);
}

std::uint16_t CUR_DATE(Clock& clock) {
  // One reading supplies all three fields, so they cannot straddle midnight.
  ClockReading reading = clock.now();
  return TRANS_DATE(static_cast<std::uint16_t>(reading.day), static_cast<std::uint16_t>(reading.month),
                    static_cast<std::uint16_t>(reading.year));
}

std::uint16_t CUR_TIME(Clock& clock) {
  ClockReading reading = clock.now();
  return TRANS_TIME(static_cast<std::uint16_t>(reading.hour), static_cast<std::uint16_t>(reading.minute));
}

}  // namespace murvendi
