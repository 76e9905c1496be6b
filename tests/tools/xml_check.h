/*
 * Checks a text by recursive descent over a single cursor, i_. Each grammar method starts with the
 * cursor on its construct and leaves it just past the end, so the methods can be chained without
 * passing positions around. document() drives them: an optional declaration, one root element with
 * comments and instructions around it, then the end of the text. element() calls itself for
 * children. python_check() is independent of all this and works on a file on disk.
 */
#pragma once
// Is a text a well-formed XML document? A small checking parser of the XML
// 1.0 grammar as far as an SVG picture uses it (declaration, comments,
// processing instructions, elements, attributes, character data, character
// and the five predefined entity references; no DTD, no CDATA), throwing
// std::runtime_error at the first fault. Where python3 is at hand its own
// XML parser is asked as well.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace murvendi::testing::xml {

// Good for one call of document(), as the cursor is never set back. It keeps a reference to the
// text, which must outlive the checker.
class Checker {
 public:
  explicit Checker(const std::string& s) : s_(s) {}

  // The name of the root element.
  std::string document() {
    if (s_.compare(0, 5, "<?xml") == 0) processing_instruction();
    misc();
    if (!at('<')) fail("no root element");
    std::string root = element();
    misc();
    if (i_ != s_.size()) fail("text after the root element");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("XML: " + what + " at byte " + std::to_string(i_));
  }
  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
  // The cursor never passes the end of the text, which compare() needs, as it throws for a start
  // beyond it. Exactly at the end it finds nothing left and the answer is false.
  bool at(const char* t) const { return s_.compare(i_, std::char_traits<char>::length(t), t) == 0; }
  void expect(const char* t) {
    if (!at(t)) fail(std::string("expected '") + t + "'");
    i_ += std::char_traits<char>::length(t);
  }
  static bool space_char(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  // Tells whether it skipped anything; element() needs that to demand a blank before an attribute.
  bool space() {
    std::size_t from = i_;
    while (i_ < s_.size() && space_char(s_[i_])) ++i_;
    return i_ > from;
  }
  // Bytes from 0x80 up are taken as name characters without decoding, so names in UTF-8 pass.
  static bool name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  static bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
  std::string name() {
    if (i_ >= s_.size() || !name_start(s_[i_])) fail("expected a name");
    std::size_t from = i_;
    while (i_ < s_.size() && name_char(s_[i_])) ++i_;
    return s_.substr(from, i_ - from);
  }
  static int digit(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  void reference() {
    expect("&");
    if (at('#')) {
      ++i_;
      bool hex = at('x');
      if (hex) ++i_;
      std::size_t from = i_;
      unsigned long v = 0;
      for (int d; i_ < s_.size() && (d = digit(s_[i_], hex)) >= 0; ++i_) {
        v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        // Tested after each digit, so v stays small enough that the next multiplication cannot
        // overflow, however long the reference is. For "&#x41;" v goes 4, then 4 * 16 + 1 = 65.
        if (v > 0x10FFFF) fail("character reference out of range");
      }
      // Catches "&#;" and "&#x;", where no digit moved the cursor.
      if (i_ == from) fail("empty character reference");
      if (v < 0x20 && v != 0x9 && v != 0xA && v != 0xD) fail("reference to a character XML does not allow");
    } else {
      std::string n = name();
      if (n != "amp" && n != "lt" && n != "gt" && n != "quot" && n != "apos") fail("unknown entity &" + n + ";");
    }
    expect(";");
  }
  void char_check(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 && !space_char(c)) fail("a control character");
  }
  void comment() {
    expect("<!--");
    // The first "--" after the opening must already be the closing "-->". So "<!-- a -- b -->"
    // fails at the inner pair, and a comment ending in "--->" fails too.
    std::size_t end = s_.find("--", i_);
    if (end == std::string::npos || s_.compare(end, 3, "-->") != 0) fail("comment not closed, or '--' inside");
    i_ = end + 3;
  }
  void processing_instruction() {
    expect("<?");
    name();
    std::size_t end = s_.find("?>", i_);
    if (end == std::string::npos) fail("processing instruction not closed");
    i_ = end + 2;
  }
  void misc() {
    for (;;) {
      space();
      if (at("<!--")) {
        comment();
      } else if (at("<?")) {
        processing_instruction();
      } else {
        return;
      }
    }
  }
  void attribute_value() {
    if (!at('"') && !at('\'')) fail("attribute value not quoted");
    char q = s_[i_++];
    // Only the quote that opened the value ends it; the other kind may stand inside.
    while (i_ < s_.size() && s_[i_] != q) {
      if (s_[i_] == '<') fail("'<' in an attribute value");
      if (s_[i_] == '&') {
        reference();
      } else {
        char_check(s_[i_++]);
      }
    }
    if (i_ >= s_.size()) fail("attribute value not closed");
    ++i_;
  }
  std::string element() {
    expect("<");
    std::string tag = name();
    std::vector<std::string> seen;
    for (;;) {
      bool had_space = space();
      // Both ends of the tag are tried before the blank is demanded, so "<a>" and "<a />" pass
      // while two attributes run together, as in b="1"c="2", are refused.
      if (at("/>")) {
        i_ += 2;
        return tag;
      }
      if (at('>')) {
        ++i_;
        break;
      }
      if (!had_space) fail("no blank before an attribute");
      std::string a = name();
      for (const std::string& s : seen) {
        if (s == a) fail("attribute " + a + " twice");
      }
      seen.push_back(a);
      space();
      expect("=");
      space();
      attribute_value();
    }
    for (;;) {
      if (i_ >= s_.size()) fail("element <" + tag + "> not closed");
      // The longer openings must be tried before the bare '<', which would send an end tag or a
      // comment into element(). A CDATA section does get there and fails, since '!' cannot start a
      // name.
      if (at("</")) {
        i_ += 2;
        std::string end = name();
        if (end != tag) fail("</" + end + "> closes <" + tag + ">");
        space();
        expect(">");
        return tag;
      }
      if (at("<!--")) {
        comment();
      } else if (at("<?")) {
        processing_instruction();
      } else if (at('<')) {
        element();
      } else if (at('&')) {
        reference();
      } else {
        if (at("]]>")) fail("']]>' in character data");
        char_check(s_[i_++]);
      }
    }
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

inline std::string root_of(const std::string& text) { return Checker(text).document(); }

// 1: python3 parsed the file; 0: python3 is not at hand; -1: it rejected it.
inline int python_check(const std::filesystem::path& file) {
#ifdef _WIN32
  (void)file;
  return 0;
#else
  // A trial run with an empty program tells a missing python3 (0) apart from a rejected file (-1).
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) return 0;
  std::string cmd = "python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' '" + file.string() +
                    "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0 ? 1 : -1;
#endif
}

}  // namespace murvendi::testing::xml
