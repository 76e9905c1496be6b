#pragma once
// What the command line asks of one night.

#include <cstdint>
#include <string>

namespace murvendi {

struct NightOptions {
  bool INSTMSG = false;          // "+": post the announcement (and raid)
  bool FORCE = false;            // "!": raid without the daily roll
  std::uint16_t MURVSEK = 0;     // a new home sector, 0 for none
  std::string CFG_EXT = "CFG";   // the configuration file's extension
};

}  // namespace murvendi
