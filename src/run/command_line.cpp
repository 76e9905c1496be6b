/*
 * Turns the program's arguments into the run's switches, start sector and configuration extension.
 * An argument that is neither a switch nor an extension must be a sector number from 1 to 5000, or
 * the run stops.
 */
#include "run/command_line.h"

#include "base/context.h"
#include "base/stop.h"
#include "log/logs.h"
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
  if (pos == text.size()) return false;
  long long value = 0;
  for (; pos < text.size(); ++pos) {
    char digit = text[pos];
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
    // Checked after every digit, so value cannot overflow. The limit is one above the largest
    // positive number to let -2147483648 through; a positive 2147483648 fails below.
    if (value > 2147483648LL) return false;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return false;
  *out = static_cast<std::int32_t>(value);
  return true;
}

void GET_PARAMETER(Run& run, const std::vector<std::string>& args) {
  run.INSTMSG = false;
  run.FORCE = false;
  run.MURVSEK = 0;
  run.CFG_EXT = "CFG";
  for (const std::string& arg : args) {
    if (arg == "+") {
      run.INSTMSG = true;
    } else if (arg == "!") {
      run.FORCE = true;
    } else if (!arg.empty() && arg[0] == '.' && arg.size() <= 4) {
      // At most three characters follow the dot: .abc gives ABC, but .abcd falls through to the
      // sector check and stops the run.
      run.CFG_EXT = UPSTRING(arg.substr(1));
    } else {
      std::int32_t sector = 0;
      if (!parse_longint(arg, &sector) || sector < 1 || sector > 5000) {
        console(run, "Parameter-Error: Not a sectornumber - " + arg);
        console(run, SYNTAX_LINE);
        throw Stop{1};
      }
      run.MURVSEK = static_cast<std::uint16_t>(sector);
    }
  }
  if (run.INSTMSG) run.FORCE = true;
}

}  // namespace murvendi
