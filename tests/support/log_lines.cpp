/*
 * Cuts run-log and console text into lines and searches the result by exact comparison; a file
 * passes through read_lines to lines_of.
 */
#include "support/log_lines.h"

#include <algorithm>

#include "support/game_builder.h"

namespace murvendi::testing {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Only the CR LF pair ends a line, and a final one adds no empty line: "a\r\n\r\nb\r\n" gives
    // "a", "", "b".
    std::size_t e = text.find("\r\n", pos);
    if (e == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, e - pos));
    pos = e + 2;
  }
  return lines;
}

std::vector<std::string> console_lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t nl = text.find('\n', pos);
    // A last line without LF runs to the end of the text; nl + 1 then passes size() and ends the
    // loop.
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = nl + 1;
  }
  return lines;
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return {};
  return lines_of(read_file(file));
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> lines_between(const std::vector<std::string>& lines, const std::string& first,
                                       const std::string& end) {
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : lines) {
    if (!in && l == first) in = true;
    // An end line before first is ignored, but if first equals end the result is empty.
    if (in && l == end) break;
    if (in) out.push_back(l);
  }
  return out;
}

}  // namespace murvendi::testing
