#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace murvendi {

struct Run;

constexpr const char* SYNTAX_LINE = "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]";

// Sets INSTMSG, FORCE, MURVSEK and CFG_EXT from the arguments (without the
// program name), or prints the error and the syntax line and stops with 1.
void GET_PARAMETER(Run& run, const std::vector<std::string>& args);

// A whole number as the program's readers take it: leading blanks and a
// sign allowed, nothing after the digits, within 32 bits.
bool parse_longint(const std::string& text, std::int32_t* out);

}  // namespace murvendi
