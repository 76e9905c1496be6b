#include "raids/steal.h"

namespace murvendi {

void STEAL(Run&) {}

}  // namespace murvendi
