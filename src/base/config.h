#pragma once
// The 36 settings of the configuration file, named like their keys, with
// their built-in defaults.

#include <cstdint>
#include <string>

namespace murvendi {

struct Config {
  std::string QXPATH = ".";
  std::string LOGPATH = ".";  // after reading: the full name of the run log
  double ACTIVATIONRATE = 80;  // kept at 6-byte real precision
  double FIGHTERCREDITS = 200;
  double LOWERLIMIT = 31000000;
  double DOUBLECHANCEFAC = 2;
  double FIGHTERRATELOW = 15;
  double FIGHTERRATEHIGH = 30;
  double FIGHTERRATERAND = 5;
  double CREDITRATELOW = 15;
  double CREDITRATEHIGH = 30;
  double CREDITRATERAND = 5;
  std::uint16_t MURVREWARDCORB = 34;
  std::uint16_t INCRNAVHAZ = 7;
  bool SHOWSTOLENAMNT = true;
  double MURVENDALFIRATE = 10;
  double MURVENDALCRRATE = 7;
  double MURVENDALMINFIP = 115000;
  double MURVENDALMINFIS = 850000;
  double MURVENDALMINFUL = 180000;
  double MURVENDALMINFUC = 2700;
  double MURVENDALRANDOM = 10;
  std::uint8_t MURVENDALFISTYP = 0;
  std::uint8_t MURVENDALQATMOS = 30;
  std::uint8_t MURVENDALQSECT = 10;
  std::uint8_t MURVENDALMILREA = 5;
  std::uint16_t MURVENDALNAHARA = 7;
  std::uint16_t MURVENDALCITTYP = 7;
  bool MURVENDALINTERD = true;
  double MURVENDALMINSHI = 13000;
  std::uint8_t MURVENDALPLATYP = 3;
  std::string MURVENDALPLANAM = "Murvendal";
  double DESERTMINRATE = 20;
  std::int32_t DESERTMINRATFIG = 10000;
  std::int32_t DESERTMAXRATFIG = 500000;
  double DESERTDOUBCHANC = 10;
};

}  // namespace murvendi
