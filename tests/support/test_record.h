#pragma once
// An eight-byte record of one repeated character, for the tests of the
// record files: any record is easy to write and to recognise.

#include <string>

namespace murvendi::testing {

struct Rec {
  char b[8];
};
static_assert(sizeof(Rec) == 8);

// A record of eight c.
inline Rec rec(char c) {
  Rec r;
  for (char& x : r.b) x = c;
  return r;
}

// The record's bytes.
inline std::string str(const Rec& r) { return std::string(r.b, 8); }

}  // namespace murvendi::testing
