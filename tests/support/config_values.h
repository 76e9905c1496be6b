#pragma once
// A configuration key's setting as a number, for the tests and the fuzz
// oracle that walk the key table: NaN for the settings that are no number
// (the directories, the planet's name).

#include <cmath>
#include <type_traits>
#include <variant>

#include "base/config.h"
#include "base/config_keys.h"

namespace murvendi::testing {

inline double numeric_setting(const Config& c, const ConfigKey& key) {
  return std::visit(
      [&](auto member) {
        if constexpr (std::is_arithmetic_v<std::remove_reference_t<decltype(c.*member)>>) {
          return static_cast<double>(c.*member);
        } else {
          return std::nan("");
        }
      },
      key.member);
}

}  // namespace murvendi::testing
