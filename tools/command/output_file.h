#pragma once
// The files that simulate and history write on request: a CSV table and an
// SVG chart, each under a name that says what it holds.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace murvendi::tools {

// Empty when name may hold what option writes (its extension is ext, in
// any case, or it has none), else what is wrong: "--svg writes an SVG
// picture: name the file .svg, not 'x.png'".
std::string output_name_problem(const std::string& option, const std::string& name, const std::string& ext,
                                const std::string& kind);

// The same for --csv and --svg together; empty when both names are fine.
std::string output_names_problem(const std::optional<std::string>& csv, const std::optional<std::string>& svg);

// Writes the file name, replacing it. Throws ToolError "cannot write the
// WHAT NAME" when it cannot be written.
void write_output_file(const std::string& name, const std::string& what, const std::function<void(std::ostream&)>& write);

// Throws ToolError "cannot write the WHAT NAME" when name could not be
// written, before the work that fills it is done; an existing file is left
// as it is, a new one is not left behind.
void check_output_file(const std::string& name, const std::string& what);

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

}  // namespace murvendi::tools
