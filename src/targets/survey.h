#pragma once
// The figures of the survey at the start of a raid, which the amount
// modifiers scale by.

namespace murvendi {

struct Survey {
  double ALLCRED = 0.0;
  double ALLFIGH = 0.0;
  // At least 1, so that the modifiers never divide by 0.
  double MAXCRED = 1.0;
  double MAXFIGH = 1.0;
};

}  // namespace murvendi
