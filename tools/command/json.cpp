/*
 * Builds JSON text piece by piece and sends it straight to the stream, so the only state is one
 * started_ flag for each open container plus two pending marks. A key or value first goes through
 * before_value, which settles the comma and then any requested line break. Calls must nest: each
 * begin needs its own end, since the end pops started_ without checking, and inside an object a
 * key must precede each value.
 */
#include "command/json.h"

#include <charconv>
#include <cmath>

namespace murvendi::tools {

std::string json_string(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string s = "\"";
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      s += '\\';
      s += c;
    } else if (b >= 0x20 && b < 0x7F) {
      s += c;
    } else {
      s += "\\u00";
      s += hex[b >> 4];
      s += hex[b & 15];
    }
  }
  s += '"';
  return s;
}

std::string json_number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the length comes from r.ptr.
  return std::string(buf, r.ptr);
}

void JsonWriter::pending_newline() {
  if (newline_) out_ << '\n';
  newline_ = false;
}

void JsonWriter::before_value() {
  // The key already placed the comma, so its value must not add another.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!started_.empty()) {
    if (started_.back()) out_ << ',';
    started_.back() = true;
  }
  pending_newline();
}

void JsonWriter::begin_object() {
  before_value();
  out_ << '{';
  started_.push_back(false);
}

void JsonWriter::end_object() {
  pending_newline();
  started_.pop_back();
  out_ << '}';
}

void JsonWriter::begin_array() {
  before_value();
  out_ << '[';
  started_.push_back(false);
}

void JsonWriter::end_array() {
  pending_newline();
  started_.pop_back();
  out_ << ']';
}

void JsonWriter::key(std::string_view k) {
  before_value();
  out_ << json_string(k) << ':';
  after_key_ = true;
}

void JsonWriter::string(std::string_view s) {
  before_value();
  out_ << json_string(s);
}

void JsonWriter::number(double v) {
  before_value();
  out_ << json_number(v);
}

void JsonWriter::integer(std::int64_t v) {
  before_value();
  out_ << v;
}

void JsonWriter::boolean(bool v) {
  before_value();
  out_ << (v ? "true" : "false");
}

void JsonWriter::null() {
  before_value();
  out_ << "null";
}

}  // namespace murvendi::tools
