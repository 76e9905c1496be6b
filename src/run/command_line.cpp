/*
 * Turns the command line into the night's options, or answers a request for help or version.
 * program_info looks only for its two words and leaves the rest alone; GET_PARAMETER judges every
 * argument and stops the program at the first it cannot read. The number parser is shared with the
 * configuration reader.
 */
#include "run/command_line.h"

#include <string>

#include "base/stop.h"
#include "base/version.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "text/format.h"

namespace murvendi {

bool parse_longint(const std::string& text, std::int32_t* out) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Catches empty text, blanks alone and a lone sign.
  if (pos == text.size()) return false;
  long long value = 0;
  for (; pos < text.size(); ++pos) {
    char digit = text[pos];
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
    // Checked at each digit, so a long row of digits cannot overflow value. The limit is one above
    // the largest positive number, to let -2147483648 through.
    if (value > 2147483648LL) return false;
  }
  if (negative) value = -value;
  // Without a minus sign 2147483648 gets this far and is refused here.
  if (value > 2147483647LL) return false;
  *out = static_cast<std::int32_t>(value);
  return true;
}

std::optional<int> program_info(Env& env, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    std::vector<std::string> lines;
    if (arg == "--version") {
      lines = {std::string("murvendi ") + VERSION};
    } else if (arg == "--help") {
      lines = {std::string("murvendi ") + VERSION + ": the nightly run of the Murvendi race in a QUEXAR game",
               SYNTAX_LINE,
               "  .ext    read the configuration file with the extension ext (default CFG)",
               "  N       move the race's home world to sector N (1 to " + std::to_string(MAX_SECTOR) + ")",
               "  +       post the one-time announcement to the players (and raid)",
               "  !       raid without the daily roll",
               "  --help, --version  this text, or the version alone",
               "Configuration: " + name_beside_program(env.program_path(), "CFG") + ". See murvendi(1)."};
    } else {
      continue;
    }
    for (const std::string& line : lines) {
      // Stops at the first line that fails, and the exit code tells of it.
      if (!env.console_line(line)) return E_WRITE_FAILED;
    }
    return 0;
  }
  return std::nullopt;
}

NightOptions GET_PARAMETER(Env& env, const std::vector<std::string>& args) {
  NightOptions options;
  for (const std::string& arg : args) {
    if (arg == "+") {
      options.INSTMSG = true;
    } else if (arg == "!") {
      // At most three characters may follow the dot. A longer extension falls through to the
      // number check and ends in the parameter error.
      options.FORCE = true;
    } else if (!arg.empty() && arg[0] == '.' && arg.size() <= 4) {
      options.CFG_EXT = UPSTRING(arg.substr(1));
    } else {
      std::int32_t sector = 0;
      if (!parse_longint(arg, &sector) || sector < 1 || sector > MAX_SECTOR) {
        console(env, "Parameter-Error: Not a sectornumber - " + arg);
        console(env, SYNTAX_LINE);
        throw Stop{1};
      }
      // The range check above makes the narrowing fit. A later sector number replaces an earlier
      // one, as does a later extension.
      options.MURVSEK = static_cast<std::uint16_t>(sector);
    }
  }
  // Done after the loop, so the announcement forces the raid wherever the + stands.
  if (options.INSTMSG) options.FORCE = true;
  return options;
}

}  // namespace murvendi
