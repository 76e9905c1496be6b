#pragma once
// Decimal texts of counts and amounts, and the cleaning of input text.

#include <cstdint>
#include <string>

namespace murvendi {

std::string STRNUM(std::int32_t n);
std::string STRNUMN(std::int32_t n, std::int16_t width);
std::string UPSTRING(std::string s);
std::string STRIP(const std::string& s);
std::string STRIP1(const std::string& s);
// The amount, or "some" when the messages are to name no figure.
std::string STOLENUM(bool show_stolen_amount, std::int32_t amount);
std::string CREDNUM(double amount);

// The exact whole-number text of a figure truncated toward zero, for the
// analysis lines whose totals can outgrow 32 bits.
std::string whole_number(double v);

// Truncation toward zero into 32 bits that never sees an out-of-range
// value: beyond the range it saturates, NaN gives 0.
std::int32_t trunc_i32(double v);

// Texts are length-prefixed with a capacity of 255 in the game's tradition.
constexpr std::size_t TEXT_CAPACITY = 255;
std::string cut(std::string s, std::size_t capacity = TEXT_CAPACITY);

}  // namespace murvendi
