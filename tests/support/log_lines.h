#pragma once
// The run log read back as lines, and the parts of it a test looks at.

#include <filesystem>
#include <string>
#include <vector>

namespace murvendi::testing {

// The lines of a CR LF text file, each without its line end; no lines when
// there is no such file.
std::vector<std::string> read_lines(const std::filesystem::path& file);
// The same for text already read.
std::vector<std::string> lines_of(const std::string& text);
// The lines of a console's text, whose lines end in LF or in CR LF, each
// without its line end.
std::vector<std::string> console_lines_of(const std::string& text);

bool has_line(const std::vector<std::string>& lines, const std::string& line);

// The lines from the first that equals `first`, up to and not including
// the first that equals `end` (or the end).
std::vector<std::string> lines_between(const std::vector<std::string>& lines, const std::string& first,
                                       const std::string& end);

}  // namespace murvendi::testing
