/*
 * Reads the configuration file and fills a Config from it. The file is read whole, then split into
 * lines; each line is cleaned, its key looked up in the table of keys, and its value checked and
 * stored by the kind the entry names. Value checks throw BadValue, which the parser turns into a
 * ConfigProblem with the line's number and text. READ_CONFIG prints such a problem and stops with
 * 1; otherwise it completes the log path and returns the settings.
 */
#include "run/config_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <variant>

#include "base/config_keys.h"
#include "base/stop.h"
#include "hostdata/fields.h"
#include "log/logs.h"
#include "platform/path.h"
#include "platform/read_to_end.h"
#include "run/command_line.h"
#include "text/format.h"

namespace murvendi {

// Leaves text that already ends in a backslash as it is, so a second pass changes nothing. Empty
// text becomes a single backslash.
std::string ADD_BACKSLASH(const std::string& text) {
  if (!text.empty() && text.back() == '\\') return text;
  return text + "\\";
}

namespace {

// Carries a fixed message from a value check to the parser, which catches it and adds the line; it
// does not leave parse_config_text.
struct BadValue {
  const char* message;
};

// Compares capitals only; the parser has put the value in upper case, so y and n pass too.
bool GET_YESNO(const std::string& text) {
  if (text == "Y") return true;
  if (text == "N") return false;
  throw BadValue{"Invalid Value, not 'Y' or 'N'!"};
}

std::int32_t GET_LONGINT(const std::string& text, std::int32_t low, std::int32_t high) {
  std::int32_t number = 0;
  if (!parse_longint(text, &number)) throw BadValue{"Value not a number!"};
  if (number < low || number > high) throw BadValue{"Value out of range!"};
  return number;
}

// Decimal notation only: sign, digits, fraction, exponent. No hex, no
// "inf" or "nan".
bool decimal_real(const std::string& text, double* out) {
  std::size_t pos = 0, length = text.size();
  if (pos < length && (text[pos] == '+' || text[pos] == '-')) ++pos;
  // Counts digits on both sides of the point together: "5." and ".5" pass, while "." has none and
  // fails.
  std::size_t digits = 0;
  while (pos < length && text[pos] >= '0' && text[pos] <= '9') ++pos, ++digits;
  if (pos < length && text[pos] == '.') {
    ++pos;
    while (pos < length && text[pos] >= '0' && text[pos] <= '9') ++pos, ++digits;
  }
  if (digits == 0) return false;
  if (pos < length && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    if (pos < length && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t exp_digits = 0;
    while (pos < length && text[pos] >= '0' && text[pos] <= '9') ++pos, ++exp_digits;
    // An exponent sign needs digits after it: "1E" and "1E+" are no numbers.
    if (exp_digits == 0) return false;
  }
  // Anything left over, such as a trailing letter, makes the whole text invalid.
  if (pos != length) return false;
  const char* first = text.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double number = 0;
  auto result = std::from_chars(first, text.data() + length, number, std::chars_format::general);
  // from_chars reports too large and too small alike and leaves number unset, so strtod tells them
  // apart: 1E400 becomes infinite and is refused, 1E-400 comes out as zero.
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for a double is out of every range we accept; too small is
    // as good as zero and goes through the range check like any value.
    number = std::strtod(text.c_str(), nullptr);
    if (std::isinf(number)) throw BadValue{"Value out of range!"};
    *out = number;
    return true;
  }
  if (result.ec != std::errc() || result.ptr != text.data() + length) return false;
  *out = number;
  return true;
}

double GET_DOUBLE(const std::string& text, double low, double high) {
  double number = 0;
  if (!decimal_real(text, &number)) throw BadValue{"Value not a number!"};
  if (number < low || number > high) throw BadValue{"Value out of range!"};
  return number;
}

// Stores one value as its key's entry says.
void store(Config& cfg, const ConfigKey& key, const std::string& value, const std::string& line_as_read) {
  switch (key.kind) {
    case ConfigKind::Directory: cfg.*std::get<std::string Config::*>(key.member) = ADD_BACKSLASH(value); break;
    case ConfigKind::YesNo: cfg.*std::get<bool Config::*>(key.member) = GET_YESNO(value); break;
    case ConfigKind::Real: cfg.*std::get<double Config::*>(key.member) = GET_DOUBLE(value, key.low, key.high); break;
    case ConfigKind::Real48: {
      Real48 real;
      // Passing through the 6-byte real gives the setting that type's precision, though it is kept
      // as a double. The range is checked before the rounding.
      real.set(GET_DOUBLE(value, key.low, key.high));
      cfg.*std::get<double Config::*>(key.member) = real.get();
      break;
    }
    case ConfigKind::Whole: {
      // The range fits the setting's width (config_keys.h checks it).
      std::int32_t number =
          GET_LONGINT(value, static_cast<std::int32_t>(key.low), static_cast<std::int32_t>(key.high));
      // The lambda is compiled for every member type the variant can hold. The constexpr test
      // keeps the cast to those that are whole numbers; for the others nothing is stored.
      std::visit(
          [&](auto member) {
            using Field = std::remove_reference_t<decltype(cfg.*member)>;
            if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>) {
              cfg.*member = static_cast<Field>(number);
            }
          },
          key.member);
      break;
    }
    case ConfigKind::PlanetName: {
      // Goes back to the line as read, because the cleaned value is in upper case and the name
      // must keep its own letters. The parser has already found the '='.
      std::size_t eq = line_as_read.find('=');
      cfg.*std::get<std::string Config::*>(key.member) = STRIP1(line_as_read.substr(eq + 1));
      break;
    }
  }
}

}  // namespace

