/*
 * Guards the files a command writes, in three steps: the name is checked against the kind of
 * content, the place is probed for writing, and the content is then written through a callback.
 * The name checks return a message, empty when all is well, while the probe and the writer throw
 * ToolError.
 */
#include "command/output_file.h"

#include <filesystem>
#include <fstream>

#include "text/format.h"
#include "command/tool_files.h"

namespace murvendi::tools {

std::string output_name_problem(const std::string& option, const std::string& name, const std::string& ext,
                                const std::string& kind) {
  std::string extension = std::filesystem::path(name).extension().string();
  // For ".csv", both "run.CSV" and plain "run" pass, but "run.png" does not.
  if (extension.empty() || UPSTRING(extension) == UPSTRING(ext)) return "";
  return option + " writes " + kind + ": name the file " + ext + ", not '" + name + "'";
}

std::string output_names_problem(const std::optional<std::string>& csv, const std::optional<std::string>& svg) {
  if (csv) {
    std::string problem = output_name_problem("--csv", *csv, ".csv", "comma-separated values");
    if (!problem.empty()) return problem;
  }
  if (svg) return output_name_problem("--svg", *svg, ".svg", "an SVG picture");
  return "";
}

void write_output_file(const std::string& name, const std::string& what,
                       const std::function<void(std::ostream&)>& write) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  if (!file) throw ToolError{"cannot write the " + what + " " + name};
  write(file);
  // Buffered bytes may fail only when they reach the disk; without this flush the destructor would
  // hide that failure.
  file.flush();
  if (!file) throw ToolError{"cannot write the " + what + " " + name};
}

void check_output_file(const std::string& name, const std::string& what) {
  std::error_code ec;
  bool existed = std::filesystem::exists(name, ec);
  {
    // Append mode creates a missing file but keeps an existing one's content. The block closes it
    // before the removal below.
    std::ofstream file(name, std::ios::binary | std::ios::app);
    if (!file) throw ToolError{"cannot write the " + what + " " + name};
  }
  if (!existed) std::filesystem::remove(name, ec);
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace murvendi::tools
