/*
 * Small conversions between text and numbers, lines, dates and table columns. The functions keep
 * no state and do not depend on each other, so each can be changed by itself.
 */
#include "command/plain_text.h"

#include <cmath>
#include <cstdio>

namespace murvendi::tools {

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(pos, e - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Without a final line feed, e is the size, so this steps past the end and stops the loop.
    pos = e + 1;
  }
  return lines;
}

std::string pad_left(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string pad_right(std::string s, std::size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

std::string grouped(double v) {
  if (!std::isfinite(v)) return "?";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(v));
  std::string digits = buf, out;
  std::size_t start = digits[0] == '-' ? 1 : 0;
  out = digits.substr(0, start);
  for (std::size_t i = start; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: in 1234567 before the 2 (six
    // left) and before the 5 (three left). The test on start keeps one from leading the number.
    if (i > start && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::optional<std::uint64_t> parse_whole(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as an unsigned overflow would wrap unnoticed. After
    // 1844674407370955161 a digit 5 still fits, being the 64-bit maximum, but a 6 is refused.
    if (value > (~0ull - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

int chart_day(int year, int month, int day) {
  // H. Hinnant's algorithm.
  year -= month <= 2 ? 1 : 0;
  // Division rounds toward zero, so negative years are shifted first to round down.
  int era = (year >= 0 ? year : year - 399) / 400;
  int yoe = year - era * 400;
  // The year counts from March, which puts the leap day at its end: 1 March is day 0, 1 January
  // day 306.
  int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string calendar_date(int year, int month, int day) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string clock_time(int hour, int minute, int second) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  return buf;
}

}  // namespace murvendi::tools
