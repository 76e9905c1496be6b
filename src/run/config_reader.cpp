#include "run/config_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/context.h"
#include "base/stop.h"
#include "hostdata/fields.h"
#include "log/logs.h"
#include "platform/path.h"
#include "platform/read_to_end.h"
#include "run/command_line.h"
#include "text/format.h"

namespace murvendi {

const char* const PARSESTRINGS[MAXPARSE] = {
    "QXPATH",          "LOGPATH",         "ACTIVATIONRATE",  "FIGHTERCREDITS",  "LOWERLIMIT",
    "DOUBLECHANCEFAC", "FIGHTERRATELOW",  "FIGHTERRATEHIGH", "FIGHTERRATERAND", "CREDITRATELOW",
    "CREDITRATEHIGH",  "CREDITRATERAND",  "MURVREWARDCORB",  "INCRNAVHAZ",      "SHOWSTOLENAMNT",
    "MURVENDALFIRATE", "MURVENDALCRRATE", "MURVENDALMINFIP", "MURVENDALMINFIS", "MURVENDALMINFUL",
    "MURVENDALMINFUC", "MURVENDALRANDOM", "MURVENDALFISTYP", "MURVENDALQATMOS", "MURVENDALQSECT",
    "MURVENDALMILREA", "MURVENDALNAHARA", "MURVENDALCITTYP", "MURVENDALINTERD", "MURVENDALMINSHI",
    "MURVENDALPLATYP", "MURVENDALPLANAM", "DESERTMINRATE",   "DESERTMINRATFIG", "DESERTMAXRATFIG",
    "DESERTDOUBCHANC",
};

std::string ADD_BACKSLASH(const std::string& text) {
  if (!text.empty() && text.back() == '\\') return text;
  return text + "\\";
}

namespace {

struct BadValue {
  const char* message;
};

bool GET_YESNO(const std::string& v) {
  if (v == "Y") return true;
  if (v == "N") return false;
  throw BadValue{"Invalid Value, not 'Y' or 'N'!"};
}

std::int32_t GET_LONGINT(const std::string& v, std::int32_t low, std::int32_t high) {
  std::int32_t n = 0;
  if (!parse_longint(v, &n)) throw BadValue{"Value not a number!"};
  if (n < low || n > high) throw BadValue{"Value out of range!"};
  return n;
}

// Decimal notation only: sign, digits, fraction, exponent. No hex, no
// "inf" or "nan".
bool decimal_real(const std::string& v, double* out) {
  std::size_t i = 0, n = v.size();
  if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && v[i] >= '0' && v[i] <= '9') ++i, ++digits;
  if (i < n && v[i] == '.') {
    ++i;
    while (i < n && v[i] >= '0' && v[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (v[i] == 'E' || v[i] == 'e')) {
    ++i;
    if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < n && v[i] >= '0' && v[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != n) return false;
  const char* first = v.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double d = 0;
  auto r = std::from_chars(first, v.data() + n, d, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large for a double is out of every range we accept; too small is
    // as good as zero and goes through the range check like any value.
    d = std::strtod(v.c_str(), nullptr);
    if (std::isinf(d)) throw BadValue{"Value out of range!"};
    *out = d;
    return true;
  }
  if (r.ec != std::errc() || r.ptr != v.data() + n) return false;
  *out = d;
  return true;
}

double GET_DOUBLE(const std::string& v, double low, double high) {
  double d = 0;
  if (!decimal_real(v, &d)) throw BadValue{"Value not a number!"};
  if (d < low || d > high) throw BadValue{"Value out of range!"};
  return d;
}

// Stores one value; the key is its index in PARSESTRINGS.
void store(Config& c, int key, const std::string& value, const std::string& line_as_read) {
  auto u8 = [&](std::int32_t lo, std::int32_t hi) { return static_cast<std::uint8_t>(GET_LONGINT(value, lo, hi)); };
  auto u16 = [&](std::int32_t lo, std::int32_t hi) { return static_cast<std::uint16_t>(GET_LONGINT(value, lo, hi)); };
  switch (key + 1) {
    case 1: c.QXPATH = ADD_BACKSLASH(value); break;
    case 2: c.LOGPATH = ADD_BACKSLASH(value); break;
    case 3: {
      Real48 r;
      r.set(GET_DOUBLE(value, 1, 100));
      c.ACTIVATIONRATE = r.get();
      break;
    }
    case 4: c.FIGHTERCREDITS = GET_DOUBLE(value, 1, 10000); break;
    case 5: c.LOWERLIMIT = GET_DOUBLE(value, 1, 10000000000.0); break;
    case 6: c.DOUBLECHANCEFAC = GET_DOUBLE(value, 1.1, 100); break;
    case 7: c.FIGHTERRATELOW = GET_DOUBLE(value, 0.1, 100); break;
    case 8: c.FIGHTERRATEHIGH = GET_DOUBLE(value, 0.1, 100); break;
    case 9: c.FIGHTERRATERAND = GET_DOUBLE(value, 0.1, 100); break;
    case 10: c.CREDITRATELOW = GET_DOUBLE(value, 0.1, 100); break;
    case 11: c.CREDITRATEHIGH = GET_DOUBLE(value, 0.1, 100); break;
    case 12: c.CREDITRATERAND = GET_DOUBLE(value, 0.1, 100); break;
    case 13: c.MURVREWARDCORB = u16(0, 1000); break;
    case 14: c.INCRNAVHAZ = u16(0, 100); break;
    case 15: c.SHOWSTOLENAMNT = GET_YESNO(value); break;
    case 16: c.MURVENDALFIRATE = GET_DOUBLE(value, 0.1, 100); break;
    case 17: c.MURVENDALCRRATE = GET_DOUBLE(value, 0.1, 100); break;
    case 18: c.MURVENDALMINFIP = GET_DOUBLE(value, 1, 1000000); break;
    case 19: c.MURVENDALMINFIS = GET_DOUBLE(value, 1, 100000000); break;
    case 20: c.MURVENDALMINFUL = GET_DOUBLE(value, 0, 1000000); break;
    case 21: c.MURVENDALMINFUC = GET_DOUBLE(value, 0, 100000); break;
    case 22: c.MURVENDALRANDOM = GET_DOUBLE(value, 0.1, 100); break;
    case 23: c.MURVENDALFISTYP = u8(0, 2); break;
    case 24: c.MURVENDALQATMOS = u8(0, 100); break;
    case 25: c.MURVENDALQSECT = u8(0, 100); break;
    case 26: c.MURVENDALMILREA = u8(0, 100); break;
    case 27: c.MURVENDALNAHARA = u16(0, 100); break;
    case 28: c.MURVENDALCITTYP = u16(2, 7); break;
    case 29: c.MURVENDALINTERD = GET_YESNO(value); break;
    case 30: c.MURVENDALMINSHI = GET_DOUBLE(value, 0, 50000); break;
    case 31: c.MURVENDALPLATYP = u8(0, 6); break;
    case 32: {
      std::size_t eq = line_as_read.find('=');
      c.MURVENDALPLANAM = STRIP1(line_as_read.substr(eq + 1));
      break;
    }
    case 33: c.DESERTMINRATE = GET_DOUBLE(value, 0.1, 100); break;
    case 34: c.DESERTMINRATFIG = GET_LONGINT(value, 1, 100000000); break;
    case 35: c.DESERTMAXRATFIG = GET_LONGINT(value, 1, 100000000); break;
    case 36: c.DESERTDOUBCHANC = GET_DOUBLE(value, 1.7, 10000); break;
    default: break;
  }
}

}  // namespace

ConfigProblem parse_config_text(const std::string& text, Config& cfg) {
  std::size_t end = text.find(static_cast<char>(26));
  if (end == std::string::npos) end = text.size();
  int line_no = 1;
  std::size_t pos = 0;
  while (pos < end) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos || nl > end) nl = end;
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = cut(line);
    std::size_t semi = line.find(';');
    if (semi != std::string::npos) line.erase(semi);
    std::string clean = UPSTRING(STRIP(line));
    if (!clean.empty()) {
      std::size_t eq = clean.find('=');
      if (eq == std::string::npos) return {line_no, line, "No '=' found!"};
      std::string key = clean.substr(0, eq);
      std::string value = clean.substr(eq + 1);
      int k = 0;
      while (k < MAXPARSE && key != PARSESTRINGS[k]) ++k;
      if (k == MAXPARSE) return {line_no, line, "Keyword invalid!"};
      try {
        store(cfg, k, value, line);
      } catch (const BadValue& b) {
        return {line_no, line, b.message};
      }
    }
    ++line_no;
  }
  if (cfg.DESERTMINRATFIG >= cfg.DESERTMAXRATFIG) cfg.DESERTMAXRATFIG = cfg.DESERTMINRATFIG + 1;
  cfg.QXPATH = ADD_BACKSLASH(cfg.QXPATH);
  cfg.LOGPATH = ADD_BACKSLASH(cfg.LOGPATH);
  return {};
}

std::string config_file_name(Run& run) {
  if (run.config_name_override) return *run.config_name_override;
  return name_beside_program(run.env.program_path(), run.CFG_EXT);
}

// The whole file, through checked operations.
static std::string read_config_file(Run& run, const std::string& name, std::unique_ptr<File>& f) {
  int err = run.env.open(name, OpenMode::ReadOnly, &f);
  if (err != 0) throw_runtime_error(err, "cannot open " + name + " for reading");
  std::string text;
  err = read_to_end(*f, 0, 4096, text);
  if (err != 0) throw_runtime_error(err, "cannot read " + name);
  return text;
}

void READ_CONFIG(Run& run) {
  std::string name = config_file_name(run);
  console(run, "Reading MURVENDI-Configuration: " + name);
  std::unique_ptr<File> f;
  std::string text = read_config_file(run, name, f);
  Config cfg;
  ConfigProblem p = parse_config_text(text, cfg);
  if (p.line != 0) {
    console(run, "Error Line " + STRNUM(p.line) + ": " + p.line_as_read);
    console(run, p.message);
    f->close();
    throw Stop{1};
  }
  int err = f->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name);
  run.cfg = cfg;
  console(run, "QxPath:  " + run.cfg.QXPATH);
  console(run, "LogPath: " + run.cfg.LOGPATH);
  run.cfg.LOGPATH += "MURVENDI.LOG";
}

}  // namespace murvendi
