#include "homeworld/murvendal.h"

namespace murvendi {

void CHECK_MURVENDAL(Run&, double, std::uint8_t, const std::string&) {}

}  // namespace murvendi
