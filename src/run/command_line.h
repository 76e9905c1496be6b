#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "run/night_options.h"

namespace murvendi {

constexpr const char* SYNTAX_LINE = "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]";

// INSTMSG, FORCE, MURVSEK and CFG_EXT from the arguments (without the
// program name), or the error and the syntax line on the console and a stop
// with 1.
NightOptions GET_PARAMETER(Env& env, const std::vector<std::string>& args);

// "--version" or "--help" among the arguments (the first of them counts):
// the version, or a short usage, on the console, and the exit code (0, or
// 101 when the console cannot be written); no night runs. nullopt for every
// other command line, which GET_PARAMETER reads as ever.
std::optional<int> program_info(Env& env, const std::vector<std::string>& args);

// A whole number as the program's readers take it: leading blanks and a
// sign allowed, nothing after the digits, within 32 bits.
bool parse_longint(const std::string& text, std::int32_t* out);

}  // namespace murvendi
