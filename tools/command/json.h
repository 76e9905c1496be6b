#pragma once
// A small streaming JSON writer: commas are placed by the writer, strings
// are escaped so that any bytes give valid JSON. Records can be thousands,
// so nothing is held in memory.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace murvendi::tools {

// A JSON string literal of arbitrary bytes. The game's texts are bytes of
// the board's character set, not UTF-8: printable ASCII stands as it is,
// quote and backslash are escaped, and every other byte b becomes \u00XX
// with its own value, so that a reader gets back each byte as one character
// U+0000 to U+00FF.
std::string json_string(std::string_view bytes);

// A number as JSON: the shortest text that reads back as the same double;
// NaN and the infinities, which JSON cannot hold, become null.
std::string json_number(double v);

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The key of the next value inside an object.
  void key(std::string_view k);
  void string(std::string_view s);
  void number(double v);
  void integer(std::int64_t v);
  void boolean(bool v);
  void null();
  // A text as a string, true or false as a boolean, a whole number as an
  // integer, any other number as a number.
  template <class T>
  void value(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      boolean(v);
    } else if constexpr (std::is_integral_v<T>) {
      integer(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      number(v);
    } else {
      string(v);
    }
  }
  // "key":value in one call.
  template <class T>
  void field(std::string_view k, const T& v) {
    key(k);
    value(v);
  }
  // A line break before the next value or closing bracket (after its comma),
  // to keep one record to a line.
  void newline() { newline_ = true; }

 private:
  void before_value();
  void pending_newline();

  std::ostream& out_;
  // One entry per open container: has it got a first element yet?
  std::vector<bool> started_;
  bool after_key_ = false;
  bool newline_ = false;
};

// key: an array of objects, one a line; fields(item) writes the keys and
// values of an item's object.
template <class Items, class Fields>
void object_lines(JsonWriter& json, std::string_view key, const Items& items, Fields&& fields) {
  json.key(key);
  json.begin_array();
  for (const auto& item : items) {
    json.newline();
    json.begin_object();
    fields(item);
    json.end_object();
  }
  json.newline();
  json.end_array();
}

// key: an array of plain values (texts, numbers); one_a_line starts each
// on a line of its own, for long lists such as a night's run log.
template <class Items>
void value_lines(JsonWriter& json, std::string_view key, const Items& items, bool one_a_line = false) {
  json.key(key);
  json.begin_array();
  for (const auto& item : items) {
    if (one_a_line) json.newline();
    json.value(item);
  }
  json.end_array();
}

}  // namespace murvendi::tools
