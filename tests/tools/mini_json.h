/*
 * Turns a JSON text into a tree of Value objects that tests can search by key or index. parse()
 * runs a Parser over the text: document() reads one value, and value() calls itself for the
 * entries of arrays and objects. The parsing methods share one position that only moves forward,
 * and the first error ends the parse with an exception naming that position.
 */
#pragma once
// A small strict JSON parser for the viewer's tests: it accepts exactly the
// grammar of RFC 8259 and throws on anything else, so that a test proves the
// output is JSON, and then reads it back. Strings decode \uXXXX escapes to
// the code point's bytes when below 256 (the viewer writes the game's bytes
// that way) and to UTF-8 above.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace murvendi::testing::json {

// kind tells which of the other fields is filled; the rest keep their defaults.
struct Value {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool b = false;
  double number = 0;
  std::string text;  // String; also the number's literal
  std::vector<Value> items;
  // A list, unlike a map, also keeps repeated keys.
  std::vector<std::pair<std::string, Value>> members;  // in document order

  // The first member wins when a key is repeated. A value that is not an object has no members, so
  // the lookup throws; has() asks without throwing.
  const Value& operator[](const std::string& key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return v;
    }
    throw std::out_of_range("no member " + key);
  }
  bool has(const std::string& key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return true;
    }
    return false;
  }
};

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  Value document() {
    Value v = value();
    space();
    // Only white space may follow the value, so "1 2" is refused at the 2.
    if (i_ != s_.size()) fail("text after the document");
    return v;
  }

 private:
  // The position can lie just past the offending character, since string() steps on before it
  // checks.
  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(i_));
  }
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  // Skips white space first, and that skip stays even when the character does not match.
  bool take(char c) {
    space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("expected ") + c);
  }
  bool word(const char* w) {
    std::string t(w);
    if (s_.compare(i_, t.size(), t) == 0) {
      i_ += t.size();
      return true;
    }
    return false;
  }

  Value value() {
    space();
    if (i_ >= s_.size()) fail("unexpected end");
    Value v;
    char c = s_[i_];
    if (c == '{') {
      ++i_;
      v.kind = Value::Object;
      // The empty object is settled here, so after a comma the loop can insist on a key and refuse
      // {"a":1,}.
      if (take('}')) return v;
      do {
        space();
        // string() steps over the opening quote unchecked, so callers must have seen it.
        if (i_ >= s_.size() || s_[i_] != '"') fail("expected a key");
        std::string k = string();
        expect(':');
        v.members.emplace_back(k, value());
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      ++i_;
      v.kind = Value::Array;
      if (take(']')) return v;
      do {
        // In "[1,]" the bracket after the comma reaches number(), which refuses it.
        v.items.push_back(value());
      } while (take(','));
      expect(']');
    } else if (c == '"') {
      v.kind = Value::String;
      v.text = string();
    } else if (word("true")) {
      v.kind = Value::Bool;
      v.b = true;
    } else if (word("false")) {
      // b is already false by default.
      v.kind = Value::Bool;
    } else if (word("null")) {
      v.kind = Value::Null;
    } else {
      // Anything not recognised above ends here and fails as a bad number.
      v.kind = Value::Number;
      v.text = number();
      v.number = std::stod(v.text);
    }
    return v;
  }

  std::string number() {
    std::size_t start = i_;
    // Steps over a run of digits and returns its length, so that 0 marks a missing part.
    auto digits = [&] {
      std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ - from;
    };
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    // A leading zero stands alone: "01" stops after the 0, and the left-over 1 is refused by
    // whoever reads on.
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else if (digits() == 0) {
      fail("bad number");
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (digits() == 0) fail("bad fraction");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (digits() == 0) fail("bad exponent");
    }
    return s_.substr(start, i_ - start);
  }

  std::string string() {
    ++i_;  // the opening quote
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) fail("unterminated string");
      // Without the unsigned type, bytes from 0x80 up could be negative and be taken for control
      // characters.
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) fail("unterminated escape");
      char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          // Checking for all four digits at once lets the loop read without a bounds test.
          if (i_ + 4 > s_.size()) fail("short \\u escape");
          unsigned cp = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            // Each digit adds four bits: 00e4 grows through 0, 0 and 14 to 228.
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
            else fail("bad \\u escape");
          }
          if (cp < 256) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            // Three bytes hold 4, 6 and 6 bits: 20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  // A reference, not a copy: the text must outlive the parser.
  const std::string& s_;
  std::size_t i_ = 0;
};

// The result owns its strings, so it stays valid after the parser and the text are gone.
inline Value parse(const std::string& text) { return Parser(text).document(); }

}  // namespace murvendi::testing::json
