/*
 * Reads option values and the game directory out of a plain argument list. The caller walks the
 * list with an index: is_option() recognises an argument, then option_value() or whole_option()
 * fetches its value and moves the index if that was a separate argument. Mistakes are thrown as
 * UsageError, and usage_failure() turns one into text and exit code 2.
 */
#include "args.h"

namespace murvendi::tools {

std::optional<std::uint64_t> parse_whole(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Checks before multiplying that v * 10 + d still fits. For 18446744073709551616 the last step
    // has v = 1844674407370955161 and d = 6, one above the limit of 1844674407370955160, so it is
    // refused.
    if (v > (~0ull - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

bool is_option(const std::string& arg, std::string_view name) {
  std::string_view a = arg;
  if (a.substr(0, 2) != "--") return false;
  a.remove_prefix(2);
  // The '=' must follow directly, so "--seeds=1" is not taken for "seed".
  return a == name || (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=');
}

std::string option_value(const std::vector<std::string>& args, std::size_t& i, std::string_view name) {
  const std::string& arg = args[i];
  std::size_t eq = arg.find('=');
  if (eq != std::string::npos) return arg.substr(eq + 1);
  if (i + 1 >= args.size()) throw UsageError{"--" + std::string(name) + " needs a value"};
  return args[++i];
}

bool wants_help(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?"; }

std::uint64_t whole_option(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                           std::uint64_t lo, std::uint64_t hi) {
  std::string v = option_value(args, i, name);
  auto n = parse_whole(v);
  if (!n || *n < lo || *n > hi) {
    throw UsageError{"--" + std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + v + "'"};
  }
  return *n;
}

std::string game_dir_argument(const std::vector<std::string>& positional) {
  if (positional.empty()) throw UsageError{"DIR, the game directory, is needed"};
  if (positional.size() > 1) throw UsageError{"too many arguments: '" + positional[1] + "'"};
  return positional[0];
}

int usage_failure(std::ostream& err, std::string_view command, const UsageError& e) {
  err << "murvendi-tool " << command << ": " << e.message << "\nTry 'murvendi-tool " << command << " --help'.\n";
  return 2;
}

}  // namespace murvendi::tools
