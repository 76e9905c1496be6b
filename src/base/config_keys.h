#pragma once
// The keyword table of the configuration file: every key once, with the
// setting it fills, how its value is read and the range it must lie in. The
// reader and everything that lists or checks the settings go by it; the
// built-in defaults are Config's own.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/config.h"

namespace murvendi {

enum class ConfigKind {
  Directory,   // a backslash added where missing
  YesNo,       // Y or N
  Whole,       // a whole number in [low, high], stored in the setting's width
  Real,        // a real number in [low, high]
  Real48,      // the same, kept at 6-byte real precision
  PlanetName,  // the line as written after its "=", case and inner blanks kept
};

using ConfigMember = std::variant<std::string Config::*, bool Config::*, double Config::*, std::uint8_t Config::*,
                                  std::uint16_t Config::*, std::int32_t Config::*>;

struct ConfigKey {
  const char* name;  // as in the file, upper case
  ConfigMember member;
  ConfigKind kind;
  double low = 0, high = 0;  // both included; Whole, Real and Real48 only
};

constexpr int MAXPARSE = 36;

// In the order of the keyword table; a key is found by its first match.
inline constexpr ConfigKey PARSESTRINGS[MAXPARSE] = {
    {"QXPATH", &Config::QXPATH, ConfigKind::Directory},
    {"LOGPATH", &Config::LOGPATH, ConfigKind::Directory},
    {"ACTIVATIONRATE", &Config::ACTIVATIONRATE, ConfigKind::Real48, 1, 100},
    {"FIGHTERCREDITS", &Config::FIGHTERCREDITS, ConfigKind::Real, 1, 10000},
    {"LOWERLIMIT", &Config::LOWERLIMIT, ConfigKind::Real, 1, 10000000000.0},
    {"DOUBLECHANCEFAC", &Config::DOUBLECHANCEFAC, ConfigKind::Real, 1.1, 100},
    {"FIGHTERRATELOW", &Config::FIGHTERRATELOW, ConfigKind::Real, 0.1, 100},
    {"FIGHTERRATEHIGH", &Config::FIGHTERRATEHIGH, ConfigKind::Real, 0.1, 100},
    {"FIGHTERRATERAND", &Config::FIGHTERRATERAND, ConfigKind::Real, 0.1, 100},
    {"CREDITRATELOW", &Config::CREDITRATELOW, ConfigKind::Real, 0.1, 100},
    {"CREDITRATEHIGH", &Config::CREDITRATEHIGH, ConfigKind::Real, 0.1, 100},
    {"CREDITRATERAND", &Config::CREDITRATERAND, ConfigKind::Real, 0.1, 100},
    {"MURVREWARDCORB", &Config::MURVREWARDCORB, ConfigKind::Whole, 0, 1000},
    {"INCRNAVHAZ", &Config::INCRNAVHAZ, ConfigKind::Whole, 0, 100},
    {"SHOWSTOLENAMNT", &Config::SHOWSTOLENAMNT, ConfigKind::YesNo},
    {"MURVENDALFIRATE", &Config::MURVENDALFIRATE, ConfigKind::Real, 0.1, 100},
    {"MURVENDALCRRATE", &Config::MURVENDALCRRATE, ConfigKind::Real, 0.1, 100},
    {"MURVENDALMINFIP", &Config::MURVENDALMINFIP, ConfigKind::Real, 1, 1000000},
    {"MURVENDALMINFIS", &Config::MURVENDALMINFIS, ConfigKind::Real, 1, 100000000},
    {"MURVENDALMINFUL", &Config::MURVENDALMINFUL, ConfigKind::Real, 0, 1000000},
    {"MURVENDALMINFUC", &Config::MURVENDALMINFUC, ConfigKind::Real, 0, 100000},
    {"MURVENDALRANDOM", &Config::MURVENDALRANDOM, ConfigKind::Real, 0.1, 100},
    {"MURVENDALFISTYP", &Config::MURVENDALFISTYP, ConfigKind::Whole, 0, 2},
    {"MURVENDALQATMOS", &Config::MURVENDALQATMOS, ConfigKind::Whole, 0, 100},
    {"MURVENDALQSECT", &Config::MURVENDALQSECT, ConfigKind::Whole, 0, 100},
    {"MURVENDALMILREA", &Config::MURVENDALMILREA, ConfigKind::Whole, 0, 100},
    {"MURVENDALNAHARA", &Config::MURVENDALNAHARA, ConfigKind::Whole, 0, 100},
    {"MURVENDALCITTYP", &Config::MURVENDALCITTYP, ConfigKind::Whole, 2, 7},
    {"MURVENDALINTERD", &Config::MURVENDALINTERD, ConfigKind::YesNo},
    {"MURVENDALMINSHI", &Config::MURVENDALMINSHI, ConfigKind::Real, 0, 50000},
    {"MURVENDALPLATYP", &Config::MURVENDALPLATYP, ConfigKind::Whole, 0, 6},
    {"MURVENDALPLANAM", &Config::MURVENDALPLANAM, ConfigKind::PlanetName},
    {"DESERTMINRATE", &Config::DESERTMINRATE, ConfigKind::Real, 0.1, 100},
    {"DESERTMINRATFIG", &Config::DESERTMINRATFIG, ConfigKind::Whole, 1, 100000000},
    {"DESERTMAXRATFIG", &Config::DESERTMAXRATFIG, ConfigKind::Whole, 1, 100000000},
    {"DESERTDOUBCHANC", &Config::DESERTDOUBCHANC, ConfigKind::Real, 1.7, 10000},
};

// The entry of a key as the reader has it (without blanks, upper case), or
// nullptr.
constexpr const ConfigKey* find_config_key(std::string_view name) {
  for (const ConfigKey& key : PARSESTRINGS) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

// Every key's kind fits the setting it fills: texts for directories and the
// planet name, a flag for Y/N, a double for reals, a whole type for whole
// numbers whose range it can hold.
constexpr bool fits(const ConfigKey& key) {
  switch (key.kind) {
    case ConfigKind::Directory:
    case ConfigKind::PlanetName: return std::holds_alternative<std::string Config::*>(key.member);
    case ConfigKind::YesNo: return std::holds_alternative<bool Config::*>(key.member);
    case ConfigKind::Real:
    case ConfigKind::Real48: return std::holds_alternative<double Config::*>(key.member) && key.low <= key.high;
    case ConfigKind::Whole:
      if (key.low > key.high || key.low != static_cast<double>(static_cast<std::int32_t>(key.low)) ||
          key.high != static_cast<double>(static_cast<std::int32_t>(key.high))) {
        return false;
      }
      if (std::holds_alternative<std::uint8_t Config::*>(key.member)) return key.low >= 0 && key.high <= 255;
      if (std::holds_alternative<std::uint16_t Config::*>(key.member)) return key.low >= 0 && key.high <= 65535;
      return std::holds_alternative<std::int32_t Config::*>(key.member);
  }
  return false;
}

constexpr bool table_fits() {
  for (const ConfigKey& key : PARSESTRINGS) {
    if (!fits(key) || find_config_key(key.name) != &key) return false;
  }
  return true;
}
static_assert(table_fits(), "a configuration key is listed twice, or its kind or range does not fit its setting");

}  // namespace murvendi
