#pragma once
// Whether a text, or one of its lines, holds a part: for the checks on what
// a program or a tool told.

#include <string>
#include <vector>

namespace murvendi::testing {

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline bool any_line_has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines) {
    if (has(l, part)) return true;
  }
  return false;
}

}  // namespace murvendi::testing
