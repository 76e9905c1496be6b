#pragma once
// Plain text in the tools: a log read back as lines, the columns of their
// tables, and the numbers, counts and dates in them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murvendi::tools {

// The lines of a text, each without its line end (LF, or CR LF); a last
// line without one counts as well.
std::vector<std::string> text_lines(const std::string& text);

// s with blanks before it, or after it, to width characters; a longer s
// as it is.
std::string pad_left(const std::string& s, std::size_t width);
std::string pad_right(std::string s, std::size_t width);

// A count or amount for reading, truncated to a whole number, its digits
// in groups of three: 1234567.8 -> "1,234,567"; "?" when not finite.
std::string grouped(double v);

// A whole number in plain decimal digits (no sign, no blanks), or nullopt
// when the text is not one or does not fit 64 bits.
std::optional<std::uint64_t> parse_whole(std::string_view text);

// Days since 1 January 1970 of a calendar date, for Chart::x.
int chart_day(int year, int month, int day);

// "1 night", "2 nights": n, a blank, and the word that fits it.
std::string count_of(std::size_t n, const char* one, const char* many);

// "2026-12-22" and "04:30:00", the tools' one way to write a date and a
// time of day.
std::string calendar_date(int year, int month, int day);
std::string clock_time(int hour, int minute, int second);

}  // namespace murvendi::tools
