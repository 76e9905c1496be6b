/*
 * Formats numbers and cleans strings for messages and log lines. CREDNUM is built on the others:
 * it uses trunc_i32 and STRNUM within the 32-bit range and whole_number below it. The conversions
 * from double settle NaN and infinity before any cast or printing.
 */
#include "text/format.h"

#include <cmath>
#include <cstdio>

namespace murvendi {

std::string STRNUM(std::int32_t n) { return std::to_string(n); }

// Pads with zeros to the width; a negative width reserves the first column for the sign. 7 at
// width 2 gives "07", -5 at width -4 gives "-005". A longer number is not shortened to the width.
std::string STRNUMN(std::int32_t n, std::int16_t width) {
  bool sign_column = width < 0;
  std::size_t columns = static_cast<std::size_t>(width < 0 ? -static_cast<int>(width) : width);
  std::string digits = std::to_string(n);
  std::string field = digits.size() >= columns ? digits : std::string(columns - digits.size(), ' ') + digits;
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!field.empty() && !is_digit(field[0])) {
    if (sign_column) {
      field[0] = n < 0 ? '-' : ' ';
    } else {
      field[0] = '0';
    }
  }
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (!is_digit(field[i])) field[i] = '0';
  }
  return cut(field);
}

std::string UPSTRING(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string STRIP(const std::string& s) {
  std::string out;
  for (char c : s) {
    // The cast keeps characters from 128 up, which would compare as negative where char is signed.
    if (static_cast<unsigned char>(c) > 32) out += c;
  }
  return out;
}

// Drops control characters everywhere but spaces only at the ends, so inner spaces survive, unlike
// in STRIP.
std::string STRIP1(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 32) out += c;
  }
  std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

std::string STOLENUM(bool show_stolen_amount, std::int32_t amount) {
  return show_stolen_amount ? STRNUM(amount) : std::string("some");
}

std::string CREDNUM(double amount) {
  // Exactly 2000000000 is still written out. NaN fails both comparisons and ends as "0" through
  // trunc_i32.
  if (amount > 2000000000.0) return "> 2 bil.";
  // Amounts below the 32-bit range have no figure of their own; they are
  // written whole, as every other truncated amount.
  if (amount < -2147483648.0) return whole_number(amount);
  return STRNUM(trunc_i32(amount));
}

std::string whole_number(double v) {
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  double whole = std::trunc(v);
  if (whole == 0.0) return "0";  // also -0.0 and -0.5
  // The largest double has 309 digits before the point, so sign and terminator fit as well.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

// Out-of-range values are clamped before the cast, which would be undefined for them; NaN needs
// its own test because it fails every comparison.
std::int32_t trunc_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

std::string cut(std::string s, std::size_t capacity) {
  if (s.size() > capacity) s.resize(capacity);
  return s;
}

}  // namespace murvendi
