#pragma once
// Small helpers for the sub-commands' command lines. A wrong command line is
// a UsageError: the sub-command prints its message and a pointer to its
// help, and murvendi-tool exits with 2.

#include <cstdint>
#include <optional>
#include <ostream>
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

// The value of option `name` as a whole number from lo to hi (advancing i
// as option_value does). Throws UsageError "--name must be a whole number
// from lo to hi, not 'V'" otherwise.
std::uint64_t whole_option(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                           std::uint64_t lo, std::uint64_t hi);

// The one positional argument DIR, the game directory. Throws UsageError
// when there is none or more than one.
std::string game_dir_argument(const std::vector<std::string>& positional);

// Tells a wrong command line of `murvendi-tool command` on err, with the
// pointer to its help; returns the exit code 2.
int usage_failure(std::ostream& err, std::string_view command, const UsageError& e);

}  // namespace murvendi::tools