// Stops at the first bad line. The settings of the lines before it are then already in cfg, so a
// caller must not use cfg when a problem comes back.
ConfigProblem parse_config_text(const std::string& text, Config& cfg) {
  // Character 26 is the DOS end-of-file mark; whatever follows it is ignored.
  std::size_t end = text.find(static_cast<char>(26));
  if (end == std::string::npos) end = text.size();
  int line_no = 1;
  std::size_t pos = 0;
  while (pos < end) {
    std::size_t nl = text.find('\n', pos);
    // The last line may lack a newline, or the end mark may stand inside it; either way it ends at
    // end.
    if (nl == std::string::npos || nl > end) nl = end;
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = cut(line);
    std::size_t semi = line.find(';');
    // The comment goes before the line is split, so a ';' cannot be part of a value, not even of a
    // name.
    if (semi != std::string::npos) line.erase(semi);
    std::string clean = UPSTRING(STRIP(line));
    if (!clean.empty()) {
      // The first '=' divides key from value; further ones belong to the value.
      std::size_t eq = clean.find('=');
      if (eq == std::string::npos) return {line_no, line, "No '=' found!"};
      std::string key = clean.substr(0, eq);
      std::string value = clean.substr(eq + 1);
      const ConfigKey* entry = find_config_key(key);
      if (!entry) return {line_no, line, "Keyword invalid!"};
      try {
        store(cfg, *entry, value, line);
      } catch (const BadValue& bad) {
        return {line_no, line, bad.message};
      }
    }
    // Blank and comment lines count as well, so the number matches the one an editor shows.
    ++line_no;
  }
  // Waits until all lines are read, so the order of the two keys does not matter. A minimum of 5
  // with a maximum of 3 gives a maximum of 6.
  if (cfg.DESERTMINRATFIG >= cfg.DESERTMAXRATFIG) cfg.DESERTMAXRATFIG = cfg.DESERTMINRATFIG + 1;
  // Covers paths that no line has set; those from the file already end in a backslash.
  cfg.QXPATH = ADD_BACKSLASH(cfg.QXPATH);
  cfg.LOGPATH = ADD_BACKSLASH(cfg.LOGPATH);
  return {};
}

std::string config_file_name(Env& env, const std::string& CFG_EXT) {
  return name_beside_program(env.program_path(), CFG_EXT);
}

// The whole file, through checked operations.
static std::string read_config_file(Env& env, const std::string& name, std::unique_ptr<File>& file) {
  int err = env.open(name, OpenMode::ReadOnly, &file);
  if (err != 0) throw_runtime_error(err, "cannot open " + name_as_found(name) + " for reading");
  std::string text;
  err = read_to_end(*file, 0, 4096, text);
  if (err != 0) throw_runtime_error(err, "cannot read " + name_as_found(name));
  return text;
}

Config READ_CONFIG(Env& env, const std::string& name) {
  console(env, "Reading MURVENDI-Configuration: " + name);
  std::unique_ptr<File> file;
  std::string text = read_config_file(env, name, file);
  Config cfg;
  ConfigProblem problem = parse_config_text(text, cfg);
  // Line numbers start at 1, so 0 means no problem.
  if (problem.line != 0) {
    console(env, "Error Line " + STRNUM(problem.line) + ": " + problem.line_as_read);
    console(env, problem.message);
    // The result of this close is not looked at, as the run stops over the bad line anyway.
    file->close();
    throw Stop{1};
  }
  int err = file->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name_as_found(name));
  console(env, "QxPath:  " + cfg.QXPATH);
  console(env, "LogPath: " + cfg.LOGPATH);
  // Appended only after the directory is shown: from here on LOGPATH names the log file itself,
  // and it relies on the backslash added by the parser.
  cfg.LOGPATH += "MURVENDI.LOG";
  return cfg;
}

}  // namespace murvendi
