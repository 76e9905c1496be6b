#pragma once
// Date and time texts of the messages and the run log, and the game's
// numeric day and minute words.

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace murvendi {

// Read the clock anew (TDNEW), or keep the texts of the last reading
// (TDOLD). A type of its own, so that an echo flag cannot be passed for it.
enum Refresh : bool { TDOLD = false, TDNEW = true };

// The texts of the last clock reading, kept for the lines that reuse them.
// Only texts: what refreshes them is handed the clock, never the files.
struct ClockTexts {
  std::string LDATE;
  std::string LTIME;
};

std::string DATE_STRING(ClockTexts& texts, Clock& clock, Refresh refresh);
std::string TIME_STRING(ClockTexts& texts, Clock& clock, Refresh refresh);
std::uint16_t TRANS_DATE(std::uint16_t day, std::uint16_t month, std::uint16_t year);
std::uint16_t TRANS_TIME(std::uint16_t hour, std::uint16_t minute);
std::uint16_t CUR_DATE(Clock& clock);
std::uint16_t CUR_TIME(Clock& clock);

// The texts of one clock reading, without touching the stored texts.
std::string date_text(const ClockReading& reading);
std::string time_text(const ClockReading& reading);

}  // namespace murvendi
