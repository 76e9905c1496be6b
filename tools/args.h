#pragma once
// Small helpers for the sub-commands' command lines. A wrong command line is
// a UsageError: the sub-command prints its message and a pointer to its
// help, and murvendi-tool exits with 2.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murvendi::tools {

struct UsageError {
  std::string message;
};

// A whole number in plain decimal digits (no sign, no blanks), or nullopt
// when the text is not one or does not fit 64 bits.
std::optional<std::uint64_t> parse_whole(std::string_view text);

// The value of option `name` from "--name=V", or from the next argument for
// "--name V" (advancing i). Throws UsageError when it is missing.
std::string option_value(const std::vector<std::string>& args, std::size_t& i, std::string_view name);

// Does args[i] name the option, as "--name" or "--name=..."?
bool is_option(const std::string& arg, std::string_view name);

bool wants_help(const std::string& arg);

}  // namespace murvendi::tools
