#pragma once
// What a night may write into a record: every field the program changed
// must hold a value of its domain (hazards 0 to 100, owners that exist,
// counts not negative, finite credits, sectors of the universe, texts within
// their fields), or, where it already held a finite value outside that
// domain, a value no further outside than before (the stated arithmetic on
// a damaged count or amount). Fields it left alone may hold anything.

#include <string>
#include <vector>

#include "support/game_builder.h"

namespace murvendi::testing {

struct Domains {
  std::size_t players = 0;       // highest player number
  std::uint16_t sectors = 0;     // highest sector number
};

// One line per changed field outside its domain, as
// "QXSECT.DAT 5 NAVHAZ: 7 -> 200"; empty when all is well. Records present
// in one game only are reported too; only the fields reported are turned
// into text (the record fuzz target turns every field of any bytes into text).
std::vector<std::string> written_out_of_domain(const Game& before, const Game& after, const Domains& d);

bool valid_owner(std::uint16_t code, std::size_t players);

}  // namespace murvendi::testing
