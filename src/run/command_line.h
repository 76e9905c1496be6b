#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murvendi {

struct Run;

constexpr const char* SYNTAX_LINE = "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]";

// Sets INSTMSG, FORCE, MURVSEK and CFG_EXT from the arguments (without the
// program name), or prints the error and the syntax line and stops with 1.
void GET_PARAMETER(Run& run, const std::vector<std::string>& args);

// "--version" or "--help" among the arguments (the first of them counts):
// the version, or a short usage, on the console, and the exit code (0, or
// 101 when the console cannot be written); no night runs. nullopt for every
// other command line, which GET_PARAMETER reads as ever.
std::optional<int> program_info(Run& run, const std::vector<std::string>& args);

// A whole number as the program's readers take it: leading blanks and a
// sign allowed, nothing after the digits, within 32 bits.
bool parse_longint(const std::string& text, std::int32_t* out);

}  // namespace murvendi
