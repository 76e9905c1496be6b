#pragma once
// Lines of changed_fields written out by hand, and the day and minute words
// a night stamps into the records, worked out from the calendar.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace murvendi::testing {

// Numbers as changed_fields shows them: whole numbers in decimal, reals in
// their shortest form.
inline std::string text_of(const std::string& s) { return s; }
inline std::string text_of(const char* s) { return s; }
inline std::string text_of(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
template <class T>
  requires std::is_integral_v<T>
std::string text_of(T v) {
  return std::to_string(static_cast<long long>(v));
}

// One line of changed_fields: "QXPLAN.DAT 3 DATE: 0 -> 14235".
template <class A, class B>
std::string change(const char* file, std::size_t n, const char* field, A old_value, B new_value) {
  return std::string(file) + " " + std::to_string(n) + " " + field + ": " + text_of(old_value) + " -> " + text_of(new_value);
}

inline std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a whole night changes: the given fields, then the game log's two
// start lines.
inline std::vector<std::string> night_changes(std::vector<std::string> fields) {
  fields.push_back("QXGAME.LOG changed");
  return fields;
}

// Days from 1 January 1988, counted by the calendar.
inline std::uint16_t day_number(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  auto days = sys_days(year{y} / month{m} / day{d}) - sys_days(year{1988} / January / 1);
  return static_cast<std::uint16_t>(days.count());
}

// The day and minute words of the tests' clock, 22 December 2026, 03:15.
inline const std::uint16_t TODAY = day_number(2026, 12, 22);
inline const std::uint16_t NOW = 3 * 60 + 15;

// The day and minute stamp of the defence reset on planet p.
inline std::vector<std::string> stamped(std::size_t p) {
  return {change("QXPLAN.DAT", p, "DATE", 0, TODAY), change("QXPLAN.DAT", p, "TIME", 0, NOW)};
}

}  // namespace murvendi::testing
