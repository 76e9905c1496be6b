#include "homeworld/desert.h"

namespace murvendi {

void DESERT(Run&) {}

}  // namespace murvendi
